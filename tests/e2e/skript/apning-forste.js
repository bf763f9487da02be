// Started with a folder on its command line: the path waits in the store for the page.
holdRotenUnna('apne_ventende');
await montert();
const ventende = await kall('apne_ventende');
const igjen = await kall('apne_ventende');
return { ventende: ventende.ok, igjen: igjen.ok };
