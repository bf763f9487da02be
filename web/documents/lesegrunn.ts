// A reader that got into a file (the zip opened) and then had to stop says why in its own
// words. Such a reason is what the user needs to see; it must not be mistaken for a zip that
// would not open at all.
export class Lesegrunn extends Error {
  constructor(melding: string) {
    super(melding);
    this.name = 'Lesegrunn';
  }
}
