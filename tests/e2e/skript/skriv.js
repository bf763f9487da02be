await montert();
localStorage.setItem('nivra.editor.lokal', 'ja');
return await kall('innstillinger_skriv', { json: '{"diskret":"1","tema":"mørk"}' });
