import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import type { Funn } from './kategorier';
import { finnStifunn, flettStifunn, type Kryssdokument } from './kryss';
import { finnStifunnEnEtterEn } from './testkryss';
import { mod11Kontroll } from './validering';

// Seeded, so a failure repeats.
function tilfeldig(frø: number): (n: number) => number {
  return (n) => {
    frø = (frø * 1103515245 + 12345) % 2147483648;
    return Math.floor((frø / 2147483648) * n);
  };
}

/** An eleven-digit number with valid check digits for the date fields given (D- or H-number when shifted). */
function nummer(dag: number, mnd: number, åå: number, løp: number): string {
  for (let i = løp; ; i = (i + 1) % 1000) {
    const ni = [dag, mnd, åå].map((x) => String(x).padStart(2, '0')).join('') + String(i).padStart(3, '0');
    const k1 = mod11Kontroll(ni, [3, 7, 6, 1, 8, 9, 4, 5, 2]);
    if (k1 < 0) continue;
    const k2 = mod11Kontroll(ni + k1, [5, 4, 3, 2, 7, 6, 5, 4, 3, 2]);
    if (k2 >= 0) return `${ni}${k1}${k2}`;
  }
}

const MÅNEDER = ['januar', 'februar', 'mars', 'april', 'mai', 'juni', 'juli', 'august', 'september', 'oktober', 'november', 'desember'];

/** The ways a date is written in the generated letters: those the pass knows, and near misses. */
function skrevet(dag: number, mnd: number, åå: number, velg: (n: number) => number): string {
  const dd = String(dag).padStart(2, '0');
  const mm = String(mnd).padStart(2, '0');
  const yy = String(åå).padStart(2, '0');
  const yyyy = `${åå < 30 ? 20 : 19}${yy}`;
  const navn = MÅNEDER[mnd - 1];
  const former = [
    `${dag}.${mnd}.${yyyy}`,
    `${dd}.${mm}.${yy}`,
    `${dag}/${mm}-${yyyy}`,
    `0${dd}.${mnd}.${yyyy}`,
    `${yyyy}-${mm}-${dd}`,
    `${yyyy}-${mnd}-${dag}`,
    `${dag}. ${navn} ${yyyy}`,
    `${dd}  ${navn.toUpperCase()}   ${yy}`,
    `${dag} ${navn[0].toUpperCase()}${navn.slice(1)} ${yyyy}`,
    `${dag}.    ${navn} ${yyyy}`,
    `${dag}.${mnd}.${yyyy}5`,
    `${dag}.${mm}.${yy}.${mm}.${yy}`,
    `Fakturadato: ${dag}.${mnd}.${yyyy}`,
    `forfall ${dd}.${mm}.${yyyy}`,
    `født ${dag}.${mnd}.${yyyy}`,
    `00${dag}.${mnd}.${yy}`,
  ];
  return former[velg(former.length)];
}

/**
 * A generated run: letters that carry national numbers and D-numbers, many sharing a birth
 * date, and birth dates written in every form, overlapping and after date-purpose labels.
 */
function mappe(frø: number, antall: number): { dokumenter: Kryssdokument[]; funn: Funn[]; stier: string[] } {
  const velg = tilfeldig(frø);
  const datoer = Array.from({ length: 25 }, () => [velg(28) + 1, velg(12) + 1, velg(100)] as const);
  const dokumenter: Kryssdokument[] = [];
  for (let i = 0; i < antall; i++) {
    // Many numbering schemes: prefixes of one to four capitals, three to seven digits, and near misses.
    const prefiks = (): string => 'ABCDEFGH'.slice(velg(4), velg(4) + 5).slice(0, velg(4) + 1) || 'K';
    const sifre = (): string => String(10 ** (velg(5) + 2) + velg(90000));
    const linjer = [`Brev ${i}`, `Saksnummer: ${prefiks()}-2024-${sifre()} gjelder tilsynet.`];
    linjer.push(`Jf. ${prefiks()}-20${10 + velg(15)}-${sifre()}, x${prefiks()}-2020-${sifre()}, ${prefiks()}-1999-${sifre()}-b og ${prefiks()}-2021-${sifre()}٤.`);
    for (let j = 0; j < 6; j++) {
      const [dag, mnd, åå] = datoer[velg(datoer.length)];
      const hvilket = velg(4);
      if (hvilket === 0) linjer.push(`Fødselsnummer: ${nummer(dag, mnd, åå, velg(1000))}.`);
      else if (hvilket === 1) linjer.push(`D-nummer ${nummer(dag + 40, mnd, åå, velg(1000))} er registrert.`);
      else linjer.push(`Det skjedde ${skrevet(dag, mnd, åå, velg)} og ellers AB-2023-${1000 + velg(9000)}.`);
    }
    dokumenter.push({ id: `doc-${i}`, text: linjer.join('\n') });
  }
  const funn = dokumenter.flatMap((d) => finnFunn(d.text, d.id));
  // Numbers the documents do not hold, in spellings the finding's whole value may have.
  for (let i = 0; i < 40; i++) {
    const [dag, mnd, åå] = datoer[velg(datoer.length)];
    const n = nummer(dag + (i % 3 === 0 ? 40 : 0), mnd + (i % 5 === 0 ? 40 : 0), åå, velg(1000));
    const text = i % 2 ? `${n.slice(0, 6)} ${n.slice(6)}` : n;
    funn.push({ id: `ekstern-${i}`, fileId: 'ute', type: i % 3 === 0 ? 'dnr' : 'fnr', text, start: 0, end: text.length, confidence: 1, source: 'regel', accepted: true, entityKey: '' });
  }
  const stier = dokumenter.slice(0, 30).map((d, i) => `Saker/AB-2021-${2000 + i} ${skrevet(...datoer[i % datoer.length], velg)}/${d.id}.txt`);
  return { dokumenter, funn, stier };
}

/** The findings as text, the ids of new findings named by their order of appearance. */
function somTekst(liste: readonly Funn[], kjente: ReadonlySet<string>): string[] {
  const nye = new Map<string, string>();
  return liste.map((f) => {
    const id = kjente.has(f.id) ? f.id : (nye.get(f.id) ?? nye.set(f.id, `ny-${nye.size}`).get(f.id)!);
    return JSON.stringify({ ...f, id });
  });
}

test('the one-scan pass over a folder finds what one pattern a number found, finding for finding', () => {
  for (const frø of [1, 2, 3]) {
    const { dokumenter, funn, stier } = mappe(frø, 60);
    const kjente = new Set(funn.map((f) => f.id));
    const før = finnStifunnEnEtterEn(dokumenter, funn, stier);
    const nå = finnStifunn(dokumenter, funn, stier);
    // The old pass gave a date again for every number sharing its birth date; once is the same finding.
    const førEn = somTekst(før, kjente).filter((f, i, l) => l.indexOf(f) === i);
    assert.deepEqual(somTekst(nå, kjente), førEn);
    assert.ok(før.length > førEn.length, 'the generated run holds dates shared by many numbers');
    assert.deepEqual(somTekst(flettStifunn(funn, nå), kjente), somTekst(flettStifunn(funn, før), kjente));
    // The run tried what it is meant to: new birth dates, marked dates, paths and case numbers.
    const typer = (l: Funn[]) => new Set(l.map((f) => `${f.type}${kjente.has(f.id) ? ':merket' : ''}${f.fileId === '__stier__' ? ':sti' : ''}`));
    for (const t of ['date', 'date:merket', 'saksnr', 'saksnr:sti']) assert.ok(typer(nå).has(t), t);
  }
});

test('birth dates of D-numbers, in every written form, overlapping and after labels', () => {
  const cases: [string, string[]][] = [
    ['Møtte 1.2.1985, 01.02.85 og 1/02-1985.', ['1.2.1985', '01.02.85', '1/02-1985']],
    ['Skrevet 1985-02-01, ikke 1985-2-1.', ['1985-02-01']],
    ['Født 1. februar 1985, 01  FEBRUAR   85 og 1 Februar 1985.', ['1. februar 1985', '01  FEBRUAR   85', '1 Februar 1985']],
    ['Ikke 1.    februar 1985, 11.2.1985, 001.2.85 eller 1.2.19855.', []],
    ['Kjede 1.2.85.2.85 og 1.2.11.12.85.', ['1.2.85', '11.12.85']],
    ['Fakturadato: 1.2.1985, men født 1.2.1985.', ['1.2.1985']],
    // One date's places lie apart: the second 11.1.11 begins inside the first.
    ['Fakturadato: 11.1.11.1.11 og 11. mai 11. mai 11.', ['11. mai 11']],
  ];
  const funn: Funn[] = ['41028512345', '11.12.85', '02118512345', '11128512345', '11011112345', '11051112345'].map((text, i) => ({
    id: `n${i}`, fileId: 'ute', type: i === 0 ? 'dnr' : 'fnr', text, start: 0, end: text.length, confidence: 1, source: 'regel', accepted: true, entityKey: '',
  }));
  for (const [tekst, ventet] of cases) {
    const dokumenter = [{ id: 'a', text: tekst }];
    const nå = finnStifunn(dokumenter, funn);
    assert.deepEqual(nå.map((f) => f.text), ventet, tekst);
    assert.deepEqual(somTekst(nå, new Set()), somTekst(finnStifunnEnEtterEn(dokumenter, funn), new Set()), tekst);
  }
});
