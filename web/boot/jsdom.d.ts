// The little of jsdom that the boot's tests use (the package ships no types).
declare module 'jsdom' {
  export class JSDOM {
    constructor(html?: string, valg?: Record<string, unknown>);
    readonly window: Window & typeof globalThis;
  }
}
