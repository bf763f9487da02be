// The start of the desk benchmarks' probes (bench/vindu.sh puts it before each): the terms
// accepted, the folder @MAPPE@ dropped on the window and scanned, the desk showing its first file.
await montert();
await godtaVilkårene();
await vent(() => document.querySelector('.start-kort'));
const uri = 'file://' + encodeURI('@MAPPE@');
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: false });
await kall('test_slipp', { uriliste: uri + '\r\n', slipp: true });
await gjennomSkannevalget();
await vent(() => !document.getElementById('scanov') && document.querySelector('#scroller .doc'), 120000);
