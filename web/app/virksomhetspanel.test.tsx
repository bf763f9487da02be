import './testside';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import type { Nøkkelstatus } from '../boot/kommandoer';
import { lenkeFor, Nøkkelpakketilbud, Virksomhetspanel } from './virksomhetspanel';
const { cleanup, fireEvent, render, screen, waitFor } = await import('@testing-library/react');

const PAKKE = 'NIVRA-NØKKELPAKKE-1.eyJ2IjoxfQ.c2VhbGVk';
const EIER: Nøkkelstatus = {
  rolle: 'eier',
  virksomhet: null,
  eksport: true,
  venter: false,
  pakke: null,
  samarbeid: [],
};

function bakside(status: Nøkkelstatus, ekstra: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const kall: [string, Record<string, unknown>][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (ekstra[navn]) return ekstra[navn](args);
    if (navn === 'nokkel_status') return status;
    if (navn === 'nokkelring_ma_sporre') return false;
    if (navn === 'nokkelpakke_les') return { virksomhet: 'Øst kommune', nokkelId: 'ABCD-EFGH' };
    if (navn === 'revisjon_skriv') return null;
    throw new Error('ukjent kommando ' + navn);
  });
  return kall;
}
const sendt = (kall: [string, Record<string, unknown>][], navn: string) =>
  kall.filter(([n]) => n === navn).map(([, a]) => a);
const knapp = (navn: string) => screen.getByRole('button', { name: navn }) as HTMLButtonElement;
const skriv = (el: Element, value: string) => fireEvent.change(el, { target: { value } });

test('creating an organisation needs a name and two equal passphrases of at least twelve characters', async () => {
  const kall = bakside(EIER, {
    virksomhet_opprett: (a) => ({ ...EIER, rolle: 'ansvarlig', virksomhet: String(a.navn).trim() }),
  });
  render(<Virksomhetspanel />);
  fireEvent.click(await screen.findByText('Opprett en virksomhet …'));
  skriv(screen.getByLabelText('Navnet på virksomheten'), ' Øst kommune ');
  const [p1, p2] = [...document.querySelectorAll('.vp-skjema input[type=password]')];
  const tilfeller: [string, string, boolean, boolean][] = [
    ['elleve tegn', 'elleve tegn', true, false],
    ['tolv tegn !!', 'tolv tegn !?', true, true],
    ['tolv tegn !!', 'tolv tegn !!', false, false],
  ];
  for (const [a, b, avslått, ulikeVist] of tilfeller) {
    skriv(p1, a);
    skriv(p2, b);
    assert.equal(knapp('Opprett').disabled, avslått, `${a}/${b}`);
    assert.equal(screen.queryByText('Passordfrasene er ikke like.') !== null, ulikeVist, `${a}/${b}`);
  }
  fireEvent.click(knapp('Opprett'));
  await screen.findByText('Øst kommune er opprettet. Gi kollegene nøkkelen med «Del nøkkelen med kolleger».');
  assert.deepEqual(sendt(kall, 'virksomhet_opprett'), [{ navn: ' Øst kommune ', passfrase: 'tolv tegn !!' }]);
  screen.getByText('Del nøkkelen med kolleger …');
  cleanup();
});

test('a custodian without export can enrol colleagues but not share the key', async () => {
  bakside({ ...EIER, rolle: 'ansvarlig', virksomhet: 'Etaten', eksport: false });
  render(<Virksomhetspanel />);
  await screen.findByText('Meld inn en kollega …');
  assert.equal(screen.queryByText('Del nøkkelen med kolleger …'), null);
  cleanup();
});

test('the IT package is taken with its code alone; a pasted link waits for the membership choice', async () => {
  const it = { ...EIER, pakke: { virksomhet: 'IT-etaten', fra: 'it' as const, samarbeid: false } };
  const medlem = { ...EIER, rolle: 'medlem' as const, virksomhet: 'Øst kommune' };
  let kall = bakside(it, { nokkelpakke_ta_i_bruk: () => medlem });
  render(<Virksomhetspanel />);
  await screen.findByText('IT-etaten');
  assert.equal(screen.queryByRole('radiogroup'), null);
  assert.ok(knapp('Ta i bruk').disabled);
  skriv(screen.getByLabelText('Nøkkelkode'), 'abcd efgh jkmn');
  fireEvent.click(knapp('Ta i bruk'));
  await screen.findByText('Du er med i Øst kommune.');
  assert.deepEqual(sendt(kall, 'nokkelpakke_ta_i_bruk'), [{ kode: 'abcd efgh jkmn', pakke: null, som: null }]);
  cleanup();

  kall = bakside(EIER, { nokkelpakke_ta_i_bruk: () => medlem });
  render(<Virksomhetspanel start="bli-med" />);
  const felt = await screen.findByLabelText('Det du har fått fra den nøkkelansvarlige');
  skriv(felt, 'ABCD-EFGH-JKMN');
  assert.ok(knapp('Ta i bruk').disabled, 'en kode uten pakke tas ikke i bruk');
  skriv(felt, 'Her: ' + lenkeFor(PAKKE));
  await screen.findByText('Øst kommune');
  skriv(screen.getByLabelText('Nøkkelkode'), 'ABCD-EFGH-JKMN');
  assert.ok(knapp('Ta i bruk').disabled, 'valget mangler');
  fireEvent.click(screen.getByRole('radio', { name: /Jeg hører til Øst kommune/ }));
  fireEvent.click(knapp('Ta i bruk'));
  await screen.findByText('Du er med i Øst kommune.');
  assert.deepEqual(sendt(kall, 'nokkelpakke_ta_i_bruk'), [
    { kode: 'ABCD-EFGH-JKMN', pakke: 'Her: ' + lenkeFor(PAKKE), som: 'medlem' },
  ]);
  cleanup();
});

test('an enrolment answer shows its key id and is installed only once that id is confirmed', async () => {
  const svar = 'NIVRA-INNMELDING-eyJ2IjoxfQ';
  const kall = bakside(
    { ...EIER, venter: true },
    {
      innmelding_les_svar: () => ({ virksomhet: 'Etaten', nokkelId: 'WXYZ-2345' }),
      innmelding_ta_i_bruk: () => ({ ...EIER, rolle: 'medlem', virksomhet: 'Etaten' }),
    },
  );
  render(<Virksomhetspanel start="bli-med" />);
  skriv(await screen.findByLabelText('Det du har fått fra den nøkkelansvarlige'), svar);
  await screen.findByText('WXYZ-2345');
  assert.ok(knapp('Ta i bruk').disabled, 'ikke før nøkkel-ID-en er bekreftet');
  fireEvent.click(screen.getByLabelText('Den nøkkelansvarlige ser den samme nøkkel-ID-en'));
  fireEvent.click(knapp('Ta i bruk'));
  await screen.findByText('Du er med i Etaten.');
  assert.deepEqual(sendt(kall, 'innmelding_ta_i_bruk'), [{ tekst: svar, nokkelId: 'WXYZ-2345' }]);
  cleanup();
});

test('the custodian reads a request only with its prefix, and approves it with the passphrase', async () => {
  const kall = bakside(
    { ...EIER, rolle: 'ansvarlig', virksomhet: 'Etaten' },
    {
      innmelding_les: () => ({ navn: 'Kari', maskin: '', kontrollkode: '042 007' }),
      innmelding_godkjenn: () => 'NIVRA-INNMELDING-svar',
      kodenokkel_id: () => 'WXYZ-2345',
    },
  );
  render(<Virksomhetspanel start="legg-til" />);
  const boks = await screen.findByLabelText('Forespørselen fra kollegaen');
  skriv(boks, 'hei');
  skriv(boks, 'NIVRA-FORESPØRSEL-abc');
  skriv(boks, 'NIVRA-FORESPØRSEL-abcd');
  await screen.findByText('042 007');
  assert.equal(sendt(kall, 'innmelding_les').length, 2);
  assert.ok(screen.getByText(/Kari · kontrollkode/));
  fireEvent.change(document.querySelector('.vp-skjema input[type=password]')!, { target: { value: 'frasen' } });
  fireEvent.click(knapp('Kontrollkoden stemmer: godkjenn'));
  await screen.findByText('WXYZ-2345');
  assert.deepEqual(sendt(kall, 'innmelding_godkjenn'), [{ tekst: 'NIVRA-FORESPØRSEL-abcd', passfrase: 'frasen' }]);
  screen.getByText('Send denne innmeldingen til Kari. Den virker bare på maskinen som ba om den.');
  cleanup();
});

test('a collaboration key already here is refused when pasted, and removal asks first', async () => {
  const kall = bakside(
    { ...EIER, samarbeid: [{ id: 'ABCD-EFGH', virksomhet: 'Øst kommune' }] },
    { kodenokkel_alle_id: () => ['ABCD-EFGH'], samarbeid_fjern: () => [] },
  );
  render(<Virksomhetspanel />);
  fireEvent.click(await screen.findByText('Legg til en annen virksomhets nøkkel …'));
  skriv(screen.getByLabelText('Lenken fra den andre virksomheten'), PAKKE);
  await screen.findByText('Nøkkelen til Øst kommune er alt lagt til her.');

  fireEvent.click(knapp('Ta bort …'));
  fireEvent.click(knapp('Avbryt'));
  assert.equal(sendt(kall, 'samarbeid_fjern').length, 0);
  fireEvent.click(knapp('Ta bort …'));
  fireEvent.click(knapp('Ta bort nøkkelen'));
  await screen.findByText('Nøkkelen til Øst kommune er tatt bort. Kopiene deres kan ikke lenger gjøres om her.');
  assert.deepEqual(sendt(kall, 'samarbeid_fjern'), [{ id: 'ABCD-EFGH' }]);
  assert.equal(screen.queryByText('Ta bort …'), null);
  cleanup();
});

test('the offer of a linked package needs the choice; a collaboration offer takes it as such', async () => {
  const kall = bakside(EIER, { nokkelpakke_ta_i_bruk: () => EIER });
  let lukket = 0;
  render(
    <Nøkkelpakketilbud ventende={{ virksomhet: 'Vest', fra: 'lenke', samarbeid: false }} onLukk={() => lukket++} />,
  );
  screen.getByText('Nøkkelen til Vest');
  skriv(screen.getByLabelText('Nøkkelkode'), 'ABCD-EFGH-JKMN');
  assert.ok(knapp('Ta i bruk').disabled);
  fireEvent.click(knapp('Senere'));
  assert.equal(lukket, 1);
  cleanup();

  render(
    <Nøkkelpakketilbud ventende={{ virksomhet: 'Vest', fra: 'lenke', samarbeid: true }} onLukk={() => lukket++} />,
  );
  screen.getByText('Samarbeidsnøkkel fra Vest');
  skriv(screen.getByLabelText('Nøkkelkode'), 'ABCD-EFGH-JKMN');
  fireEvent.click(knapp('Ta i bruk'));
  await waitFor(() => assert.equal(lukket, 2));
  assert.deepEqual(sendt(kall, 'nokkelpakke_ta_i_bruk'), [{ kode: 'ABCD-EFGH-JKMN', pakke: null, som: 'samarbeid' }]);
  cleanup();
});
