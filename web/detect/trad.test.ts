import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import { behandleMelding, startArbeider, type Arbeidermelding, type Arbeidersvar } from './arbeider';
import { settIdPrefiks } from './kategorier';
import { finnFunnITråd, settTrådfabrikk, trådstatus, TRÅDGRENSE, type Tråd } from './trad';

// A long text of many paragraphs with findings spread through it.
function langTekst(minst: number): string {
  const deler: string[] = [];
  let n = 0;
  for (let i = 0; n < minst; i++) {
    const d = `Møtereferat ${i}. Saksbehandler Per Olsen ringte Kari Nordmann på 912 34 567 om saken.\n` +
      `E-post: kari${i}@example.no. Ellers ingenting nytt denne uken, og arbeidet går videre som planlagt.`;
    deler.push(d);
    n += d.length + 2;
  }
  return deler.join('\n\n');
}

/** A worker that runs the worker module in-line, answering asynchronously like a real one. */
function innebygd(oppførsel: (m: Arbeidermelding) => Arbeidersvar | 'krasj' = behandleMelding): { lag: () => Tråd; sendt: number[] } {
  const sendt: number[] = [];
  const lag = () => {
    const t: Tråd = {
      onmessage: null,
      onerror: null,
      terminate() {},
      postMessage(m) {
        sendt.push(m.text.length);
        const kopi = structuredClone(m);
        setTimeout(() => {
          startArbeider();
          const svar = oppførsel(kopi);
          settIdPrefiks('');
          if (svar === 'krasj') t.onerror?.({ message: 'krasjet' });
          else t.onmessage?.({ data: structuredClone(svar) });
        }, 0);
      },
    };
    return t;
  };
  return { lag, sendt };
}

const utenId = (f: { id: string }) => ({ ...f, id: '' });
afterEach(() => settTrådfabrikk(null));

describe('finnFunnITråd', () => {
  it('sends texts from the threshold on to the worker and gets the same findings as on this thread', async () => {
    const w = innebygd();
    settTrådfabrikk(w.lag);
    const kort = 'a'.repeat(TRÅDGRENSE - 1);
    await finnFunnITråd(kort, 'doc-0');
    assert.deepEqual(w.sendt, []);
    const tekst = langTekst(TRÅDGRENSE);
    const iTråd = await finnFunnITråd(tekst, 'doc-1');
    assert.deepEqual(w.sendt, [tekst.length]);
    const her = finnFunn(tekst, 'doc-1');
    assert.ok(her.length > 100);
    assert.deepEqual(iTråd.map(utenId), her.map(utenId));
    assert.ok(iTråd.every((f) => f.id.startsWith('ft')), iTråd[0].id);
  });

  it('falls back to this thread on a failed request and keeps the worker', async () => {
    let første = true;
    const w = innebygd((m) => {
      if (første) {
        første = false;
        return { nr: m.nr, feil: 'feil i regel' };
      }
      return behandleMelding(m);
    });
    settTrådfabrikk(w.lag);
    const tekst = langTekst(TRÅDGRENSE);
    const a = await finnFunnITråd(tekst, 'd');
    assert.deepEqual(a.map(utenId), finnFunn(tekst, 'd').map(utenId));
    assert.equal(trådstatus().tilstand, 'i bruk');
    await finnFunnITråd(tekst, 'd');
    assert.equal(w.sendt.length, 2);
  });

  it('after a crash runs every pending and later long text here, in slices, and tells the diagnostics', async () => {
    const w = innebygd(() => 'krasj');
    settTrådfabrikk(w.lag);
    const tekst = langTekst(TRÅDGRENSE);
    const her = finnFunn(tekst, 'd').map(utenId);
    const [a, b] = await Promise.all([finnFunnITråd(tekst, 'd'), finnFunnITråd(tekst, 'd')]);
    assert.deepEqual(a.map(utenId), her);
    assert.deepEqual(b.map(utenId), her);
    const c = await finnFunnITråd(tekst, 'd');
    assert.deepEqual(c.map(utenId), her);
    assert.equal(w.sendt.length, 2);
    const s = trådstatus();
    assert.equal(s.tilstand, 'utilgjengelig');
    assert.equal(s.feil, 'krasjet');
    assert.ok(s.iSkiver >= 3);
  });

  it('detects long texts here when no worker can be made', async () => {
    settTrådfabrikk(() => {
      throw new Error('ingen workers');
    });
    const tekst = langTekst(TRÅDGRENSE + 10);
    assert.deepEqual((await finnFunnITråd(tekst, 'd')).map(utenId), finnFunn(tekst, 'd').map(utenId));
    assert.equal(trådstatus().feil, 'ingen workers');
  });
});

describe('the worker entry', () => {
  it('runs as a real worker thread and gives the page the same findings', async () => {
    const { build } = await import('esbuild');
    const { Worker } = await import('node:worker_threads');
    const b = await build({ entryPoints: ['detect/lesetraad.worker.ts'], bundle: true, write: false, format: 'cjs', platform: 'node', logLevel: 'error' });
    // A web worker's globals on top of a Node worker thread.
    const kode = `const { parentPort } = require('node:worker_threads');
      globalThis.postMessage = (m) => parentPort.postMessage(m);
      parentPort.on('message', (data) => globalThis.onmessage({ data }));
      ${b.outputFiles[0].text}`;
    settTrådfabrikk(() => {
      const w = new Worker(kode, { eval: true });
      const t: Tråd = {
        onmessage: null,
        onerror: null,
        postMessage: (m) => w.postMessage(m),
        terminate: () => void w.terminate(),
      };
      w.on('message', (data) => t.onmessage?.({ data }));
      w.on('error', (e) => t.onerror?.(e));
      return t;
    });
    const tekst = langTekst(TRÅDGRENSE);
    const iTråd = await finnFunnITråd(tekst, 'doc-9');
    assert.equal(trådstatus().tilstand, 'i bruk');
    assert.ok(iTråd.every((f) => f.id.startsWith('ft')));
    assert.deepEqual(iTråd.map(utenId), finnFunn(tekst, 'doc-9').map(utenId));
  });
});
