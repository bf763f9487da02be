import { test } from 'node:test';
import assert from 'node:assert/strict';
import { brukOrdbokdata, dekodGrunnformer, iOrdbok, ordliste2048, type Ordbokdata } from './ordbok';
import { GRUNNFORMER, KLASSER, REGLER } from './data/ordbok.generert';

const levert = { regler: REGLER, klasser: KLASSER, grunnformer: GRUNNFORMER };

// The lexicon as it was first built: a Map of every base form, a Map of endings and a Set
// of rules per class. The typed-array index must give the same answers for every word.
const ALFABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ!"#%&\'()*+,-./:;<=>?@[]^_{|}';
function mapOrdbok(d: Ordbokdata): { grunnform: Map<string, number>; iOrdbok: (ord: string) => boolean } {
  const grunnform = new Map<string, number>();
  const erOrdtegn = (c: string): boolean => (c >= 'a' && c <= 'z') || c.charCodeAt(0) >= 0xe0;
  const kode = (c: string): number => ALFABET.indexOf(c);
  const t = d.grunnformer;
  let forrige = '';
  let i = 0;
  while (i < t.length) {
    const c = t[i];
    if (c < '0' || c > '9') {
      i++;
      continue;
    }
    const felles = c.charCodeAt(0) - 48;
    i++;
    let rest = '';
    while (i < t.length && erOrdtegn(t[i])) rest += t[i++];
    let klasse: number;
    if (t[i] === '~') {
      klasse = 54 + 54 * kode(t[i + 1]) + kode(t[i + 2]);
      i += 3;
    } else {
      klasse = kode(t[i]);
      i += 1;
    }
    const ord = forrige.slice(0, felles) + rest;
    if (klasse >= 0) grunnform.set(ord, klasse);
    forrige = ord;
  }
  const etterForm = new Map<string, Array<[string, number]>>();
  let lengsteForm = 0;
  d.regler.split(' ').forEach((regel, nr) => {
    const [lemma, form] = [regel.slice(0, regel.indexOf('>')), regel.slice(regel.indexOf('>') + 1)];
    lengsteForm = Math.max(lengsteForm, form.length);
    etterForm.set(form, [...(etterForm.get(form) ?? []), [lemma, nr]]);
  });
  const klasser = d.klasser.split(',').map((k) => new Set(k.split('.').map((n) => parseInt(n, 36))));
  const slå = (ord: string): boolean => {
    for (let s = 0; s <= Math.min(ord.length, lengsteForm); s++) {
      const stamme = ord.slice(0, ord.length - s);
      for (const [lemma, regel] of etterForm.get(ord.slice(ord.length - s)) ?? []) {
        const klasse = grunnform.get(stamme + lemma);
        if (klasse !== undefined && klasser[klasse]?.has(regel)) return true;
      }
    }
    return false;
  };
  return { grunnform, iOrdbok: slå };
}

test('the packed format: front coding, classes and two-character class codes', () => {
  const m = dekodGrunnformer('0abandonereA\n3ndreB0bilC0hus~AB');
  assert.deepEqual([...m.alle()], [['abandonere', 0], ['abandre', 1], ['bil', 2], ['hus', 54 + 1]]);
  assert.deepEqual(['abandre', 'hus', 'abandr', 'huse', ''].map((o) => m.klasse(o)), [1, 55, -1, -1, -1]);
});

test('odd packed entries decode as they always did: repeats, unknown codes, long prefixes, wide letters', () => {
  const tilfeller = [
    '0husA0husB3eC', // a repeat keeps its last class, and the next entry builds on it
    '0bil\u00ff2kA9lerB', // an unknown code keeps no form, the next still shares its letters
    '0abA9cdB0\u0101xC3yD', // a prefix longer than the entry before; a letter wider than a byte
    '1xA0~', // sharing with nothing, and a code cut off at the end
    `0${'ø'.repeat(70)}A9bB0${'ø'.repeat(70)}C`, // longer than the hash keeps prefixes for
    '0husA0hasB0husC1yD', // a form listed again in a later block of its letter
    '0A1xB2yC0xD0~ZZ0E', // an empty first form: its block may hold any letter, and the last listing counts
    '0kaA1eB2rC1aD', // a form listed again in a later block of its two letters
    '0kA1aB3tC2xD', // a one-letter form: the forms after it that share more than it has
    '0A1abB1cC', // after an empty form, '1' entries share nothing and stay in its block
  ];
  for (const t of tilfeller) {
    const gammel = mapOrdbok({ regler: '>', klasser: '0', grunnformer: t }).grunnform;
    const ny = dekodGrunnformer(t);
    assert.deepEqual([...ny.alle()], [...gammel], t);
    for (const [ord, k] of gammel) assert.equal(ny.klasse(ord), k, ord);
    for (const ord of ['', 'x', 'y', 'hu', 'husy', 'æ', 'k', 'ka', 'ke', 'ker', 'kat', 'kx', 'ab', 'ac', 'c']) assert.equal(ny.klasse(ord), gammel.get(ord) ?? -1, `${t}: ${ord}`);
  }
});

test('the shipped lexicon answers as the map-built lexicon does, for every base form and their forms', () => {
  brukOrdbokdata(levert);
  const gammel = mapOrdbok(levert);
  const ny = dekodGrunnformer(GRUNNFORMER);
  assert.equal(ny.antall, gammel.grunnform.size);
  const regler = REGLER.split(' ').map((r) => r.split('>'));
  const klasser = KLASSER.split(',').map((k) => k.split('.').map((n) => parseInt(n, 36)));
  let nr = 0;
  let former = 0;
  for (const [ord, k] of gammel.grunnform) {
    assert.equal(ny.klasse(ord), k, ord);
    assert.equal(iOrdbok(ord), true, ord);
    // Every 25th base form: all its inflected forms, and near misses that may or may not be words.
    if (nr++ % 25 !== 0) continue;
    for (const r of klasser[k] ?? []) {
      const [lemma, form] = regler[r] ?? ['', ''];
      if (!ord.endsWith(lemma)) continue;
      const f = ord.slice(0, ord.length - lemma.length) + form;
      for (const prøve of [f, f + 'e', f + 'q', f.slice(0, -1), f.slice(1), 'x' + f]) {
        assert.equal(iOrdbok(prøve), gammel.iOrdbok(prøve), prøve);
        former++;
      }
    }
  }
  assert.ok(former > 50_000, `${former} former prøvd`);
  for (const ord of ['', 'a', 'hansen', 'ingrid', 'xqzv', 'æøå', 'ğ', 'huset\u0101', 'kommunens', 'sykehusene']) {
    assert.equal(iOrdbok(ord), gammel.iOrdbok(ord), ord);
  }
});

test('a class allows exactly its endings, and a short word matches through the empty ending', () => {
  brukOrdbokdata({ regler: '> >ene >en >er >a >r >ne >et >e >n e>a >t', klasser: '0.1.2.3,0.a,0', grunnformer: '0bilA0jenteB0iC' });
  try {
    const tilfeller: Array<[string, boolean]> = [
      ['bil', true], ['bilene', true], ['bilen', true], ['biler', true], ['bilet', false], ['bila', false],
      ['jente', true], ['jenta', true], ['jenten', false], ['i', true], ['ie', false],
    ];
    for (const [ord, svar] of tilfeller) assert.equal(iOrdbok(ord), svar, ord);
  } finally {
    brukOrdbokdata(levert);
  }
});

test('the shipped lexicon knows everyday forms and not names', () => {
  brukOrdbokdata(levert);
  for (const ord of ['torget', 'bakken', 'huset', 'husene', 'jenta', 'gutten', 'skrev', 'fine', 'kommunen', 'avdelingen']) {
    assert.ok(iOrdbok(ord), ord);
  }
  for (const ord of ['hansen', 'ingrid', 'xqzv']) assert.ok(!iOrdbok(ord), ord);
});

test('the 2048-word list keeps every invariant of the key-phrase alphabet', () => {
  const l = ordliste2048;
  assert.equal(l.length, 2048);
  assert.equal(l[0], 'abbor');
  assert.equal(l[2047], 'ytring');
  assert.equal(new Set(l).size, 2048);
  assert.equal(new Set(l.map((o) => o.slice(0, 4))).size, 2048, 'first four letters unique');
  for (let i = 0; i < l.length; i++) {
    assert.match(l[i], /^[a-pr-wyz]{4,8}$/, l[i]);
    if (i > 0) assert.ok(l[i - 1] < l[i], `${l[i - 1]} < ${l[i]}`);
  }
});
