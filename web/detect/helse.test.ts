import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import { erHelseuttrykk, helsetett } from './helse';
import type { Funn } from './kategorier';

const funn = (tekst: string): string[] => finnFunn(tekst, 't').map((f) => `${f.type}:${f.text}${f.medPerson ? '*' : ''}`);

/** A note's health findings: each one that must be there, and no word that must stay. */
function helseIKopien(notat: string, funnet: readonly string[], blir: readonly string[]): string[] {
  const alle = finnFunn(notat, 't').filter((f) => f.type === 'health');
  const tekster = alle.map((f) => f.text);
  for (const t of funnet) assert.ok(tekster.includes(t), `${t}: ${tekster.join(' | ')}`);
  const fjernet = new Set(alle.flatMap((f) => notat.slice(f.start, f.end).split(/[^\p{L}]+/u)));
  for (const ord of blir) assert.ok(!fjernet.has(ord), `${ord}: ${tekster.join(' | ')}`);
  return tekster;
}

test('health statements about a person are found with the person', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Ola er syk.', ['person:Ola', 'health:syk*']],
    // The subject of an absence mail, a name that is no listed first name opening a sentence, a possessive.
    ['Emne: Fravær for Ola - syke', ['person:Ola', 'health:syke*']],
    ['Aisha er syk i dag.', ['person:Aisha', 'health:syk*']],
    ['Olas astma er verre.', ['person:Ola', 'health:astma']],
    ['Diabetes er en sykdom.', []],
    ['Kari: nøtter', ['person:Kari', 'health:nøtter*']],
    ['Kari Nordmann har vondt. Hun har hatt mareritt og kvalme.', ['person:Kari Nordmann', 'health:mareritt', 'health:kvalme']],
    ['Hun har diabetes type 2', ['health:diabetes type 2']],
    ['Fagforening: Fagforbundet\nNavn: Kari Hansen', ['health:Fagforbundet*', 'person:Kari Hansen']],
    ['Pasienten Kari Hansen ble innlagt.\nDiagnose:\nF32.1 Depressiv episode\nJ45 Astma\n\nPlan: kontroll',
      ['person:Kari Hansen', 'health:F32.1 Depressiv episode', 'health:J45 Astma']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(funn(tekst), ventet, tekst);
});

test('terms without a person, and policy texts, stay', () => {
  for (const tekst of ['Rutine ved mistanke om overgrep.', 'Møtet handlet om mareritt i film.', 'Kari Hansen leser rutinen: ved mistanke om overgrep skal det meldes.']) {
    assert.deepEqual(funn(tekst).filter((f) => f.startsWith('health')), [], tekst);
  }
});

test('national numbers with wrong check digits beside a person, and DUF numbers where the text names DUF', () => {
  assert.deepEqual(funn('Kari Hansen, 150385 23463'), ['person:Kari Hansen', 'fnr:150385 23463']);
  assert.deepEqual(funn('Kunde 150385 23463'), []);
  assert.deepEqual(funn('DUF 2015 123456 78 gjelder søknaden').filter((f) => f.startsWith('idnr')), ['idnr:2015 123456 78']);
  assert.deepEqual(funn('Referanse 2015 123456 78 gjelder søknaden').filter((f) => f.startsWith('idnr')), []);
});

test('health cells of a table belong to the person of their row; a diagnosis column of a statistics table stays', () => {
  const helse = (tekst: string): string[] => funn(tekst).filter((f) => f.startsWith('health'));
  const tilfeller: Array<[string, string[]]> = [
    ['Navn;Diagnose;Fagforening\nKari Hansen;Astma;Fagforbundet\n', ['health:Astma', 'health:Fagforbundet']],
    ['Navn;Siste prøve\nKari Hansen;Positiv\n', ['health:Positiv*']],
    ['Kommune;Diagnose;Antall\nOslo;Astma;120\nBergen;Diabetes;80\n', []],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(helse(tekst), ventet, tekst);
});

test('a number in a table row with a person in another cell is a national number', () => {
  const tekst = 'Kari Hansen\n3B\n15058512180';
  const celler = [{ start: 0, end: 11 }, { start: 12, end: 14 }, { start: 15, end: 26 }];
  assert.deepEqual(finnFunn(tekst, 't', celler, [celler]).map((f) => `${f.type}:${f.text}`), ['person:Kari Hansen', 'fnr:15058512180']);
  assert.deepEqual(finnFunn(tekst, 't', celler).map((f) => f.type), ['person']);
});

test('in a health-dense note measurements with their unit and a code with its words are health', () => {
  const tekst =
    'Kari Hansen. Hypertensjon. Astma. Kols. Migrene.\nKreatinin 95 µmol/l. Kolesterol 6,2 mmol/l.\nE11 Diabetes mellitus type 2\nDepresjon.';
  const f = funn(tekst);
  for (const v of ['health:Kreatinin 95 µmol/l', 'health:Kolesterol 6,2 mmol/l', 'health:E11 Diabetes mellitus type 2'])
    assert.ok(f.some((x) => x.startsWith(v)), `${v}: ${f.join(' | ')}`);
});

test('the whole-term test and health density', () => {
  assert.ok(erHelseuttrykk(' diabetes ') && erHelseuttrykk('vekt 150 kg') && !erHelseuttrykk('vekt 151 kg') && !erHelseuttrykk('diabetes og sånn'));
  const tekst = 'Kari har astma. Hun har angst. Hun har migrene. Hun har eksem.';
  assert.ok(helsetett(finnFunn(tekst, 't'), tekst));
  // Membership words are whole words: "partiell", "samme" and "medlemmer" of no union say nothing of one.
  const helse = (ord: string[]): Funn[] => ord.map((t, i) => ({ id: String(i), fileId: 't', type: 'health', text: t, start: i * 10, end: i * 10 + t.length, confidence: 0.7, source: 'regel', entityKey: t }) as Funn);
  assert.ok(helsetett(helse(['partiell ruptur', 'samme smerter', 'stiv nakke', 'redusert kraft']), 'ord '.repeat(40)));
  assert.ok(!helsetett(helse(['medlem i Fagforbundet', 'partiet', 'er same', 'stiv nakke']), 'ord '.repeat(40)));
});

test('in a health-dense note a health statement widens to itself, its framing stays, and a code before a finding joins it', () => {
  const notat = [
    'Pasient: Kari Hansen',
    'Hun har astma og angst. Hun bruker ca. 2 mg. daglig mot angst og migrene.',
    'Moren har eksem, jf. tidligere notat om diabetes hos familien.',
    'Vurdering: kvalme og hodepine etter hoftebrudd i fjor',
    'Kontaktårsak: Kontroll av migrene.',
    'Hun virker blek og urolig med sterke smerter i brystet.',
  ].join('\n');
  const alle = finnFunn(notat, 't');
  // Who it is about, the verbs of having and using, time, dose and the field label are no
  // part of the statement: only the clause that says more than its health words widens.
  assert.deepEqual(alle.filter((f) => f.overTreff).map((f) => f.text), ['urolig med sterke smerter i brystet']);
  assert.ok(alle.some((f) => f.text === 'smerter i brystet' && !f.overTreff), 'the first finding stays beside the statement');
  const fjernet = new Set(alle.flatMap((f) => notat.slice(f.start, f.end).split(/[^\p{L}]+/u)));
  for (const ord of ['Hun', 'har', 'bruker', 'daglig', 'Moren', 'notat', 'familien', 'Kontaktårsak', 'Kontroll', 'fjor', 'blek']) assert.ok(!fjernet.has(ord), ord);
  // Months, weekdays, the referral and the next appointment are framing as well.
  const henvist = 'Pasient: Kari Hansen\nKvalm og svimmel. Hodepine.\nHenvist fra fastlege for smerter i brystet etter fall på isen i november.\nSykmeldt til ny vurdering.';
  const ord = new Set(finnFunn(henvist, 't').flatMap((f) => henvist.slice(f.start, f.end).split(/[^\p{L}]+/u)));
  for (const o of ['Henvist', 'fastlege', 'november', 'ny', 'vurdering']) assert.ok(!ord.has(o), o);
  // A sparse text is not health-dense: nothing widens.
  const tynn = `Kari Hansen har astma. ${'Vi snakket om været og om turen til fjells i helgen. '.repeat(8)}`;
  assert.deepEqual(finnFunn(tynn, 't').filter((f) => f.overTreff), []);
  for (const [tekst, ventet] of [['Kari Hansen har F32 depresjon.', 'health:F32 depresjon'], ['Kari Hansen har XF32 depresjon.', 'health:depresjon']]) {
    assert.deepEqual(funn(tekst).slice(-1), [ventet], tekst);
  }
});

test('a dense note\'s statement runs on over a clause without a subject of its own, not over a title; degree, negation and a dose belong to it, and a compound of a health word is one', () => {
  const notat = [
    'Poliklinisk notat, psykisk helsevern',
    'Pasient: Kari Hansen',
    'Anamnese: Nattlige smerter i skulderen, klarer ikke å løfte armen. Hun har astma, og hun har angst.',
    'Kvalm og svimmel. Slått hodet, ikke bevisstløs.',
    'MR: Fullruptur av supraspinatussenen.',
    'Vurdering: Moderat depresjon.',
    'Tiltak: Paracet 1 g ved behov. Tørrhoste om natta.',
  ].join('\n');
  const alle = finnFunn(notat, 't').filter((f) => f.type === 'health');
  const tekster = alle.map((f) => f.text);
  for (const t of ['Nattlige smerter i skulderen, klarer ikke å løfte armen', 'MR: Fullruptur av supraspinatussenen', 'Moderat depresjon', 'Paracet 1 g', 'Tørrhoste']) assert.ok(tekster.includes(t), `${t}: ${tekster.join(' | ')}`);
  assert.ok(alle.some((f) => notat.slice(f.start, f.end).includes('ikke bevisstløs')), tekster.join(' | '));
  const fjernet = new Set(alle.flatMap((f) => notat.slice(f.start, f.end).split(/[^\p{L}]+/u)));
  for (const ord of ['notat', 'helsevern', 'Anamnese', 'Hun', 'hun']) assert.ok(!fjernet.has(ord), ord);
});

test('health words about nobody stay; joining words beside health words are no part of the finding', () => {
  const helse = (t: string): string[] => finnFunn(t, 'n').filter((f) => f.type === 'health').map((f) => f.text);
  for (const t of [
    'Regjeringen vil bruke mer penger på kreft og blodprøver.',
    'Abortsaken skaper debatt på Stortinget. Kreft er den vanligste dødsårsaken i landet.',
    'Sjukehuset treng fleire legar, og kreftomsorga må styrkjast.\n\nRapporten kom i går.',
  ])
    assert.deepEqual(helse(t), [], t);
  assert.deepEqual(helse('Kari Hansen bruker insulin og har diabetes.').filter((h) => h.includes(' ')), []);
  assert.ok(helse('Kari Hansen har brystkreft og starter cellegift.').includes('brystkreft'));
});

test('a health term in a table row with a person is the person\'s, and carries the text of its cell around it', () => {
  const tekst = 'Kari Hansen\tKontrollert, har mareritt om natta\nRutine\tVed mistanke om overgrep skal det meldes\n';
  const celle = (t: string): { start: number; end: number } => ({ start: tekst.indexOf(t), end: tekst.indexOf(t) + t.length });
  const rader = [
    [celle('Kari Hansen'), celle('Kontrollert, har mareritt om natta')],
    [celle('Rutine'), celle('Ved mistanke om overgrep skal det meldes')],
  ];
  const helse = finnFunn(tekst, 'r', rader.flat(), rader).filter((f) => f.type === 'health');
  assert.deepEqual(helse.map((f) => [f.text, f.medPerson, f.iRad, f.celle]), [['mareritt', true, true, ['Kontrollert, har ', ' om natta']]]);
});

test('in a dense clinical note the statements under an observation label are health data, round the record\'s other findings', () => {
  const notat = [
    'Legevaktsnotat',
    'Pasient: Kari Hansen, 12.03.1980',
    'Kvalm og svimmel etter fall. Slått hodet.',
    'Klinisk undersøkelse: Våken og orientert. Pupiller like.',
    'Lite ømhet over nakken.',
    'Status 14.05.2024: Stabil sirkulasjon',
    'Vurdering: kvalme og hodepine i fjor.',
    'Plan: Ny kontroll om en uke.',
    '',
    'Funn:',
    '- ingen',
  ].join('\n');
  const alle = finnFunn(notat, 't');
  const helse = alle.filter((f) => f.type === 'health' && f.overTreff).map((f) => f.text);
  assert.deepEqual(helse, ['Våken og orientert', 'Pupiller like', 'Lite ømhet over nakken', 'Stabil sirkulasjon']);
  assert.ok(alle.some((f) => f.type === 'date' && f.text === '14.05.2024'), 'the date in the label stays a date');
  const fjernet = new Set(alle.flatMap((f) => notat.slice(f.start, f.end).split(/[^\p{L}]+/u)));
  for (const ord of ['Plan', 'Ny', 'kontroll', 'uke', 'fjor', 'Vurdering', 'Status', 'ingen']) assert.ok(!fjernet.has(ord), ord);
  // An examination system by system goes on under its label, the system's label cut.
  const us = finnFunn('Pasient: Kari Hansen\nKvalm og svimmel. Hodepine.\nObjektivt: Afebril.\nHjerte: Regelmessig rytme, ingen bilyder.\nPlan: Ny time.', 't');
  assert.ok(us.some((f) => f.type === 'health' && f.text === 'Regelmessig rytme, ingen bilyder'), us.map((f) => f.text).join(' | '));
  assert.ok(erHelseuttrykk('afebril') && erHelseuttrykk('urinveisinfeksjon') && erHelseuttrykk('kognitiv svikt') && !erHelseuttrykk('hånddesinfeksjon'));
  // Without a person or outside a dense note the label says nothing.
  assert.deepEqual(finnFunn('Status: Prosjektet er i rute. Funn: Rapporten er levert.', 't').filter((f) => f.type === 'health'), []);
});

test('in a health note, what the person cannot do and a symptom are health, and so is the value under a sick-leave label; the label, the form\'s title word, a plan\'s condition and a part that says where or when are not', () => {
  const notat = [
    'Legeerklæring ved sykdom',
    'Pasient: Kari Hansen',
    'Hun har astma og migrene. Hun har hatt hevelse i venstre kne. Kan ikke løfte over 10 kg og tåler ikke å stå lenge.',
    'Anfallene kommer uten varsel, oftest om morgenen på bussen, med hjertebank og svimmelhet.',
    'Sykmeldt:',
    '50 % fra 1. mars.',
    'Ny time ved forverring. Kontakt legevakt ved feber over 39.',
    'Faste medisiner:',
    'Ventoline ved behov',
    '',
    'Hun ønsker ikke medisiner.',
    'Resept på Penicillin 1 g x 3.',
  ].join('\n');
  const alle = finnFunn(notat, 't').filter((f) => f.type === 'health');
  const tekster = alle.map((f) => f.text);
  for (const t of ['Kan ikke løfte over 10 kg', 'tåler ikke å stå lenge', 'hevelse i venstre kne', 'hjertebank', '50 %', 'Penicillin 1 g x 3']) assert.ok(tekster.includes(t), `${t}: ${tekster.join(' | ')}`);
  const fjernet = new Set(alle.flatMap((f) => notat.slice(f.start, f.end).split(/[^\p{L}]+/u)));
  for (const ord of ['Legeerklæring', 'Sykmeldt', 'forverring', 'oftest', 'morgenen', 'bussen', 'fra', 'mars', 'Faste', 'ønsker', 'Resept', 'feber', 'legevakt']) assert.ok(!fjernet.has(ord), `${ord}: ${tekster.join(' | ')}`);
  // The negation of the verb is no part of the medicine.
  assert.ok(tekster.includes('medisiner') && !tekster.some((t) => t.startsWith('ikke medisiner')), tekster.join(' | '));
});

test('everyday words that are health words in a health note stay in a sentence about a person elsewhere', () => {
  for (const t of [
    'Trond Giske gruer seg til landsmøtet.',
    'Erna Solberg var sliten etter valgkampen, men fornøyd.',
    'Jonas Gahr Støre klarer ikke å løfte partiet på målingene.',
    'Ap fikk et fall på målingene, sier Marit Arnstad.',
    'Hun har en fantastisk utstråling, sier Kari Nordmann om kollegaen.',
    // The words of the body-part statements in their everyday senses, and such a statement said of nobody.
    'Per Hansen er det svake leddet i laget.',
    'Kari Nordmann rakte ut en varm hånd til de nye.',
    '– Jeg har en god følelse i magen, sier Erna Solberg.',
    'Jonas Gahr Støre sa at regjeringen holder en stram linje i saken.',
    'Ola Nordmann har parkeringsproblemer ved kontoret.',
    'Kari Hansen skrev en kronikk om arbeidsmiljø.\n\nStive og vonde skuldre er vanlig blant kontorarbeidere, og belastningsplager i nakke og skuldre koster mye.',
    // What a person does or avoids is health only in a note about health.
    'Kari Nordmann sluttet å spille fotball i fjor.',
    'Erna Solberg unngår journalistene etter møtet.',
    'Jonas Gahr Støre holder seg hjemme i påsken, og statsbudsjettet ble verre enn ventet.',
  ])
    assert.deepEqual(finnFunn(t, 'n').filter((f) => f.type === 'health').map((f) => f.text), [], t);
});

test('symptoms, findings and aids are health words about the person of their sentence, in Bokmål and Nynorsk', () => {
  const tilfeller: Array<[string, string]> = [
    ['Bebuar: Olav Haugland\nHo har vont i magen og hovne bein.', 'vont i magen'],
    ['Bebuar: Olav Haugland\nHan går med rullator etter fallet.', 'rullator'],
    ['Pasient: Kari Hansen\nHun har hjertebank og utstråling ned i venstre arm.', 'utstråling ned i venstre arm'],
    ['Pasient: Kari Hansen\nHun er nedstemt og har lite matlyst.', 'lite matlyst'],
    // A symptom and a body part in either order, a compound of trouble and an examination's
    // finding with its place are one statement.
    ['Kari Hansen har stive og vonde skuldre.', 'stive og vonde skuldre'],
    ['Kari Hansen har vondt i høyre kne.', 'vondt i høyre kne'],
    ['Ola Nordmann kjenner at knærne er hovne og ømme.', 'knærne er hovne og ømme'],
    ['Ola Nordmann har ømme sener over begge hælene.', 'ømme sener over begge hælene'],
    ['Kari Hansen søkte lege for belastningsplager i nakke og skuldre.', 'belastningsplager i nakke og skuldre'],
    ['Per Olsen har hatt ryggsmerter fra korsryggen.', 'ryggsmerter fra korsryggen'],
    ['Hos Per Olsen er det redusert bevegelighet i nakken.', 'redusert bevegelighet i nakken'],
    ['Kari Hansen har normal kraft i armene og god rørsle i kneet.', 'normal kraft i armene'],
    ['Kari Hansen har normal kraft i armene og god rørsle i kneet.', 'god rørsle i kneet'],
    ['Ho Marte Vik har sårt og hovent kne etter fallet.', 'sårt og hovent kne'],
    ['Marte Vik har nedsett kraft i venstre hand.', 'nedsett kraft i venstre hand'],
    ['Marte Vik fortel at leggane er stive om morgonen.', 'leggane er stive'],
    ['Ola Hansen har hatt nummenhet i stortåen og hevelse over venstre ankel.', 'nummenhet i stortåen'],
    ['Ola Hansen har hatt nummenhet i stortåen og hevelse over venstre ankel.', 'hevelse over venstre ankel'],
    ['Marte Vik fekk blåmerke på høgre lår.', 'blåmerke på høgre lår'],
    // A body part and what it does.
    ['Ola Hansen sier at kneet låser seg i trapper.', 'kneet låser seg'],
    ['Marte Vik fortel at hovudet dunkar mykje om kvelden.', 'hovudet dunkar mykje'],
    ['Kari Hansen merker at venstre arm sovner om natten.', 'venstre arm sovner'],
  ];
  for (const [tekst, ventet] of tilfeller) {
    const helse = finnFunn(tekst, 't').filter((f) => f.type === 'health').map((f) => f.text);
    assert.ok(helse.includes(ventet), `${ventet}: ${helse.join(' | ')}`);
  }
});

test('the sentences of a record without a subject of their own are about the person under its label', () => {
  const helse = (t: string): string[] => finnFunn(t, 'j').filter((f) => f.type === 'health').map((f) => f.text);
  assert.deepEqual(helse('Pasient: Nora Lie\nKommer til kontroll.\nKaries på 36 og 37.'), ['Karies på 36 og 37']);
  assert.deepEqual(helse('Nora Lie kom til kontroll.\nKaries på 36 og 37 er vanlig i den alderen.'), []);
});

test('a note is health-dense by its statements of the body, and then its sentences without a person are health data; a sentence is not widened over a later mention of the person', () => {
  const tekst = [
    'Konsultasjon hos fysioterapeut',
    'Pasient: Lise Berg',
    '',
    'Lise forteller om verkende knær etter fotballkamper.',
    'Undersøkelse: Lett hevelse over kneskålen. Nedsatt kraft i lårmuskelen. Ømme sener på innsiden av kneet.',
    'Vurdering: Kneplager ved belastning.',
  ].join('\n');
  const f = finnFunn(tekst, 'd');
  const helse = f.filter((x) => x.type === 'health').map((x) => x.text);
  for (const v of ['Lett hevelse over kneskålen', 'Nedsatt kraft i lårmuskelen', 'Kneplager']) assert.ok(helse.some((h) => h.startsWith(v)), `${v}: ${helse.join(' | ')}`);
  assert.ok(!f.some((x) => x.type === 'health' && x.text.includes('Lise')), helse.join(' | '));
});

test('a dense note\'s statement starts at its first health word and ends with what says more of the condition: who reports, to whom, the request and the cause stay', () => {
  const notat = [
    'Legevaktjournal',
    'Pasient: Per Olsen',
    'Beskjed fra sentralen: mann med magesmerter siden i går.',
    'Jeg henviser denne mannen for vurdering av smerter i venstre skulder.',
    'Han har stive og vonde knær etter lange vakter på lageret. Han har hatt feber opp mot 39 og trykkende smerter midt i brystet ved anstrengelse.',
    'Han greier ikke å gå i trapper uten hjelp fra naboen. Blodprøver sendt til fastlegen i dag.',
    'Han kan ikke løfte mer enn fem kilo. Han har sittet i fengsel for narkotikasalg.',
    'Han har verkende smerter i magen med utstråling til ryggen. De siste ukene har han hatt stikkende hodepine.',
    'Han har hatt murrende smerter i korsryggen nede til høyre etter middagen.',
  ].join('\n');
  const tekster = helseIKopien(
    notat,
    ['magesmerter', 'smerter i venstre skulder', 'stive og vonde knær', 'feber opp mot 39', 'trykkende smerter midt i brystet ved anstrengelse', 'greier ikke å gå i trapper', 'kan ikke løfte mer enn fem kilo', 'murrende smerter i korsryggen nede til høyre'],
    ['Beskjed', 'sentralen', 'mann', 'med', 'Jeg', 'henviser', 'denne', 'mannen', 'vakter', 'lageret', 'naboen', 'sendt', 'fastlegen', 'ukene', 'middagen'],
  );
  // What a phrase says of the matter itself stays with it: the offence of a sentence served.
  assert.ok(tekster.some((t) => t.endsWith('i fengsel for narkotikasalg')), tekster.join(' | '));
});

test('in a health note short statements of a symptom, a course and what the person does are health, in Bokmål and Nynorsk', () => {
  const grunn = 'Pasient: Per Olsen\nHan har astma og migrene. Han er kvalm, svimmel og har hodepine. Han bruker Ventoline.\n';
  const tilfeller: Array<[string, string]> = [
    ['Han hostet mye i natt.', 'hostet mye'],
    ['Han svetter kraftig om natta.', 'svetter kraftig'],
    ['Han blør fra nesen etter fallet.', 'blør fra nesen'],
    ['Han haltar på venstre fot.', 'haltar'],
    ['Han puster tungt i trapper.', 'puster tungt'],
    ['Han er lett overvektig.', 'lett overvektig'],
    ['De ble mye verre etter jul.', 'mye verre'],
    ['Smertene er verre om natta.', 'Smertene er verre'],
    ['Kvalmen har gitt seg, og hevelsen har gått tilbake.', 'Kvalmen har gitt seg'],
    ['Kvalmen har gitt seg, og hevelsen har gått tilbake.', 'hevelsen har gått tilbake'],
    ['Røntgen: Degenerative forandringer, ikke brudd.', 'Røntgen: Degenerative forandringer, ikke brudd'],
    ['Han har slutta å gå på trening og held seg mest heime.', 'slutta å gå på trening'],
    ['Han har slutta å gå på trening og held seg mest heime.', 'held seg mest heime'],
    ['Han unngår butikker og kollektivtrafikk i rushtida.', 'unngår butikker og kollektivtrafikk i rushtida'],
    ['Han unngår å gå ut etter mørkets frembrudd.', 'unngår å gå ut'],
    ['Han isolerer seg og går ikke ut.', 'isolerer seg'],
    ['Han isolerer seg og går ikke ut.', 'går ikke ut'],
  ];
  for (const [setning, ventet] of tilfeller) {
    const notat = grunn + setning;
    const helse = finnFunn(notat, 't').filter((f) => f.type === 'health').map((f) => f.text);
    assert.ok(helse.includes(ventet), `${ventet}: ${helse.join(' | ')}`);
    // The verb of being before a course, and what follows a degree, stay.
    for (const ord of ['De', 'ble', 'natt', 'jul']) if (setning.includes(` ${ord} `) || setning.startsWith(`${ord} `)) assert.ok(!helse.some((h) => new RegExp(`(?<![\\p{L}])${ord}(?![\\p{L}])`, 'u').test(h)), `${ord}: ${helse.join(' | ')}`);
  }
});

test('a form named by a sick-leave word keeps its name; the same word said of the person is health', () => {
  const notat = 'Legeerklæring ved arbeidsuførhet\nPasient: Kari Hansen\nHun har astma, migrene og angst. Hun er kvalm og har hodepine. Hun er arbeidsufør etter skaden.';
  const helse = finnFunn(notat, 't').filter((f) => f.type === 'health');
  assert.ok(!helse.some((f) => f.start < notat.indexOf('\n')), helse.map((f) => f.text).join(' | '));
  assert.ok(helse.some((f) => f.text.startsWith('arbeidsufør') && f.start > notat.indexOf('Hun er arbeidsufør')), helse.map((f) => f.text).join(' | '));
});

test('a dense note\'s sentence of three words and a place is a statement where it opens the sentence, not where a verb of the note leads to a term', () => {
  const notat = [
    'Pasient: Kari Hansen',
    'Hun har artrose i hofta og vonde knær. Hun er kvalm og svimmel og har hodepine.',
    'Går uten krykker innendørs. Gjekk med rullator til badet.',
    'Pasienten ble innlagt med brystsmerter og kvalme. Hun har vore nedfor i sommar.',
  ].join('\n');
  helseIKopien(notat, ['Går uten krykker', 'Gjekk med rullator'], ['innendørs', 'badet', 'innlagt', 'sommar']);
});

test('the mouth, the teeth and the jaw are places of a symptom about the person, in Bokmål and Nynorsk; "tunge" as "heavy" is none', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Kari Hansen har hevelse i tannkjøttet.', ['hevelse i tannkjøttet']],
    ['Kari Hansen har smerter i underkjeven og ømhet over jekslene.', ['smerter i underkjeven', 'ømhet over jekslene']],
    ['Kari Hansen har sår på tunga.', ['sår på tunga']],
    ['Kari Hansen seier at kjeveleddet låser seg.', ['kjeveleddet låser seg']],
    ['Tannkjøtet er raudt og hovent, seier Kari Hansen.', ['Tannkjøtet er raudt og hovent']],
    ['Kari Hansen har tannkjøttsplager.', ['tannkjøttsplager']],
    ['Kari Hansen har smerter ved tunge løft.', ['smerter']],
  ];
  for (const [tekst, ventet] of tilfeller)
    assert.deepEqual(
      finnFunn(tekst, 't')
        .filter((f) => f.type === 'health')
        .map((f) => f.text),
      ventet,
      tekst,
    );
});

test('a dental treatment by its tooth, a vaccine by its disease, and in a health note waking, crying and a child\'s length are health; a form\'s filling and a label stay', () => {
  const grunn = 'Pasient: Per Olsen\nHan har astma og eksem. Han er kvalm, svimmel og har hodepine. Han bruker Ventoline.\n';
  const tilfeller: Array<[string, string[], string[]]> = [
    ['Fylling i 37 i dag. Ny time for rotfylling av 36.', ['Fylling i 37', 'rotfylling av 36'], ['dag', 'time']],
    ['Vaksine: Rotavirus og pneumokokk gitt i dag.', ['Rotavirus', 'pneumokokk'], ['Vaksine', 'gitt']],
    ['Han er vaksinert mot kikhoste.', ['vaksinert mot kikhoste'], []],
    ['Han vaknar fleire gonger og grin mykje.', ['vaknar fleire gonger', 'grin mykje'], []],
    ['Han søv urotleg om natta.', ['søv urotleg'], ['natta']],
    ['Han er 67 cm lang og følgjer kurva si.', ['67 cm lang'], ['kurva']],
    ['Huda er tørr og raud.', ['Huda er tørr og raud'], []],
    ['Han hjelper til med fylling av skjemaet.', [], ['fylling', 'skjemaet']],
  ];
  for (const [setning, funnet, blir] of tilfeller) helseIKopien(grunn + setning, funnet, blir);
});
