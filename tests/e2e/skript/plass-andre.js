await montert();
await pause(300);
return { ramme: (await kall('test_ramme')).ok, side: [innerWidth, innerHeight, screenX, screenY] };
