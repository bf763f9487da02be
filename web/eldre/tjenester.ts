// The model services the older interface calls: the language-model server through the
// command client. A build without the server answers its commands with what is missing,
// which «Rett» shows as a model that did not answer. Tests put a port of their own in.
import { kall } from '../boot/bro';
import type { Modellport } from './rett';

/** The server as the command client drives it: started with its own model, asked, stopped. */
export const motorport: Modellport = {
  start: async () => {
    await kall('engine_start', { modelPath: null });
  },
  spør: (ledetekst, form) => kall('engine_generate', { prompt: ledetekst, rent: false, form }),
  stopp: async () => {
    await kall('engine_stop');
  },
};

let port: Modellport | null = motorport;

export function settModellport(p: Modellport | null): void {
  port = p;
}

export const modellport = (): Modellport | null => port;
