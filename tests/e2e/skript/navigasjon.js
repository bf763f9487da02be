await montert();
location.href = 'https://example.invalid/ut?x=1';
await pause(800);
const a = document.createElement('a');
a.href = 'http://example.invalid/lenke';
document.body.appendChild(a);
a.click();
await pause(300);
return { href: location.href, rotFinnes: !!document.getElementById('root')?.childElementCount };
