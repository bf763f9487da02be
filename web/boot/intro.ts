// The intro that covers the window while the interface loads. It never holds the
// interface back for more than 2.5 s; a click lets it go at once.

export interface Introtider {
  senest: number; // release at the latest, from the start of the boot
  slipp: number; // release after the animation started
  fjern: number; // remove after the animation started
  ikkeStartet: number; // remove when the animation has not started by then
  hopp: number; // remove after a click
}

export const INTROTIDER: Introtider = { senest: 2500, slipp: 1300, fjern: 3300, ikkeStartet: 2000, hopp: 400 };

/** Plays the intro; the promise is the release that gates the mounting of the interface. */
export function spillIntro(dok: Document, gammel: boolean, tider: Introtider = INTROTIDER): Promise<void> {
  let slipp!: () => void;
  const sluppet = new Promise<void>((r) => (slipp = r));
  const intro = dok.getElementById('intro');
  const bilde = dok.getElementById('intro-bilde') as HTMLImageElement | null;
  let fjernet = false;
  const fjern = () => {
    if (fjernet) return;
    fjernet = true;
    intro?.remove();
    slipp();
  };
  setTimeout(slipp, tider.senest);
  if (!intro || !bilde || gammel) {
    fjern();
    return sluppet;
  }
  let startet = false;
  setTimeout(() => {
    if (!startet) fjern();
  }, tider.ikkeStartet);
  intro.addEventListener('click', () => {
    if (!intro.classList.replace('spill', 'hopp')) intro.classList.add('hopp');
    slipp();
    setTimeout(fjern, tider.hopp);
  });
  const dekod = typeof bilde.decode === 'function' ? bilde.decode() : Promise.reject(new Error('decode'));
  dekod.then(
    () => {
      if (fjernet) return;
      startet = true;
      intro.classList.add('spill');
      setTimeout(slipp, tider.slipp);
      setTimeout(fjern, tider.fjern);
      intro.addEventListener('animationend', (e) => {
        if (e.target === intro) fjern();
      });
    },
    () => fjern(),
  );
  return sluppet;
}
