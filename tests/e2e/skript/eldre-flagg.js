// Turns the older interface on for the next start of this home, as the setting does.
await montert();
localStorage.setItem('nivra.gammelApp', '1');
return { satt: localStorage.getItem('nivra.gammelApp') };
