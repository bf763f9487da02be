await pause(500);
return { plass: [innerWidth, innerHeight, screenX, screenY] };
