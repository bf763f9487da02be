import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { delForModell, erMerkelappord, fjernLesningsdubletter, lesModellsvar, stifunn } from './stier';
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
    for (const o of ['Søknad', 'kundeansvarlig', 'mellom', 'Oslo', 'fødselsnummer']) assert.ok(erMerkelappord(o), o);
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
