// Names in running news text (Bokmål and Nynorsk) and in name fields: the annotated texts in
// data/nyheter hold foreign and rare names, Nynorsk forms and a surname in its own field or
// column; recall is counted in name words, and at most 1 % of the other capitalised words
// (sentence starts, places, institutions, titles) may be taken for a name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { finnFunn } from './pipeline';
import { lesNotater } from './testnotater';
import { målNavn } from './nyhetsmaal';

const personer = (t: string): string[] => finnFunn(t, 'n').filter((f) => f.type === 'person').map((f) => f.text);

test('names in annotated news texts and name fields are found, ordinary capitalised words stay', (t) => {
  const m = målNavn(lesNotater(join(process.cwd(), 'detect', 'data', 'nyheter')));
  const feil = [...m.savnet.map((s) => `missed ${s}`), ...m.tatte.map((s) => `taken ${s}`)].join(', ');
  t.diagnostic(`person recall ${m.funnet}/${m.navn}, capitalised words taken ${m.tatt}/${m.store}: ${feil}`);
  assert.ok(m.funnet / m.navn >= 0.95, feil);
  assert.ok(m.tatt / m.store <= 0.01, feil);
});

test('names by their context: Nynorsk family words and titles, foreign names beside a verb of saying or an age', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Dottera Ingrid ringde i går.', ['Ingrid']],
    ['Systera Kari og mora Sigrid kom òg.', ['Kari', 'Sigrid']],
    ['Ordføraren Kjetil Aasen seier at saka er viktig.', ['Kjetil Aasen']],
    ['Sjukepleiaren Kjetil Aasen var på vakt.', ['Kjetil Aasen']],
    ['Politiet opplyser at Zlatan Hodžić (34) er sikta.', ['Zlatan Hodžić']],
    ['– Dette er feil, seier Mehmet Yıldırım til avisa.', ['Mehmet Yıldırım']],
    ['Naboen Agnieszka Wróblewska sier hun hørte glass knuse.', ['Agnieszka Wróblewska']],
    // A compound occupation before the name is the title, not part of the name.
    ['Fotballtreneren Åge Hareide har vært syk, og skuespilleren Kristoffer Joner kom.', ['Åge Hareide', 'Kristoffer Joner']],
    // Organisations speak too, and a name in a compound names a thing.
    ['– Vi følger med, sier Statens Vegvesen.', []],
    ['Equinor Energy skriver at Johan Sverdrup-feltet produserer godt.', []],
    ['Ifølge Dagens Næringsliv steg renten.', []],
    // A surname before a Nynorsk institution word names the institution.
    ['Referat frå foreldremøte, Hauge skule', []],
    ['Elevane ved Hauge skule og Nesse kyrkje var med.', []],
    ['Eleven går på Nordby ungdomsskole, og Kari Hansen jobber ved Haukeland universitetssykehus.', ['Kari Hansen']],
    ['Barna går i Solberg barnehage, og møtet var i Hauge samfunnshus.', []],
    // Nynorsk occupations and a neighbour before the name are no part of it.
    ['Kyrkjetenaren Åse Lien har ringt med klokkene, og naboen Tor Gulbrandsen ringte politiet.', ['Åse Lien', 'Tor Gulbrandsen']],
    ['Politimeisteren Ole Sæverud seier nei.', ['Ole Sæverud']],
    ['Brannmeister Øyvind Tangen og advokatfullmektig Hanna Osland kom. Ivar B. Prestbakmo var der.', ['Øyvind Tangen', 'Hanna Osland', 'Ivar B. Prestbakmo']],
    // A surname that is a word or a place, alone: after a preposition of place, before a place
    // word or inside a two-word proper name it is the place or the firm.
    ['Skulen i Dal er stengd, og Dale sentrum får ny veg.', []],
    ['Ferja går frå Hella klokka sju, og bussen kom frå Øystese.', []],
    ['Direktøren i Fjord Line seier at rutene går, og bonden på Bakke gård fekk erstatning.', []],
    // The same surnames with a verb of saying or a cleft are the speaker.
    ['– Eg er glad, seier Tveit til NRK.', ['Tveit']],
    ['Det var Haugen som avgjorde kampen.', ['Haugen']],
    ['Sørensen sier at laget må trene mer.', ['Sørensen']],
    ['Kampens beste var Bakke, som scoret to mål.', ['Bakke']],
    ['– Vi var for dårlige, innrømmet Strand. Tveit fortalde at ho var redd.', ['Strand', 'Tveit']],
    // Names no list knows after a title, or opening a sentence before what a person does;
    // firms and teams in the same places stay.
    ['Presidenten Emmanuel Macron møtte Kongen.', ['Emmanuel Macron']],
    ['Sjefen møtte generalsekretær Khalid bin Walid i går.', ['Khalid bin Walid']],
    ['Abdel-Karim Haddad bor på Voss. Zbigniew Pęczak har flyttet til Bergen.', ['Abdel-Karim Haddad', 'Zbigniew Pęczak']],
    ['Coop Extra har åpnet en ny butikk, og Manchester City vant ligaen.', []],
    ['Juventus Turin har fått poengtrekk. Bayern München slo Dortmund. Cermaq Norway har fått bot.', []],
    ['Norwegian Air har kansellert flere ruter. Aker Solutions sier at ordrene øker.', []],
    // A first name after a royal title is left as it stands, a street's name or a person's.
    ['Dronning Margrethe kom med kongeskipet, og turen gikk til Dronning Eufemias gate.', []],
    ['Prinsesse Ingrid Alexandra åpnet festivalen.', []],
    // Particles, a results list and a heading in capitals.
    ['Pieter van den Broek fra Rotterdam er ny direktør i havnen.', ['Pieter van den Broek']],
    ['Resultat: 1) Ragnhild Mowinckel, Norge 1.09,12, 2) Federica Brignone, Italia 1.09,40.', ['Ragnhild Mowinckel', 'Federica Brignone']],
    ['PORTRETT AV LARS SAABYE CHRISTENSEN: Forfatteren som skriver om Oslo', ['LARS SAABYE CHRISTENSEN']],
    // Firms and places built on names: a definite noun after a first name, a business word
    // before a surname, a surname listed with a place or on a ferry route.
    ['Tine Meieriet Jæren produserer mer ost enn noen gang.', []],
    ['Hotell Mundal i Fjærland opnar att til sommaren.', []],
    ['Hun stiller ut på Henie Onstad Kunstsenter, og vakthavande Stian Lie stadfestar det.', ['Stian Lie']],
    ['Banen er stengd mellom Voss og Myrdal, og ferja Lavik–Oppedal går ikkje.', []],
    ['Han flytta til Moen i fjor, og det var Vik som vann. Prisen gjekk til Hovland.', ['Hovland']],
    // Given names common abroad that the statistics hold too seldom.
    ['I går snakket Ursula Kowalczyk om klima, og Laurent Dubois svarte.', ['Ursula Kowalczyk', 'Laurent Dubois']],
    // A found person's opponent no list knows, and a fourth word that is a surname.
    ['Magnus Carlsen møtte Fabiano Caruana i finalen i Zürich.', ['Magnus Carlsen', 'Fabiano Caruana']],
    ['Lars Petter Bakke Solheim vant konkurransen.', ['Lars Petter Bakke Solheim']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(personer(tekst), ventet, tekst);
});
