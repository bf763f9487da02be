await montert();
await pause(200);
return {
  les: await kall('innstillinger_les'),
  diskret: document.documentElement.classList.contains('diskret'),
  lokal: localStorage.getItem('nivra.editor.lokal'),
};
