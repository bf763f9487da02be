await montert();
await pause(300);
return { sist: (await kall('test_sist_mappe')).ok, ramme: (await kall('test_ramme')).ok, side: [innerWidth, innerHeight, screenX, screenY] };
