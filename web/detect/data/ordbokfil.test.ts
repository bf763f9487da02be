// The lexicon as the built program carries it: a file beside the scripts that the engine reads
// on its first lookup, in the page and in every detection worker.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { ORDBOKFIL, ordbokfil, ordbokfilbygg, ordbokfilFra } from '../../scripts/ordbokfil.mjs';
import { GRUNNFORMER, KLASSER, REGLER } from './ordbok.generert';
import { lagOrdbokkilde } from './ordbokdata.fil';
import { byggLesetråd, kjørLesetråd } from '../testlesetraad';

const web = process.cwd();
const generert = join(web, 'detect', 'data', 'ordbok.generert.ts');
const modul = (deler: string[]): string =>
  ['REGLER', 'KLASSER', 'GRUNNFORMER'].map((n, i) => `export const ${n} = ${JSON.stringify(deler[i])};`).join('\n');

test('the lexicon file reads back as the generated texts when decoded as the page decodes it', () => {
  const tekst = new TextDecoder('iso-8859-1').decode(ordbokfilFra(generert));
  assert.deepEqual(tekst.split('\0'), [REGLER, KLASSER, GRUNNFORMER]);
  // Only the letters the page's decoding keeps: the rest would turn into other letters there.
  for (const [tegn, godtatt] of [
    ['é', true],
    ['ÿ', true],
    ['\u00a0', true],
    ['\x85', false],
    ['€', false],
    ['ő', false],
    ['\0', false],
  ] as const) {
    const k = modul(['> >en', '0.1', `0bil${tegn}A`]);
    if (godtatt) assert.equal(new TextDecoder('iso-8859-1').decode(ordbokfil(k)).split('\0')[2], `0bil${tegn}A`);
    else assert.throws(() => ordbokfil(k), /GRUNNFORMER/, JSON.stringify(tegn));
  }
  assert.throws(() => ordbokfil(modul(['a', 'b', 'c']).replace(/^export const KLASSER.*$/m, '')), /KLASSER/);
});

test('the worker built with the lexicon as a file finds exactly what it finds with the lexicon inside', async () => {
  const bygg = (medFil: boolean): Promise<string> => {
    const { plugin, define } = ordbokfilbygg(web);
    return byggLesetråd(medFil ? { plugins: [plugin], define } : {});
  };
  const [inni, somFil] = await Promise.all([bygg(false), bygg(true)]);
  // The file takes the lexicon out of the worker, whatever size the engine itself grows to.
  const ordboka = REGLER.length + KLASSER.length + GRUNNFORMER.length;
  assert.ok(inni.length - somFil.length > ordboka * 0.9, `${somFil.length} against ${inni.length}, lexicon ${ordboka}`);
  assert.ok(!somFil.includes(GRUNNFORMER.slice(0, 200)));
  // Words a name pass asks the lexicon about: first names that are also common words.
  const tekst = [
    'Kari Nordmann (f. 15.03.1985) bor i Storgata 5, 0155 Oslo. Kari ringte i går.',
    'Per kom hjem. Stein lå i veien, og Rose sto i vasen. Liv og Håp var ord i talen.',
    'Sol skinte. Vår kom tidlig. Ola Hansen har diabetes; Ola er medlem av Fagforbundet.',
    'Navn: Sigrid Bakken\nTelefon: 98765432\n',
  ].join('\n\n');
  const fil = ordbokfilFra(generert);
  // A synchronous request as the page's engine makes it, answered from the file's bytes.
  const kjør = (k: string) =>
    kjørLesetråd(k, tekst, {
      workerData: fil,
      svar: '({ funnpakke: m.funnpakke, hentet })',
      forspill: `const hentet = [];
        globalThis.XMLHttpRequest = class {
          open(metode, sti, asynk) { hentet.push(metode + ' ' + sti + ' ' + asynk); this.sti = sti; }
          overrideMimeType(type) { this.type = type; }
          send() {
            this.status = this.sti === ${JSON.stringify(ORDBOKFIL)} && /charset=iso-8859-1$/.test(this.type) ? 200 : 404;
            this.responseText = this.status === 200 ? new TextDecoder(this.type.split('charset=')[1]).decode(workerData) : '';
          }
        };`,
    }) as Promise<{ funn: unknown[]; hentet: string[] }>;
  const [før, etter] = await Promise.all([kjør(inni), kjør(somFil)]);
  assert.deepEqual(før.hentet, []);
  assert.deepEqual(etter.hentet, [`GET ${ORDBOKFIL} false`]);
  assert.ok(før.funn.length >= 5, `findings: ${før.funn.length}`);
  assert.deepEqual(etter.funn, før.funn);
});

test('the lexicon read ahead is used when it is in, and never waited for or kept when it is not', async () => {
  const fil = ordbokfilFra(generert);
  const generertTekst = { regler: REGLER, klasser: KLASSER, grunnformer: GRUNNFORMER };
  const g = globalThis as { fetch?: unknown };
  const egenFetch = g.fetch;
  // The back end's answers to the read ahead: the file, a refusal, a failed request, or one
  // that comes only when the test lets it.
  let slipp: (() => void) | null = null;
  const svar: Record<string, () => Promise<unknown>> = {
    fila: async () => ({ ok: true, status: 200, arrayBuffer: async () => fil }),
    mangler: async () => ({ ok: false, status: 404, arrayBuffer: async () => new ArrayBuffer(0) }),
    feiler: async () => {
      throw new TypeError('Load failed');
    },
    sen: () =>
      new Promise((ok) => {
        slipp = () => ok({ ok: true, status: 200, arrayBuffer: async () => fil });
      }),
    ødelagt: async () => ({ ok: true, status: 200, arrayBuffer: async () => new TextEncoder().encode('bare én del') }),
  };
  try {
    for (const [navn, synkroneVentet] of [
      ['fila', 0],
      ['mangler', 1],
      ['feiler', 1],
      ['ødelagt', 1],
      ['sen', 1],
    ] as const) {
      const hentet: string[] = [];
      g.fetch = (sti: string) => {
        hentet.push(sti);
        return svar[navn]();
      };
      let synkrone = 0;
      const kilde = lagOrdbokkilde(ORDBOKFIL, () => {
        synkrone++;
        return { status: 200, tekst: new TextDecoder('iso-8859-1').decode(fil) };
      });
      const forut = kilde.forutles();
      assert.equal(kilde.forutles(), forut, 'one read ahead a page');
      if (navn !== 'sen') await forut;
      assert.deepEqual(kilde.last(), generertTekst, navn);
      assert.equal(synkrone, synkroneVentet, navn);
      assert.deepEqual(hentet, [ORDBOKFIL], navn);
      if (navn === 'sen') {
        // In after the engine read the file itself: dropped, not held beside the engine's copy.
        slipp!();
        await forut;
        kilde.last();
        assert.equal(synkrone, 2);
      }
    }
    // Once the engine has its lexicon, nothing is read ahead any more.
    const hentet: string[] = [];
    g.fetch = (sti: string) => (hentet.push(sti), svar.fila());
    const kilde = lagOrdbokkilde(ORDBOKFIL, () => ({ status: 200, tekst: new TextDecoder('iso-8859-1').decode(fil) }));
    kilde.last();
    await kilde.forutles();
    assert.deepEqual(hentet, []);
    // A file that cannot be read either way names itself and the back end's status.
    g.fetch = () => svar.mangler();
    const borte = lagOrdbokkilde(ORDBOKFIL, () => ({ status: 404, tekst: '' }));
    await borte.forutles();
    assert.throws(() => borte.last(), new RegExp(`Ordboka kunne ikke leses \\(${ORDBOKFIL}, status 404\\)`));
  } finally {
    g.fetch = egenFetch;
  }
});
