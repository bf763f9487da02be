// A second start in the same home: the accepted terms are remembered.
await montert();
await vent(() => document.querySelector('.start-kort, .velkomst'));
return { start: !!document.querySelector('.start-kort'), vilkår: !!document.querySelector('.velkomst') };
