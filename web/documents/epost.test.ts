import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { lesDokument } from './lesere';
import { lesEpost, leggKodelisteIEpost, rensVedleggsnavn, rtfTilTekst, tekstAvDel, dekodHtmlEntiteter } from './epost';
import { lesMsg, tekstIKodeside } from './outlook';
import { NOTAT } from './tekster';

const fil = (n: string) => new Uint8Array(readFileSync('documents/testdata/' + n));

test('the multipart fixture: headers decoded, text parts in plain letters, the attachment taken out', async () => {
  const r = await lesDokument({ ext: 'eml' }, fil('vedlegg.eml'));
  const t = r.text;
  assert.equal(r.linjeskift, 'crlf');
  for (const s of ['From: Jørgen Avsendersen <jorgen@example.no>', 'Subject: Søknad fra Gulran', 'Bjørn Kvalitetssen, født 01.02.1980', 'Hilsen Søren Sæther'])
    assert.ok(t.includes(s), s + '\n' + t);
  assert.ok(!/^Received:/m.test(t));
  assert.match(t, /Content-Type: text\/plain; charset=utf-8/);
  assert.match(t, /Content-Disposition: attachment; filename="lønnsslipp\.pdf\.fjernet\.txt"/);
  assert.match(t, /\[Nivra: vedlegget «lønnsslipp\.pdf» \(application\/pdf, 1 kB\) er tatt ut av kopien\./);
  assert.ok(!t.includes('JVBERi0'));
  assert.equal(r.notat, `${NOTAT.ombygd} 1 vedlegg tatt ut av kopien (kan ikke renses inne i e-posten): «lønnsslipp.pdf»`);
});

test('the report says a message was rebuilt only when its copy cannot keep the source bytes', async () => {
  const enkel = 'From: Kari Nordmann <kari@example.no>\r\nSubject: Hei\r\n\r\nHei, Ola Hansen ringte.\r\n';
  const tilfeller: Array<[string, string, boolean]> = [
    ['a plain message', enkel, false],
    ['a plain message in UTF-8', enkel.replace('Hei,', 'Hei, Bjørn'), false],
    ['a folded header', enkel.replace('Subject: Hei', 'Subject: Hei\r\n og hallo'), true],
    ['a trace header', `Received: from mx.example.no\r\n${enkel}`, true],
    ['quoted-printable', enkel.replace('\r\n\r\n', '\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n').replace('Hei,', 'Hei=2C'), true],
  ];
  for (const [navn, melding, ombygd] of tilfeller) {
    const r = await lesDokument({ ext: 'eml' }, new TextEncoder().encode(melding));
    assert.equal((r.notat ?? '').includes(NOTAT.ombygd), ombygd, navn);
  }
});

test('an mbox of two messages and an emlx read with their notes', async () => {
  const m = await lesDokument({ ext: 'mbox' }, fil('to.mbox'));
  assert.ok(m.text.includes('Melding om Åse Første.') && m.text.includes('Melding om Ødegård Andre.'), m.text);
  assert.equal(m.notat, 'postboks med 2 melding(er)');
  assert.equal((m.text.match(/^From /gm) ?? []).length, 2);
  const x = await lesDokument({ ext: 'emlx' }, fil('apple.emlx'));
  assert.ok(x.text.startsWith('From: Apple Avsendersen'));
  assert.ok(x.text.includes('Mac Macsen') && !x.text.includes('plist'));
  assert.equal(x.notat, 'Apple Mail-melding (.emlx): kopien lagres som .eml.');
});

test('the Outlook fixture: Cc from the properties stream and a windows-1252 HTML body', async () => {
  const { tekst, vedlegg } = lesMsg(fil('melding.msg'));
  assert.equal(
    tekst,
    'From: Avsender Avsendersen <avsender@example.no>\nTo: Til Tilsen <til@example.no>\nCc: Kopi Kopisen <kopi@example.no>\nSubject: Møte om Marit Møtesen\n\n' +
      'Hei Kjære Ærlighetsen,\nhilsen Øyvind Åsheim\n\n[Nivra: vedlegget «kontrakt.pdf» (3 kB) er tatt ut av kopien. Nivra renser ikke vedlegg inne i en e-post. Rens vedlegget som egen fil.]\n',
  );
  assert.deepEqual(vedlegg, ['kontrakt.pdf']);
  const r = await lesDokument({ ext: 'msg' }, fil('melding.msg'));
  assert.equal(r.linjeskift, 'crlf');
  assert.match(r.notat ?? '', /^Outlook-melding \(\.msg\): kopien lagres som \.eml med hoder og brødtekst\. 1 vedlegg/);
});

test('an Outlook sender named by the address, an 8-bit subject and an embedded message', () => {
  const { tekst, vedlegg } = lesMsg(fil('innbakt.msg'));
  assert.equal(
    tekst,
    'From: ola@example.no\nSubject: Søknad fra Åse Åsen\n\nHei,\nvedlagt er brevet fra Åse Åsen.\n\n' +
      '[Nivra: den innbakte meldingen «Videresendt fra Per Persen» er tatt ut av kopien. Nivra renser ikke vedlegg inne i en e-post. Rens vedlegget som egen fil.]\n',
  );
  assert.deepEqual(vedlegg, ['Videresendt fra Per Persen']);
});

test('Outlook code pages that have no windows- name decode with their own charset', () => {
  const tilfeller: [number, number[], string][] = [
    [1252, [0xf8], 'ø'],
    [65001, [0xc3, 0xb8], 'ø'],
    [28605, [0xa4, 0xa6], '€Š'], // ISO-8859-15, not the ¤¦ of Latin-1
    [28592, [0xb1, 0xe8], 'ąč'],
    [932, [0x83, 0x65], 'テ'],
    [936, [0xc4, 0xe3], '你'],
    [950, [0xa7, 0x41], '你'],
    [20866, [0xc1], 'а'],
    [50220, [0x1b, 0x24, 0x42, 0x25, 0x46, 0x1b, 0x28, 0x42], 'テ'],
    [437, [0x41, 0xf8], 'Aø'], // no decoder here: Latin-1, as before
  ];
  for (const [kp, b, ventet] of tilfeller) assert.equal(tekstIKodeside(kp, new Uint8Array(b)), ventet, String(kp));
});

test('compound files that are too short, looping or no message fail or read without hanging', () => {
  assert.throws(() => lesMsg(new Uint8Array(511)), /ikke en OLE-beholder/);
  const b = fil('melding.msg').slice();
  // Point the first FAT entry at itself: the chain must stop after one sector.
  const fatSektor = new DataView(b.buffer).getUint32(76, true);
  new DataView(b.buffer).setUint32((fatSektor + 1) * 512, 0, true);
  assert.doesNotThrow(() => lesMsg(b));
  const kort = fil('melding.msg').slice(0, 2048);
  assert.throws(() => lesMsg(kort));
});

test('charset decoding of parts', () => {
  const tilfeller: [number[], string, string | null][] = [
    [[0xf8], 'iso-8859-1', 'ø'],
    [[0xc3, 0xb8], 'iso-8859-1', 'ø'], // valid UTF-8 wins in a single-byte family
    [[0xf8], '', 'ø'],
    [[0x41, 0x01], '', null],
    [[0x2b, 0x41, 0x50, 0x67, 0x2d], 'utf-7', 'ø'],
    // ISO-2022-JP is 7-bit: its escapes switch the character set, so the bytes are not ASCII.
    [[0x1b, 0x24, 0x42, 0x25, 0x46, 0x25, 0x39, 0x25, 0x48, 0x1b, 0x28, 0x42, 0x21], 'ISO-2022-JP', 'テスト!'],
    [[0x1b, 0x24, 0x42, 0x25, 0x46, 0x1b, 0x28, 0x42], 'csISO2022JP', 'テ'],
    [[0x41, 0x42], 'iso-2022-jp', 'AB'],
  ];
  for (const [b, cs, ventet] of tilfeller) assert.equal(tekstAvDel(new Uint8Array(b), cs), ventet, `${b} ${cs}`);
  // A Japanese subject and body: the reading (and so the copy, written from it) holds the text, not its escapes.
  const jp = lesEpost(
    'Subject: Re: TEST\r\n =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=\r\nContent-Type: text/plain; charset=iso-2022-jp\r\n\r\n\x1b$B%F%9%H\x1b(B Hello\r\n',
  );
  assert.match(jp.tekst, /Subject: Re: TEST テスト/);
  assert.match(jp.tekst, /\nテスト Hello/);
  assert.doesNotMatch(jp.tekst, /\x1b/);
});

test('message structure edge cases', () => {
  // A soft line break inside a name, a winmail.dat sent as octet-stream, nine levels of nesting.
  const qp = lesEpost('Content-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n\nKari Nord=\nmann\n');
  assert.match(qp.tekst, /Kari Nordmann/);
  const tnef = lesEpost(
    'Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: application/octet-stream; name=winmail.dat\nContent-Transfer-Encoding: base64\n\nQUJD\n--b--\n',
  );
  assert.match(tnef.tekst, /Outlook TNEF\/winmail\.dat/);
  let m = 'Subject: innerst\nContent-Type: text/plain\n\nInnerst Innersten\n';
  for (let i = 0; i < 9; i++) m = `Subject: nivå ${i}\nContent-Type: message/rfc822\n\n` + m;
  const dyp = lesEpost(m);
  assert.ok(dyp.tekst.includes('Innerst Innersten'));
  const pgp = lesEpost('Subject: x\n\nHei\n-----BEGIN PGP PUBLIC KEY BLOCK-----\nabc\n-----END PGP PUBLIC KEY BLOCK-----\n');
  assert.match(pgp.tekst, /\[Nivra: en PGP-blokk \(public key block\)/);
  assert.deepEqual(pgp.fjernet, ['PGP public key block']);
});

test('RTF and HTML text', () => {
  assert.equal(rtfTilTekst("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}S\\'f8ren \\u248?ye\\par Linje}"), 'Søren øye\nLinje');
  assert.equal(dekodHtmlEntiteter('S&oslash;ren&nbsp;&amp; &lt;b&gt; &#248; &#150;'), 'Søren &amp; &lt;b&gt; ø –');
});

test('calendar and card fields, a UTF-16 message, and cleaning the names of removed attachments', () => {
  const kort = lesEpost(
    'Content-Type: text/vcard\n\nBEGIN:VCARD\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Bj=F8rn Kortesen\nPHOTO;ENCODING=B:AAECAwQFBgcICQoLDA0ODxAREhMUFRYX\nEND:VCARD\n',
  );
  assert.match(kort.tekst, /^FN;CHARSET=ISO-8859-1:Bjørn Kortesen$/m);
  assert.match(kort.tekst, /\[Nivra: feltet PHOTO \(1 kB binært\) er tatt ut av kopien\./);
  assert.deepEqual(kort.fjernet, ['PHOTO (felt i kalender/visittkort)']);
  const u16 = String.fromCharCode(...new Uint8Array(Buffer.from('\ufeffSubject: Hei\n\nÅse Unicodesen\n', 'utf16le')));
  assert.match(lesEpost(u16).tekst, /Åse Unicodesen/);
  const m = 'Content-Disposition: attachment; filename="Kari Nordmann.pdf.fjernet.txt"\n\n[Nivra: vedlegget «Kari Nordmann.pdf» (application/pdf, 1 kB) er tatt ut av kopien.]';
  const renset = rensVedleggsnavn(m, (n) => n.replace('Kari Nordmann', '[NAVN_1]'));
  assert.ok(!renset.includes('Kari'), renset);
  assert.match(renset, /filename="\[NAVN_1\]\.pdf\.fjernet\.txt"/);
});

test('every named reference of HTML 4 decodes, the five that keep the markup stay', () => {
  const tilfeller: [string, string][] = [
    ['Hilsen S&oslash;ren S&aelig;ther &amp; Per', 'Hilsen Søren Sæther &amp; Per'],
    ['&Aring;se &thetasym; &loz; &image; &lArr; &zwj;x', 'Åse ϑ ◊ ℑ ⇐ x'],
    ['&lt;b&gt; &quot;&apos; &#60; &#x26;', '&lt;b&gt; &quot;&apos; &#60; &#x26;'],
    // Without the semicolon only below 256; unknown names and case variants stay.
    ['&eacute &hellip &Nopenope; &EACUTE;', 'é &hellip &Nopenope; &EACUTE;'],
    // 128-159 through windows-1252; NUL and surrogates stay; no-break spaces become spaces.
    ['&#150; &#0; &#xD800; a&nbsp;b&#173;c', '– &#0; &#xD800; a bc'],
    ['&constructor; &toString;', '&constructor; &toString;'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(dekodHtmlEntiteter(inn), ut, inn);
});

test('the code list goes into every text body part of a multipart message', () => {
  const liste = 'Kodeliste\n\n[P_1]\t[PERSON_ABC]';
  const melding =
    'From: a@example.no\nContent-Type: multipart/mixed; boundary="y"\n\n' +
    '--y\nContent-Type: multipart/alternative; boundary="x"\n\n' +
    '--x\nContent-Type: text/plain; charset=utf-8\n\nHei [P_1]\n\n' +
    '--x\nContent-Type: text/html; charset=utf-8\n\n<html><body><p>Hei [P_1]</p></body></html>\n' +
    '--x--\n\n' +
    '--y\nContent-Type: text/plain; charset=utf-8\nContent-Disposition: attachment; filename="a.txt"\n\nVedlegg\n' +
    '--y--\n';
  const ut = leggKodelisteIEpost(melding, liste);
  assert.equal(
    ut,
    'From: a@example.no\nContent-Type: multipart/mixed; boundary="y"\n\n' +
      '--y\nContent-Type: multipart/alternative; boundary="x"\n\n' +
      '--x\nContent-Type: text/plain; charset=utf-8\n\nHei [P_1]\n\nKodeliste\n\n[P_1]\t[PERSON_ABC]\n' +
      '--x\nContent-Type: text/html; charset=utf-8\n\n<html><body><p>Hei [P_1]</p>\n\n<pre class="nivra-kodeliste">Kodeliste\n\n[P_1]\t[PERSON_ABC]</pre>\n</body></html>\n' +
      '--x--\n\n' +
      '--y\nContent-Type: text/plain; charset=utf-8\nContent-Disposition: attachment; filename="a.txt"\n\nVedlegg\n' +
      '--y--\n',
  );
  // The message's own line ends are kept, and the list escaped for HTML.
  const crlf = 'Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n--b--\r\n';
  assert.equal(
    leggKodelisteIEpost(crlf, 'A & <B>\nC'),
    'Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n\r\n<pre class="nivra-kodeliste">A &amp; &lt;B&gt;\r\nC</pre>\r\n--b--\r\n',
  );
  // A single-part message, or one whose only text is an attachment, has no place for it.
  assert.equal(leggKodelisteIEpost('Subject: x\n\nHei\n', liste), undefined);
  assert.equal(
    leggKodelisteIEpost('Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: image/png\n\nx\n--b--\n', liste),
    undefined,
  );
  // An inline picture taken out became a text part holding only its marker: no body either.
  const uttatt = lesEpost('Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: image/png; name="a.png"\nContent-Transfer-Encoding: base64\n\niVBORw0KGgo=\n--b--\n');
  assert.match(uttatt.tekst, /\[Nivra: vedlegget «a\.png»/);
  assert.equal(leggKodelisteIEpost(uttatt.tekst, liste), undefined);
});

test('a uuencoded text file in a message is unpacked as text; a binary one is taken out', () => {
  const tekst = lesEpost('Subject: x\n\nSe vedlagt:\nbegin 644 navn.txt\n62&5I(&9R82!+87)I($YO<F1M86YN"@  \n`\nend\nHilsen\n');
  assert.equal(
    tekst.tekst,
    'Subject: x\n\nSe vedlagt:\n[Nivra: den uuencodede filen «navn.txt» er pakket ut som tekst:]\nHei fra Kari Nordmann\n\nHilsen\n',
  );
  assert.deepEqual(tekst.fjernet, []);
  const binær = lesEpost('Subject: x\n\nbegin 644 bilde.bin\n(  $" __^  < \n`\nend\n');
  assert.match(binær.tekst, /\[Nivra: den uuencodede filen «bilde\.bin» \(1 kB\) er tatt ut av kopien\./);
  assert.deepEqual(binær.fjernet, ['bilde.bin']);
});

test('an envelope line before the headers stays as it was, time and all', async () => {
  const fra = 'From ola@eksempel.no Tue Dec 15 11:28:07 2026';
  for (const [ext, tekst] of [
    ['eml', `${fra}\nSubject: Hei\n\nHei på deg\n`],
    ['mbox', `${fra}\nSubject: Hei\n\nHei på deg\n\n${fra}\nSubject: To\n\nIgjen\n`],
  ] as const) {
    const r = await lesDokument({ ext }, new TextEncoder().encode(tekst));
    assert.ok(r.text.startsWith(fra + '\n'), `${ext}: ${JSON.stringify(r.text.slice(0, 60))}`);
    assert.ok(!r.text.includes('11: 28'), ext);
  }
});
