import './testside';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { glemPseudonymnøkkel } from '../projects/nokkelbro';
import { lagNøkkelobjekt, tilBase64 } from '../keys/nokkelobjekt';
import { ORDLISTE, avstand, nøkkelTilOrd } from '../keys/ordfrase';
import { brukRetningslinjer, type Retningslinjer } from '../organisation/retningslinjer';
import {
  GJENOPPRETTET_MED_ORD,
  GjenopprettMedOrd,
  kontrollStemmer,
  kontrollplasser,
  merkSikret,
  NØKKELTEKST,
  nøkkelSikret,
} from './nokkelpanel';
const { cleanup, fireEvent, render, screen, waitFor } = await import('@testing-library/react');

const rot = Uint8Array.from({ length: 32 }, (_, i) => i + 1);
const rotB64 = tilBase64(rot);
const annen = Uint8Array.from({ length: 32 }, (_, i) => 200 - i);
const ID = (await lagNøkkelobjekt(rotB64)).id;
const ANNEN_ID = (await lagNøkkelobjekt(tilBase64(annen))).id;

function bakside(ekstra: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const kall: [string, Record<string, unknown>][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (ekstra[navn]) return ekstra[navn](args);
    if (navn === 'kodenokkel_id') return ID;
    if (navn === 'pseudonym_ord') return rotB64;
    if (navn === 'pseudonym_finnes') return true;
    throw new Error('ukjent kommando ' + navn);
  });
  return kall;
}

function åpne() {
  glemPseudonymnøkkel();
  localStorage.clear();
  return render(<GjenopprettMedOrd onLukk={() => undefined} />);
}

test('a check is the first four letters or the whole word, in any case and with spaces around', () => {
  const tilfeller: [string, string, boolean][] = [
    ['admiral', ' ADMI ', true],
    ['admiral', 'admir', false],
    ['admiral', 'ADMIRAL', true],
    ['admiral', 'adm', false],
    ['admiral', 'admirals', false],
    ['arme', 'arme', true],
  ];
  for (const [ord, skrevet, ventet] of tilfeller)
    assert.equal(kontrollStemmer(ord, skrevet), ventet, `${ord}/${skrevet}`);
  const tall = [5, 29, 7, 13];
  let i = 0;
  assert.deepEqual(
    kontrollplasser(() => tall[i++]),
    [6, 8, 14],
  );
});

test('the backed-up record is per key id with the UTC date, and a refused storage gives nothing', () => {
  localStorage.clear();
  merkSikret('AAAA-BBBB', 'nøkkelfil', new Date(Date.UTC(2026, 11, 15, 23, 30)));
  assert.equal(nøkkelSikret('AAAA-BBBB'), 'nøkkelfil 2026-12-15');
  assert.equal(nøkkelSikret('CCCC-DDDD'), null);
});

test('the words are shown and, once checked, the key counts as backed up', async () => {
  bakside();
  const { container } = åpne();
  await screen.findByText(ID);
  assert.ok(screen.getByText(NØKKELTEKST.ikkeSikret));
  fireEvent.click(screen.getByText('Sikkerhetskopi …'));
  fireEvent.click(screen.getByText('De 24 ordene …'));
  const ord = nøkkelTilOrd(rot);
  await screen.findByText(ord[23]);
  assert.equal(container.querySelectorAll('.nk-ord li').length, 24);
  const felt = [...container.querySelectorAll<HTMLInputElement>('.nk-kontroller input')];
  const plasser = felt.map((f) => Number(f.closest('label')!.textContent!.replace(/\D/g, '')));
  const knapp = screen.getByText('Jeg har skrevet dem ned') as HTMLButtonElement;
  assert.equal(knapp.disabled, true);
  felt.forEach((f, i) => fireEvent.change(f, { target: { value: 'zzzz' + i } }));
  fireEvent.click(knapp);
  assert.ok(screen.getByText(NØKKELTEKST.kontrollFeil));
  felt.forEach((f, i) => fireEvent.change(f, { target: { value: ord[plasser[i] - 1].slice(0, 4).toUpperCase() } }));
  fireEvent.click(knapp);
  assert.ok(screen.getByText(NØKKELTEKST.ordBekreftet));
  assert.match(nøkkelSikret(ID) ?? '', /^ordene bekreftet \d{4}-\d\d-\d\d$/);
  await screen.findByText(/sikret \(ordene bekreftet/);
  cleanup();
});

test('a key file needs two equal passphrases of twelve characters; a cancelled save writes nothing', async () => {
  const kall = bakside({ 'plugin:dialog|save': () => null });
  åpne();
  await screen.findByText(ID);
  fireEvent.click(screen.getByText('Sikkerhetskopi …'));
  fireEvent.click(screen.getByText('Nøkkelfil …'));
  const [a, b] = [...document.querySelectorAll<HTMLInputElement>('.passordfelt input')];
  fireEvent.change(a, { target: { value: 'tolv tegn ok' } });
  fireEvent.change(b, { target: { value: 'tolv tegn ko' } });
  const lagre = screen.getByText('Lagre nøkkelfil…') as HTMLButtonElement;
  assert.equal(lagre.disabled, true);
  assert.ok(screen.getByText(NØKKELTEKST.ulike));
  fireEvent.change(b, { target: { value: 'tolv tegn ok' } });
  assert.equal(lagre.disabled, false);
  fireEvent.click(lagre);
  await waitFor(() => assert.ok(kall.some(([n]) => n === 'plugin:dialog|save')));
  const lagring = kall.find(([n]) => n === 'plugin:dialog|save')![1] as { options: { defaultPath: string } };
  assert.equal(lagring.options.defaultPath, `Nivra-nøkkel ${ID}.nivranokkel`);
  await waitFor(() => assert.equal((screen.getByText('Lagre nøkkelfil…') as HTMLButtonElement).disabled, false));
  assert.ok(!kall.some(([n]) => n === 'pseudonym_eksporter'));
  assert.equal(nøkkelSikret(ID), null);
  cleanup();
});

test('words of another key are installed only when asked, and say so', async () => {
  const kall = bakside({ pseudonym_installer: () => '/d/erstattet-1' });
  let hendelser = 0;
  const f = () => hendelser++;
  window.addEventListener(GJENOPPRETTET_MED_ORD, f);
  åpne();
  await screen.findByText(ID);
  fireEvent.click(screen.getByText('Gjenopprett …'));
  fireEvent.click(screen.getByText('Med de 24 ordene …'));
  fireEvent.change(document.querySelector('textarea')!, { target: { value: nøkkelTilOrd(annen).join(' ') } });
  fireEvent.click(screen.getByText('Kontroller ordene'));
  await screen.findByText(NØKKELTEKST.annenKandidat(ANNEN_ID, ID));
  assert.ok(!kall.some(([n]) => n === 'pseudonym_installer'));
  fireEvent.click(screen.getByText(`Bytt til nøkkel ${ANNEN_ID}`));
  await screen.findByText(NØKKELTEKST.tattIBruk(ANNEN_ID) + NØKKELTEKST.forrigeTilSide);
  assert.equal((kall.find(([n]) => n === 'pseudonym_installer')![1] as { nokkel: string }).nokkel, tilBase64(annen));
  assert.match(nøkkelSikret(ANNEN_ID) ?? '', /^ordene /);
  assert.equal(hendelser, 1);
  window.removeEventListener(GJENOPPRETTET_MED_ORD, f);
  // A checksum error is shown as the words' own text: here, which two changed places.
  fireEvent.click(screen.getByText('Gjenopprett …'));
  fireEvent.click(screen.getByText('Med de 24 ordene …'));
  const byttet = nøkkelTilOrd(annen);
  [byttet[0], byttet[1]] = [byttet[1], byttet[0]];
  fireEvent.change(document.querySelector('textarea')!, { target: { value: byttet.join(' ') } });
  fireEvent.click(screen.getByText('Kontroller ordene'));
  await screen.findByText('Ord nr. 1 og 2 ser ut til å ha byttet plass.');
  cleanup();
});

const eier = (pakke: unknown = null) => ({
  rolle: 'eier',
  virksomhet: null,
  eksport: true,
  venter: false,
  pakke,
  samarbeid: [],
});

test("after a restore from the words the organisation panel opens at the custodian's way back", async () => {
  bakside({ nokkel_status: () => eier(), pseudonym_installer: () => null });
  åpne();
  await screen.findByText(ID);
  await screen.findByText('Opprett en virksomhet …');
  assert.equal(screen.queryByText('Navnet på virksomheten'), null);
  fireEvent.click(screen.getByText('Gjenopprett …'));
  fireEvent.click(screen.getByText('Med de 24 ordene …'));
  fireEvent.change(document.querySelector('textarea')!, { target: { value: nøkkelTilOrd(annen).join(' ') } });
  fireEvent.click(screen.getByText('Kontroller ordene'));
  fireEvent.click(await screen.findByText(`Bytt til nøkkel ${ANNEN_ID}`));
  await screen.findByText(NØKKELTEKST.tattIBruk(ANNEN_ID));
  // The form that makes this key the organisation's again, with the custodian's passphrase.
  await screen.findByText('Navnet på virksomheten');
  assert.ok(screen.getByText(/Passordfrase for den nøkkelansvarlige/));
  cleanup();
});

test('a word of the 24 that is on the list but wrong is named by its number', async () => {
  bakside({ nokkel_status: () => eier() });
  åpne();
  await screen.findByText(ID);
  fireEvent.click(screen.getByText('Gjenopprett …'));
  fireEvent.click(screen.getByText('Med de 24 ordene …'));
  const ord = nøkkelTilOrd(annen);
  const i = ord.findIndex((o) => ORDLISTE.some((n) => n !== o && avstand(n, o) === 1));
  const galt = [...ord];
  galt[i] = ORDLISTE.find((n) => n !== ord[i] && avstand(n, ord[i]) === 1)!;
  fireEvent.change(document.querySelector('textarea')!, { target: { value: galt.join(' ') } });
  fireEvent.click(screen.getByText('Kontroller ordene'));
  const melding = await screen.findByText(new RegExp(`^Ord nr\\. ${i + 1}, «${galt[i]}»`));
  assert.match(melding.textContent!, new RegExp(`Mente du «${ord[i]}»\\?$`));
  cleanup();
});

test('an owner with a key package waiting sees the package first and the key section compact below', async () => {
  bakside({ nokkel_status: () => eier({ virksomhet: 'Ås kommune', fra: 'lenke', samarbeid: false }) });
  const { container } = åpne();
  await screen.findByText('Gjenopprett fra sikkerhetskopi …');
  assert.equal(screen.queryByText('Sikkerhetskopi …'), null);
  const del = container.querySelector('.nokkeldel')!;
  assert.ok(del.classList.contains('kompakt'));
  const pakke = screen.getByText('Ås kommune');
  assert.ok(
    pakke.compareDocumentPosition(del) & Node.DOCUMENT_POSITION_FOLLOWING,
    'the key section comes after the panel',
  );
  // The key file's text speaks plainly to a new user.
  cleanup();
  bakside({ nokkel_status: () => eier() });
  åpne();
  await screen.findByText(ID);
  fireEvent.click(screen.getByText('Sikkerhetskopi …'));
  fireEvent.click(screen.getByText('Nøkkelfil …'));
  const forklaring = await screen.findByText(/Nøkkelfilen er nøkkelen/);
  assert.doesNotMatch(forklaring.textContent!, /Argon|AES|GCM/);
  cleanup();
});

test('with export turned off by the policy only restoring is offered', async () => {
  bakside();
  brukRetningslinjer({ versjon: 1, nokkelEksport: false } as unknown as Retningslinjer);
  åpne();
  await screen.findByText(ID);
  assert.equal(screen.queryByText('Sikkerhetskopi …'), null);
  assert.ok(screen.getByText(NØKKELTEKST.eksportAv));
  assert.ok(screen.getByText('Gjenopprett …'));
  brukRetningslinjer(null);
  cleanup();
  settBro(null);
});
