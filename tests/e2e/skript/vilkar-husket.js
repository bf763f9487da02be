// A second start in the same home: the accepted terms are remembered.
await montert();
const vent = async (f) => {
  for (let i = 0; i < 600; i++) {
    const v = f();
    if (v) return v;
    await pause(50);
  }
  return null;
};
await vent(() => document.querySelector('.start-kort, .velkomst'));
return { start: !!document.querySelector('.start-kort'), vilkår: !!document.querySelector('.velkomst') };
