await montert();
// A path no save dialog of this process returned: refused, nothing written.
return await kall('lagre_tekstfil', { sti: '@MAL@', b64: btoa('hemmelig') });
