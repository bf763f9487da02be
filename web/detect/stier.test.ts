import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { delForModell, erMerkelappord, erPlausibel, fjernLesningsdubletter, flettFunn, lesModellsvar, modellsvarTilFunn, stifunn } from './stier';
import { finnFunn } from './pipeline';

const personer = (stier: string[]) => stifunn(stier).filter((f) => f.type === 'person').map((f) => f.text);

describe('stifunn', () => {
  it('finds people in file and folder names', () => {
    const tilfeller: Array<[string[], string[]]> = [
      [['Ola Hansen - søknad.docx'], ['Ola Hansen']],
      [['Kari Lund/'], ['Kari Lund']],
      [['Saker/Ola Hansen Revisjon/notat.txt'], ['Ola Hansen']],
      // Tried as "ola hansen" too; the same name is kept once, as written.
      [['2023/ola.hansen.pdf'], ['ola.hansen']],
      [['a/Kari Lund.docx', 'b/Kari Lund.pdf'], ['Kari Lund']],
      [['rapport.v2', 'Budsjett 2024.xlsx'], []],
    ];
    for (const [stier, ventet] of tilfeller) assert.deepEqual(personer(stier), ventet, stier.join(' | '));
  });

  it('gives path findings the pseudo document and no place in a text', () => {
    const [f] = stifunn(['Ola Hansen - søknad.docx']);
    assert.equal(f.fileId, '__stier__');
    assert.equal(f.start, 0);
    assert.equal(f.end, f.text.length);
  });

  it('does not read a date in a file name as a telephone number', () => {
    assert.deepEqual(stifunn(['skann_20230415.pdf']).filter((f) => f.type === 'phone'), []);
  });
});

describe('label words', () => {
  it('knows labels, compounds and small words, never names', () => {
    for (const o of ['Søknad', 'kundeansvarlig', 'mellom', 'Oslo', 'fødselsnummer', 'ukjent', 'Anonymisert']) assert.ok(erMerkelappord(o), o);
    for (const o of ['Kari', 'Hansen', 'blåbær']) assert.ok(!erMerkelappord(o), o);
  });
});

describe('model helpers', () => {
  it('keeps the objects of a reply that parse, from the first bracket', () => {
    const svar = 'Her er svaret: [{"text": "Ola {x}", "type": "person"}, {"text": "brutt" "type": 1}, {"text":"a\\"}","type":"secret"}]';
    assert.deepEqual(lesModellsvar(svar), [{ text: 'Ola {x}', type: 'person' }, { text: 'a"}', type: 'secret' }]);
  });

  it('cuts text into chunks of whole blocks', () => {
    const blokk = 'x'.repeat(1000);
    const tekst = [blokk, blokk, blokk].join('\n');
    const blokker = [0, 1, 2].map((i) => ({ start: i * 1001, end: i * 1001 + 1000 }));
    assert.deepEqual(delForModell(tekst, blokker).map((c) => c.length), [1000, 1000, 1000]);
    assert.deepEqual(delForModell('a\n\nb\nc', undefined, 4), ['a\nb', 'c']);
    assert.deepEqual(delForModell('y'.repeat(5000)).map((c) => c.length), [5000]);
  });
});

describe('fjernLesningsdubletter', () => {
  it('keeps one finding when two readings of a tracked change hold the same name', () => {
    const tekst = 'Søker er Ola Hansen.\nSøker er Ola Hansen i dag.';
    const funn = finnFunn(tekst, 'doc-0').filter((f) => f.type === 'person');
    assert.equal(funn.length, 2);
    const sporet = [{ synlig: [{ start: 0, end: 20 }], andre: [{ start: 21, end: tekst.length }] }];
    const ut = fjernLesningsdubletter(funn, [{ id: 'doc-0', sporet }]);
    assert.deepEqual(ut.map((f) => f.start), [funn[0].start]);
    assert.equal(fjernLesningsdubletter(funn, [{ id: 'doc-0' }]).length, 2);
  });
});

describe('model replies as findings', () => {
  it('keeps plausible values of known types at every place in the text', () => {
    const tekst = 'Kari ringte Oslo. Kari Lund bor i Storgata 5, 0155 Oslo. Passord: Hemmelig1';
    const svar = `Svar: [{"text":"Oslo","type":"person"},{"text":"Kari","type":"person"},{"text":"Kari Lund","type":"person"},
      {"text":"Storgata 5","type":"address"},{"text":"ikke en type","type":"sko"},{"text":"1 år","type":"alder"},
      {"text":"passord: Hemmelig1","type":"secret"}]`;
    const funn = modellsvarTilFunn(tekst, 'doc-0', svar);
    assert.deepEqual(funn.map((f) => [f.type, f.text, f.start, f.source, f.confidence]), [
      ['person', 'Kari', 0, 'modell', 0.74],
      ['person', 'Kari Lund', 18, 'modell', 0.74],
      ['address', 'Storgata 5', 34, 'modell', 0.74],
      ['secret', 'Hemmelig1', 66, 'modell', 0.74],
    ]);
    assert.equal(funn[3].bakMerkelapp, true);
  });

  it('judges values by their type', () => {
    const tilfeller: Array<[string, string, boolean]> = [
      ['person', 'Oslo', false], ['person', 'Kari', true], ['person', 'Ola Hansen: leder', false],
      ['phone', '912 34 567', true], ['phone', '123', false], ['phone', '+47 22 33 44 55', true],
      ['health', 'aktiv', false], ['health', 'sykefravær 20 %', false], ['health', 'revmatisk sykdom', true],
      ['secret', 'kort', false], ['secret', 'abc123def', true], ['date', 'i går', false],
    ];
    for (const [type, verdi, ventet] of tilfeller) assert.equal(erPlausibel(type, verdi), ventet, `${type} ${verdi}`);
  });

  it('merges rule and model findings: the rule date wins, fixed keys and spellings stay', () => {
    const tekst = 'Møtet 12. mai 2024 med Ola Hansen.';
    const person = finnFunn(tekst, 'doc-3').find((f) => f.type === 'person')!;
    const start = tekst.indexOf('12.');
    const dato = { ...person, id: 'r0', type: 'date' as const, text: '12. mai 2024', start, end: start + 12, entityKey: 'date:12. mai 2024' };
    const regel = [dato, person];
    const modell = [
      { ...person, id: 'm1', source: 'modell' as const, confidence: 0.74, skrivemåter: ['O. Hansen'] },
      { ...dato, id: 'm2', type: 'alder' as const, text: '12', start: dato.start, end: dato.start + 2, source: 'modell' as const },
    ];
    const fast = { ...person, fastNøkkel: true as const, entityKey: 'person:fast' };
    const ut = flettFunn(regel.map((f) => (f === person ? fast : f)), modell);
    assert.deepEqual(ut.map((f) => f.type), regel.map((f) => f.type));
    const p = ut.find((f) => f.type === 'person')!;
    assert.equal(p.entityKey, 'person:fast');
    assert.equal(p.fileId, 'doc-3');
    assert.ok(ut.every((f) => f.accepted));
  });
  it('keeps the key of the whole name through a merge, and gathers spellings under it', () => {
    const tekst = 'Kari Hansen kom. Senere sa Kari at hun var sliten og lei seg.';
    const kari = tekst.lastIndexOf('Kari');
    const lone = {
      id: 'r1', fileId: 'd', type: 'person' as const, text: 'Kari', start: kari, end: kari + 4, confidence: 0.7,
      source: 'regel' as const, accepted: true, helhet: 'Kari Hansen', entityKey: 'person:kari hansen', skrivemåter: ['K. Hansen'],
    };
    const setning = { ...lone, id: 'leser-1', type: 'merknad' as const, text: tekst.slice(17), start: 17, end: tekst.length, overTreff: true as const, entityKey: 'merknad:x' };
    const ut = flettFunn([lone], [setning]);
    const p = ut.find((f) => f.type === 'person')!;
    assert.equal(p.entityKey, 'person:kari hansen');
    assert.deepEqual(p.skrivemåter, ['K. Hansen']);
  });
});
