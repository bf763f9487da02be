import { test } from 'node:test';
import assert from 'node:assert/strict';
import { angreYaml, rensYaml, type Yamlresultat } from './yaml';
import { skrivKopier } from './kopiskriver';
import { tilbakeførFil } from './tilbakeforing';
import { testbakside } from './testbakside';
import { FNR, lesingAv } from './testlesing';
import { skriververden } from '../runs/skriververden';

const fm = (...linjer: string[]): string => `---\n${linjer.join('\n')}\n---\n\nTekst.\n`;
const tellere = (r: Yamlresultat) => {
  const { tekst: _t, ...resten } = r;
  return Object.fromEntries(Object.entries(resten).filter(([, v]) => v !== 0));
};
// js-yaml comes with the linter, untyped; it only checks here that a block reads as YAML.
const JS_YAML: string = 'js-yaml';
const { load } = (await import(JS_YAML)) as { load(tekst: string): unknown };
const parse = (t: string): unknown => load(/^---\n([\s\S]*?)\n(?:---|\.\.\.)/u.exec(t)![1]);
/** The structure of a parsed block: mappings and sequences as they nest, every scalar alike. */
const formAv = (v: unknown): unknown =>
  Array.isArray(v)
    ? v.map(formAv)
    : v && typeof v === 'object' && !(v instanceof Date)
      ? Object.values(v).map(formAv)
      : 'skalar';

// Each case: the source's front matter, the copy as replacement left it, the mended copy,
// and the counters; `full` for the "full" code form.
const TILFELLER: Array<{
  navn: string;
  kilde: string[];
  kopi: string[];
  ventet: string[];
  tellere: Record<string, number>;
  full?: boolean;
  egne?: string[];
}> = [
  {
    navn: 'a title that starts with a name',
    kilde: ['title: Ola Hansen om saken', 'dato: 2024-01-02'],
    kopi: ['title: [PERSON_1] om saken', 'dato: 2024-01-02'],
    ventet: ['title: !!str "[PERSON_1] om saken"', 'dato: 2024-01-02'],
    tellere: { sitert: 1 },
  },
  {
    navn: 'a value that is a bare token, with a comment after it',
    kilde: ['forfatter: Ola Hansen # ringt inn'],
    kopi: ['forfatter: [PERSON_1] # ringt inn'],
    ventet: ['forfatter: !!str "[PERSON_1]" # ringt inn'],
    tellere: { sitert: 1 },
  },
  {
    navn: 'a token in the middle of a value is plain text already',
    kilde: ['title: Møte med Ola Hansen'],
    kopi: ['title: Møte med [PERSON_1]'],
    ventet: ['title: Møte med [PERSON_1]'],
    tellere: {},
  },
  {
    navn: 'a key that starts with a token, and one in a sequence',
    kilde: ['deltakere:', '  Ola Hansen: leder', 'møter:', '  - Kari Nordmann: sekretær'],
    kopi: ['deltakere:', '  [PERSON_1]: leder', 'møter:', '  - [PERSON_2]: sekretær'],
    ventet: ['deltakere:', '  !!str "[PERSON_1]": leder', 'møter:', '  - !!str "[PERSON_2]": sekretær'],
    tellere: { nøkler: 2 },
  },
  {
    navn: 'flow-collection items that now hold a token; the plain words stay',
    kilde: ['tags: [møte, Ola Hansen, referat]', 'roller: {leder: Ola Hansen, Kari: sekretær}'],
    kopi: ['tags: [møte, [PERSON_1], referat]', 'roller: {leder: [PERSON_1], [PERSON_2]: sekretær}'],
    ventet: [
      'tags: [møte, !!str "[PERSON_1]", referat]',
      'roller: {leder: !!str "[PERSON_1]", !!str "[PERSON_2]": sekretær}',
    ],
    tellere: { sitert: 2, nøkler: 1 },
  },
  {
    navn: 'a flow list of plain words the source already had stays byte for byte',
    kilde: ['tags: [møte, referat]', 'title: Ola'],
    kopi: ['tags: [møte, referat]', 'title: [PERSON_1]'],
    ventet: ['tags: [møte, referat]', 'title: !!str "[PERSON_1]"'],
    tellere: { sitert: 1 },
  },
  {
    navn: 'anchors and aliases lose the brackets of their tokens',
    kilde: ['a: &Ola_Hansen x', 'b: *Ola_Hansen', 'c: &Ola_f 15038512363'],
    kopi: ['a: &[PERSON_1] x', 'b: *[PERSON_1]', 'c: &[ORG.NR_1]_f [FØDSELSNUMMER_1]'],
    ventet: ['a: &PERSON_1 x', 'b: *PERSON_1', 'c: &ORG-NR_1_f !!str "[FØDSELSNUMMER_1]"'],
    tellere: { sitert: 1, ankre: 3 },
  },
  {
    navn: 'an anchor with a fødselsnummer token is written with OE, and counts as unreadable only for another character',
    kilde: ['a: &x1 ja', 'b: &x2 nei'],
    kopi: ['a: &[FØDSELSNUMMER_1] ja', 'b: &[E-POST_1]æ nei'],
    ventet: ['a: &FOEDSELSNUMMER_1 ja', 'b: &E-POST_1æ nei'],
    tellere: { ankre: 2, ankreUlest: 1 },
  },
  {
    navn: 'block scalars are never changed, whatever they hold',
    kilde: ['beskrivelse: |', '  Ola Hansen', '  ringte', 'kort: >-', '  Ola'],
    kopi: ['beskrivelse: |', '  [PERSON_1]', '  ringte', 'kort: >-', '  [PERSON_1]'],
    ventet: ['beskrivelse: |', '  [PERSON_1]', '  ringte', 'kort: >-', '  [PERSON_1]'],
    tellere: {},
  },
  {
    navn: 'a multi-line plain value is quoted over all its lines, its comment outside',
    kilde: ['beskrivelse: Ola Hansen ringte', '  om "saken" i går # notat'],
    kopi: ['beskrivelse: [PERSON_1] ringte', '  om "saken" i går # notat'],
    ventet: ['beskrivelse: !!str "[PERSON_1] ringte', '  om \\"saken\\" i går" # notat'],
    tellere: { sitert: 1 },
  },
  {
    navn: 'values whose token started the value in the source already are left alone',
    kilde: ['a: !!str "[PERSON_1] står her"', 'b: [PERSON_1]'],
    kopi: ['a: !!str "[PERSON_1] står her"', 'b: [PERSON_1]'],
    ventet: ['a: !!str "[PERSON_1] står her"', 'b: [PERSON_1]'],
    tellere: {},
  },
  {
    navn: 'a generalisation and an own replacement text are counted as labels',
    kilde: ['sted: Trondheim', 'navn: Ola', 'liste: [Ola, b]'],
    kopi: ['sted: [BY]', 'navn: [KUNDEN] Hansen', 'liste: [[KUNDEN], b]'],
    ventet: ['sted: !!str "[BY]"', 'navn: !!str "[KUNDEN] Hansen"', 'liste: [!!str "[KUNDEN]", b]'],
    tellere: { sitert: 3, avMerke: 3 },
    egne: ['[KUNDEN]'],
  },
  {
    navn: 'a complex key and a tag on the line before the value',
    kilde: ['? Ola Hansen', ': leder', 'b: !!str', '  Kari'],
    kopi: ['? [PERSON_1]', ': leder', 'b: !!str', '  [PERSON_2]'],
    ventet: ['? !!str "[PERSON_1]"', ': leder', 'b: !!str', '  "[PERSON_2]"'],
    tellere: { nøkler: 1, sitert: 1 },
  },
  {
    navn: 'full: own "!!str" tags are written in full, with single quotes where the text reads plain',
    kilde: ['a: !!str Ola', 'b: !!str "Kari"', '!!str Per: x', 'c: Ola'],
    kopi: [
      'a: !!str [PERSON_AB12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456]',
      'b: !!str "[PERSON_GH12CD34EF]"',
      '!!str [PERSON_KM12CD34EF]: x',
      'c: [PERSON_AB12CD34EF]',
    ],
    ventet: [
      "a: !<tag:yaml.org,2002:str> '[PERSON_AB12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456]'",
      'b: !<tag:yaml.org,2002:str> "[PERSON_GH12CD34EF]"',
      "!<tag:yaml.org,2002:str> '[PERSON_KM12CD34EF]': x",
      'c: !!str "[PERSON_AB12CD34EF]"',
    ],
    tellere: { sitert: 2, nøkler: 1, egne: 3 },
    full: true,
  },
];

test('the front matter of a copy: only what replacement broke is mended, and it parses as the source did', () => {
  for (const c of TILFELLER) {
    const kilde = fm(...c.kilde);
    const r = rensYaml(fm(...c.kopi), c.egne ?? [], kilde, c.full ?? false);
    assert.equal(r.tekst, fm(...c.ventet), c.navn);
    assert.deepEqual(tellere(r), c.tellere, c.navn);
    // The mended block reads as YAML, and every changed line keeps its place.
    assert.deepEqual(formAv(parse(r.tekst)), formAv(parse(kilde)), c.navn);
    assert.equal(r.tekst.split('\n').length, fm(...c.kopi).split('\n').length, c.navn);
  }
});

test('line ends of the source are kept, CRLF among them', () => {
  const kopi = '---\r\ntitle: [PERSON_1] ringte\r\n  i går\r\ntags: [a, [PERSON_1]]\r\n---\r\nTekst\r\n';
  const r = rensYaml(kopi, [], kopi.replaceAll('[PERSON_1]', 'Ola'));
  assert.equal(
    r.tekst,
    '---\r\ntitle: !!str "[PERSON_1] ringte\r\n  i går"\r\ntags: [a, !!str "[PERSON_1]"]\r\n---\r\nTekst\r\n',
  );
  assert.deepEqual(tellere(r), { sitert: 2 });
});

test('without front matter, or with one that starts with a list, the text is returned unchanged', () => {
  for (const t of [
    '# Overskrift\n\ntitle: [PERSON_1]\n',
    '---\n- [PERSON_1]\n- b\n---\n',
    '---\n# bare en kommentar\n- [PERSON_1]: x\n---\n',
    '---\ntitle: [PERSON_1]\n', // never closed
  ]) {
    const r = rensYaml(t, [], t);
    assert.equal(r.tekst, t);
    assert.deepEqual(tellere(r), {});
    assert.equal(
      angreYaml(t, () => true),
      t,
    );
  }
});

test('the undo gives back the forms of the source where the codes are known, and leaves the rest', () => {
  const kjent = new Set([
    '[PERSON_AB12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456]',
    '[PERSON_GH12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456]',
    '[FØDSELSNUMMER_QR12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456]',
  ]);
  const A = 'PERSON_AB12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456';
  const G = 'PERSON_GH12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456';
  const F = 'FØDSELSNUMMER_QR12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456';
  const kopi = fm(
    `title: !!str "[${A}] om saken"`,
    `!!str "[${G}]": leder`,
    `egen: !<tag:yaml.org,2002:str> '[${A}]'`,
    `egen2: !<tag:yaml.org,2002:str> "[${G}]"`,
    `tags: [møte, !!str "[${A}]", !<tag:yaml.org,2002:str> '[${G}]']`,
    `a: &FOEDSELSNUMMER_QR12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456 x`,
    `b: *x_${A}`,
    `ukjent: !!str "[PERSON_ZZ12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456]"`,
    `beskrivelse: !!str "[${A}] ringte`,
    `  om \\"saken\\"" # notat`,
    'blokk: |',
    `  !!str "[${A}]"`,
  );
  assert.equal(
    angreYaml(kopi, (t) => kjent.has(t)),
    fm(
      `title: [${A}] om saken`,
      `[${G}]: leder`,
      `egen: !!str [${A}]`,
      `egen2: !!str "[${G}]"`,
      `tags: [møte, [${A}], !!str [${G}]]`,
      `a: &[${F}] x`,
      `b: *x_[${A}]`,
      `ukjent: !!str "[PERSON_ZZ12CD34EF-ABCDEFGHJKMNPQRSTVWXYZ0123456]"`,
      `beskrivelse: [${A}] ringte`,
      `  om "saken" # notat`,
      'blokk: |',
      `  !!str "[${A}]"`,
    ),
  );
});

test('a Markdown copy through the copy writer: its front matter reads as the source did, and the reversal gives the source back byte for byte', async () => {
  // Anchor names and own tags come back only from full codes: "kort" keeps the bare short label
  // in an anchor, and an own «!!str» is not told apart from one the copy writer added.
  const bareFull = [
    'sammendrag: !!str Kari Nordmann',
    'omtale: Kari Nordmann ringte',
    '  om saken # kort',
    'kontaktperson: &kari.nordmann@eksempel.no Kari Nordmann',
    'kopi til: *kari.nordmann@eksempel.no',
  ];
  const kildeFor = (medAnkre: boolean) =>
    [
      '---',
      'title: Kari Nordmann om saken',
      'kontakt: kari.nordmann@eksempel.no # e-post',
      ...(medAnkre ? bareFull : []),
      'tags: [møte, Kari Nordmann, referat]',
      `fnr: ${FNR}`,
      'beskrivelse: |',
      '  Kari Nordmann ringte.',
      '---',
      '',
      '# Notat',
      '',
      `Samtale med Kari Nordmann (${FNR}).`,
      '',
    ].join('\n');
  for (const kodeform of ['full', 'kort', 'lapp'] as const) {
    const kilde = kildeFor(kodeform === 'full');
    const b = await testbakside();
    const { lesing, funn } = lesingAv('/h/Saker', [{ relative: 'notat.md', text: kilde }]);
    const res = await skrivKopier(skriververden, lesing, { funn, kodeform });
    const kopi = b.tekst('/h/Saker-klar/notat.md')!;
    for (const v of ['Kari Nordmann', FNR, 'kari.nordmann@eksempel.no'])
      assert.ok(!kopi.includes(v), `${kodeform}: ${v}`);
    assert.deepEqual(formAv(parse(kopi)), formAv(parse(kilde)), kodeform);
    assert.match(kopi, /^title: !!str "\[/mu, kodeform);
    assert.ok(
      res.notater.some((n) => n.startsWith('notat.md — toppfeltet: ')),
      kodeform,
    );
    if (kodeform === 'full') {
      assert.match(kopi, /^kopi til: \*E-POST_[0-9A-Z]+-[0-9A-Z]+$/mu);
      assert.match(kopi, /^sammendrag: !<tag:yaml\.org,2002:str> '\[PERSON_/mu);
      assert.ok(res.notater.some((n) => n.includes('din egen «!!str» foran en kode er skrevet fullt ut')));
      assert.ok(
        res.notater.includes(
          'notat.md — toppfeltet: 2 ankernavn (& og *) hadde en kode i seg. Koden står uten hakeparenteser der, så YAML kan lese navnet. «Gjør om» setter hakeparentesene tilbake.',
        ),
      );
    }
    if (kodeform === 'lapp') {
      assert.match(kopi, /^title: !!str "\[Person 1\] om saken"$/mu);
      continue;
    }
    const r = await tilbakeførFil('md', new TextEncoder().encode(kopi), [b.nøkkel]);
    assert.equal(new TextDecoder().decode(r.bytes), kilde, kodeform);
  }
});
