// The start-up benchmark's probe for the bare window: answers once the loaded page has been
// drawn (two animation frames after the load).
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
return 'tegnet';
