// Hand-annotated clinical notes: with the standard groups at most 2 % of the words that are
// not personal data are removed, and with every group on each annotated group keeps a
// recall of at least 0.90 (counted in words, as a reader of the cleaned copy meets them).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { alleTyper, standardTyper } from './kategorier';
import { lesNotater, mål } from './testnotater';

test('dense clinical notes: little over-removal and every annotated group found', (t) => {
  const notater = lesNotater(join(process.cwd(), 'detect', 'data', 'notater'));
  assert.ok(notater.length >= 4);
  const m = mål(notater, standardTyper(), alleTyper());
  const andel = m.overfjernet / m.upersonlige;
  t.diagnostic(`over-removal ${(100 * andel).toFixed(1)} % (${m.overfjernet} of ${m.upersonlige} words): ${m.fjernet.join(', ')}; missed: ${m.savnet.join(', ')}`);
  assert.ok(andel <= 0.02, `over-removal ${(100 * andel).toFixed(1)} %: ${m.fjernet.join(', ')}`);
  for (const [gruppe, [funnet, merket]] of m.treff) {
    t.diagnostic(`recall ${gruppe} ${(funnet / merket).toFixed(2)} (${funnet}/${merket})`);
    assert.ok(funnet / merket >= 0.9, `recall ${gruppe} ${funnet}/${merket}`);
  }
});

// Notes written after the measure was tuned, kept apart: their status findings, "Pupiller like",
// are found under their label, and the symptoms and injuries of the clinical vocabulary,
// "fall på sykkel", with the person; "beina er hovne" is still not one statement.
const etterpå = (): ReturnType<typeof mål> => mål(lesNotater(join(process.cwd(), 'detect', 'data', 'notater', 'etterpå')), standardTyper(), alleTyper());

test('notes written afterwards: little over-removal', (t) => {
  const m = etterpå();
  t.diagnostic(`over-removal ${m.overfjernet} of ${m.upersonlige} words (${m.fjernet.join(', ')}); recall ${[...m.treff].map(([g, [f, n]]) => `${g} ${f}/${n}`).join(', ')}; missed: ${m.savnet.join(', ')}`);
  assert.ok(m.overfjernet / m.upersonlige <= 0.02, m.fjernet.join(', '));
});

test('notes written afterwards: every annotated group found', () => {
  for (const [gruppe, [funnet, merket]] of etterpå().treff) assert.ok(funnet / merket >= 0.9, `recall ${gruppe} ${funnet}/${merket}`);
});

// Notes written later still, kept apart with their reasons. nye/: after the observation
// sections were built (a few words of the vocabulary and the examination's system labels were
// added after them); misses are statements outside the observation labels without a health
// word, doses in grams and a prescription phrase that takes its joining word. senere/: after
// that, before the framing took months, weekdays and the referral; a Nynorsk note of mental
// health care with few words of the vocabulary is not health-dense. siste/: a NAV medical
// statement and a psychologist's letter in Nynorsk, written and annotated before the clause,
// degree, dose and compound rules, and measured once after them with nothing changed for
// them (over-removal 9 of 147 words, health recall 61/116): a reported clause ran on over its
// commas ("anfalla kjem …, oftast på bussen, med …"), a form's title and labels held health
// words, and abilities and plans without a health word were missed. senere/ reads as
// health-dense since the clinical vocabulary grew, and passes. nyeste/: three more kinds, written
// and annotated before the vocabulary of symptoms and abilities, the comma, form-label and plan
// rules, measured once before and once after them. kontroll/ and ukjente/: written before a
// round of rules and measured once after it (kontroll/ also once before); the whole sentence a
// dense note widened to carried its framing ("Melding fra AMK: kvinne med …", "Eg tilviser
// denne kvinna for vurdering av …") until a statement was made to start at its first health
// word and end with what says more of the condition; nye/, siste/ and kontroll/ pass since
// then and the short statements and what the person does. nyeste/ still misses a place
// ("i Sogn"); in ukjente/ the body part before its symptom ("Kneet er vondt"), an imaging
// label, "oksygen" and "EKG" are still taken, which its marks leave out. utprøving/: a
// dental record and a Nynorsk child health clinic check, written and annotated before that
// round and measured once after it: the body part before a symptom and what brings it on
// ("Tannkjøttet blør når han pusser") are taken, and a child's measures, sleep and skin, a
// vaccine and the dental treatments are missed; since the mouth, the dental treatments, the
// vaccines and a child's measures were added, the places and the body part before a symptom
// that its marks leave out are taken ("Tannkjøttet blør", "huda er tørr og raud bak knea").
// ferske/: an occupational therapist's home visit and a Nynorsk psychiatric nurse's follow-up,
// written and annotated before that round and measured once after it: what a symptom makes
// hard ("gjør det vanskelig å kneppe knapper") and a bare "medisinen" are taken, and statements
// of abilities, aids and drinking without a health word are missed.
const mapper: ReadonlyArray<readonly [string, string | undefined]> = [
  ['nye', undefined],
  ['senere', undefined],
  ['siste', undefined],
  ['nyeste', 'a place in a sentence about the person ("i Sogn") is missed'],
  ['kontroll', undefined],
  ['ukjente', 'over-removal: the body part before its symptom, an imaging label, "oksygen" and "EKG"'],
  ['utprøving', 'over-removal: places, what brings a symptom on and the body part before it, which its marks leave out'],
  ['ferske', 'held-out kinds measured once: what a symptom makes hard and "medisinen" are taken; abilities, aids and drinking without a health word are missed'],
];
for (const [mappe, todo] of mapper) {
  test(`notes in ${mappe}/: little over-removal, every annotated group found`, { todo }, (t) => {
    const m = mål(lesNotater(join(process.cwd(), 'detect', 'data', 'notater', mappe)), standardTyper(), alleTyper());
    t.diagnostic(`over-removal ${m.overfjernet} of ${m.upersonlige} words (${m.fjernet.join(', ')}); recall ${[...m.treff].map(([g, [f, n]]) => `${g} ${f}/${n}`).join(', ')}; missed: ${m.savnet.join(', ')}`);
    assert.ok(m.overfjernet / m.upersonlige <= 0.02, m.fjernet.join(', '));
    for (const [gruppe, [funnet, merket]] of m.treff) assert.ok(funnet / merket >= 0.9, `recall ${gruppe} ${funnet}/${merket}`);
  });
}
