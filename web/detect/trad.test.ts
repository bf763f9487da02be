import { afterEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import { behandleMelding, startArbeider, type Arbeidermelding, type Arbeidersvar } from './arbeider';
import { settIdPrefiks } from './kategorier';
import { nodetrådfabrikk } from './testtrader';
import { finnFunnIPool, finnFunnITråd, POOLGRENSE, samtidigeTekster, settTrådfabrikk, trådstatus, TRÅDGRENSE, type Tråd } from './trad';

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
    settTrådfabrikk(nodetrådfabrikk());
    const tekst = langTekst(TRÅDGRENSE);
    const iTråd = await finnFunnITråd(tekst, 'doc-9');
    assert.equal(trådstatus().tilstand, 'i bruk');
    assert.ok(iTråd.every((f) => f.id.startsWith('ft')));
    assert.deepEqual(iTråd.map(utenId), finnFunn(tekst, 'doc-9').map(utenId));
  });
});

describe('the worker pool', () => {
  /** In-line workers that keep every message, so a test can see how the work was shared. */
  function pool(): { lag: () => Tråd; meldinger: Arbeidermelding[] } {
    const meldinger: Arbeidermelding[] = [];
    const w = innebygd((m) => {
      meldinger.push(m);
      return behandleMelding(m);
    });
    return { lag: w.lag, meldinger };
  }

  const fornavn = ['Kari', 'Ola', 'Ingrid', 'Per', 'Anne', 'Lars', 'Nora', 'Jonas'];
  const etternavn = ['Nordmann', 'Hansen', 'Johansen', 'Olsen', 'Berg', 'Haugen', 'Bakken', 'Dahl'];
  // Names broken over a line, so that a share of blocks can end between the two halves; every
  // line differs, so the cuts fall between them.
  function brutteNavn(minst: number): string {
    const deler: string[] = [];
    let n = 0;
    for (let i = 0; n < minst; i++) {
      const d = `Sak ${i}: møte med saksbehandler ${fornavn[i % 8]}\n${etternavn[(i >> 3) % 8]} den ${(i % 28) + 1}. mars, telefon 41${String(i).padStart(6, '0')}.`;
      deler.push(d);
      n += d.length + 2;
    }
    return deler.join('\n\n');
  }
  const json = (minst: number) =>
    JSON.stringify({ notater: langTekst(minst).split('\n\n') }).replace(/\. /g, '.\\n\\n');

  const tabell: Array<{ navn: string; tekst: string; arbeidere: number; blokker?: boolean; valg?: { maskinlest: boolean } }> = [
    { navn: 'names, telephone numbers and addresses', tekst: langTekst(TRÅDGRENSE), arbeidere: 3 },
    { navn: 'names broken over a share boundary', tekst: brutteNavn(TRÅDGRENSE), arbeidere: 7 },
    { navn: 'the same lines over and over', tekst: Array(6000).fill('Med hilsen\nKari Nordmann\ntlf. 912 34 567').join('\n\n'), arbeidere: 2 },
    {
      navn: 'subject lines in capitals, read again re-cased',
      tekst: langTekst(TRÅDGRENSE).replace(/Møtereferat (\d+)\./g, 'Emne: MØTE MED KARI NORDMANN $1\n'),
      arbeidere: 4,
    },
    { navn: 'machine-read with repaired characters', tekst: langTekst(TRÅDGRENSE).replace(/Olsen/g, 'Ol$en'), arbeidere: 3, valg: { maskinlest: true } },
    { navn: 'JSON with escaped line breaks', tekst: json(TRÅDGRENSE), arbeidere: 2 },
    { navn: 'the reader\'s own blocks', tekst: langTekst(TRÅDGRENSE), arbeidere: 5, blokker: true },
  ];

  for (const k of tabell) {
    it(`gives the findings of one thread: ${k.navn}`, async () => {
      const p = pool();
      settTrådfabrikk(p.lag, k.arbeidere);
      const blokker = k.blokker ? k.tekst.split('\n\n').reduce<{ start: number; end: number }[]>((ut, d) => {
        const start = ut.length ? ut[ut.length - 1].end + 2 : 0;
        return [...ut, { start, end: start + d.length }];
      }, []) : undefined;
      const her = finnFunn(k.tekst, 'd', blokker, undefined, k.valg);
      const iPool = await finnFunnITråd(k.tekst, 'd', blokker, undefined, k.valg);
      assert.ok(her.length > 50, `${her.length}`);
      assert.deepEqual(iPool.map(utenId), her.map(utenId));
      const andeler = p.meldinger.filter((m) => m.blokktekster);
      assert.ok(andeler.length >= 1 && andeler.length <= k.arbeidere, `${andeler.length}`);
      const kjede = p.meldinger.filter((m) => !m.blokktekster);
      assert.equal(kjede.length, 1);
      assert.ok(kjede[0].forhånd, 'the chain ran without the shares');
      if (k.navn.startsWith('names broken')) {
        // At least one name's halves were found by different workers and joined by the chain.
        const andel = new Map<string, number>();
        andeler.forEach((m, i) => m.blokktekster!.forEach((t) => andel.set(t, i)));
        const linjeAv = (pos: number) => {
          const a = k.tekst.lastIndexOf('\n', pos - 1) + 1;
          const b = k.tekst.indexOf('\n', pos);
          return k.tekst.slice(a, b < 0 ? k.tekst.length : b);
        };
        const over = her.filter((f, i) => {
          const neste = her[i + 1];
          return !!f.helhet && neste?.helhet === f.helhet && k.tekst.slice(f.end, neste.start) === '\n' &&
            andel.get(linjeAv(f.start)) !== andel.get(linjeAv(neste.start));
        });
        assert.ok(over.length > 0, 'no name straddled a share boundary');
      }
    });
  }

  it('detects a folder\'s texts side by side with ids that never meet', async () => {
    const p = pool();
    settTrådfabrikk(p.lag, 3);
    const tekster = Array.from({ length: 12 }, (_, i) => brutteNavn(POOLGRENSE + i * 100));
    const svar = await Promise.all(tekster.map((t, i) => finnFunnIPool(t, `doc-${i}`)));
    svar.forEach((f, i) => assert.deepEqual(f.map(utenId), finnFunn(tekster[i], `doc-${i}`).map(utenId)));
    const ider = svar.flat().map((f) => f.id);
    assert.equal(new Set(ider).size, ider.length);
    assert.equal(new Set(p.meldinger.map((m) => m.prefiks).filter(Boolean)).size, 3);
    // The learned names travel once to each worker, not with every text.
    assert.equal(p.meldinger.filter((m) => m.lærte).length, 3);
    assert.ok(samtidigeTekster() >= 3);
  });

  it('sends a text below the sharing length whole to one worker', async () => {
    const p = pool();
    settTrådfabrikk(p.lag, 3, 2 * TRÅDGRENSE);
    const tekst = langTekst(TRÅDGRENSE);
    assert.deepEqual((await finnFunnITråd(tekst, 'd')).map(utenId), finnFunn(tekst, 'd').map(utenId));
    assert.deepEqual(p.meldinger.map((m) => [m.text.length, !!m.blokktekster]), [[tekst.length, false]]);
  });

  it('falls back to this thread when a share fails, with the same findings', async () => {
    settTrådfabrikk(innebygd((m) => (m.blokktekster ? { nr: m.nr, feil: 'feil i regel' } : behandleMelding(m))).lag, 3);
    const tekst = brutteNavn(TRÅDGRENSE);
    assert.deepEqual((await finnFunnITråd(tekst, 'd')).map(utenId), finnFunn(tekst, 'd').map(utenId));
    assert.equal(trådstatus().tilstand, 'i bruk');
  });
});

describe('the pool under a memory budget', () => {
  /** In-line workers that count the ones made and ended, and keep every message. */
  function tellende() {
    const meldinger: Arbeidermelding[] = [];
    let laget = 0;
    let endt = 0;
    const w = innebygd((m) => {
      meldinger.push(m);
      return behandleMelding(m);
    });
    // The pool's counts when the chain's request (one without shares) went out.
    let vedKjeden: { laget: number; endt: number } | undefined;
    const lag = () => {
      laget += 1;
      const t = w.lag();
      t.terminate = () => void (endt += 1);
      const post = t.postMessage.bind(t);
      t.postMessage = (m) => {
        if (!m.blokktekster) vedKjeden = { laget, endt };
        post(m);
      };
      return t;
    };
    return { lag, meldinger, tall: () => ({ laget, endt }), vedKjeden: () => vedKjeden };
  }

  it('shares a long text over only as many workers as its allowance pays engines for', async () => {
    const tekst = langTekst(TRÅDGRENSE);
    // 20 bytes a character pays for one more engine of this size, not for two.
    for (const [motor, andeler] of [[20 * tekst.length, 2], [20 * tekst.length + 1, 0]] as const) {
      const p = tellende();
      settTrådfabrikk(p.lag, 4, TRÅDGRENSE, { motor });
      assert.deepEqual((await finnFunnITråd(tekst, 'd')).map(utenId), finnFunn(tekst, 'd').map(utenId));
      assert.equal(p.meldinger.filter((m) => m.blokktekster).length, andeler, `motor ${motor}`);
    }
  });

  it('cuts a long text into shares within the limit, and ends the other workers before the chain', async () => {
    const p = tellende();
    settTrådfabrikk(p.lag, 3, TRÅDGRENSE, { frigi: TRÅDGRENSE, andel: 30_000 });
    const tekst = langTekst(TRÅDGRENSE);
    assert.deepEqual((await finnFunnITråd(tekst, 'd')).map(utenId), finnFunn(tekst, 'd').map(utenId));
    const andeler = p.meldinger.filter((m) => m.blokktekster).map((m) => m.blokktekster!.reduce((n, t) => n + t.length, 0));
    assert.ok(andeler.length >= 6, `${andeler.length} shares`);
    // A share stops at the first block that reaches the limit's even cut.
    for (const n of andeler) assert.ok(n <= 30_000 + 200, `${n}`);
    assert.deepEqual(p.vedKjeden(), { laget: 3, endt: 2 }, 'only the chain\'s worker left');
  });

  it('ends the workers that only computed shares before the chain at every length, the chain\'s own after it only from the freeing length', async () => {
    const tekst = langTekst(TRÅDGRENSE);
    for (const [frigi, etter] of [[TRÅDGRENSE, 3], [10 * tekst.length, 2]] as const) {
      const p = tellende();
      settTrådfabrikk(p.lag, 3, TRÅDGRENSE, { frigi, andel: 60_000 });
      assert.deepEqual((await finnFunnITråd(tekst, 'd')).map(utenId), finnFunn(tekst, 'd').map(utenId));
      assert.deepEqual(p.vedKjeden(), { laget: 3, endt: 2 }, `frigi ${frigi}: only the chain's worker left`);
      assert.deepEqual(p.tall(), { laget: 3, endt: etter }, `frigi ${frigi}`);
    }
  });

  it('ends the idle workers after a long text, and the next workers\' ids never meet the earlier ones', async () => {
    const p = tellende();
    settTrådfabrikk(p.lag, 3, TRÅDGRENSE, { frigi: TRÅDGRENSE });
    const tekst = langTekst(TRÅDGRENSE);
    const første = await finnFunnITråd(tekst, 'd');
    assert.equal(p.tall().endt, p.tall().laget, 'every worker ended');
    const andre = await finnFunnITråd(tekst, 'd');
    assert.ok(p.tall().laget > 3, 'new workers made for the second text');
    assert.deepEqual(andre.map(utenId), første.map(utenId));
    const ider = [...første, ...andre].map((f) => f.id);
    assert.equal(new Set(ider).size, ider.length);
  });
});
