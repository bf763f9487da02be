import { beforeEach, describe, test } from 'node:test';
import { BYGGLINJE } from './bygg';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import type { KategoriId } from '../detect/kategorier';
import { TOKENTABELL } from '../detect/tokens';
import { glemPseudonymnøkkel } from '../projects/nokkelbro';
import { finnKodeetiketter, koderIEtiketter } from '../keys/etiketter';
import { tildelKoder, type Kodefunn } from '../keys/koder';
import { skrivKodeliste, type Kodelisterad } from '../keys/kodeliste';
import { lagNøkkelobjekt, tilBase64, type Tvillingnøkkel } from '../keys/nokkelobjekt';
import { lagErstatningsliste } from './erstatningsliste';
import { byttUt, byttUtMedBase64, finnForekomster } from './forekomster';
import { Tilbakeføringsfeil, tilbakefør, tilbakeførFil, tilbakeførtTekst, type Tilbakeføringsresultat } from './tilbakeforing';
import { TILBAKE_RAPPORT, tilbakeføringsfeiltekst } from './tilbaketekster';
import { uferdigeMapper } from './testbakside';
import { skriververden } from '../runs/skriververden';

const NØKKEL_A = tilBase64(Uint8Array.from({ length: 32 }, (_, i) => 5 * i + 3));
const NØKKEL_B = tilBase64(Uint8Array.from({ length: 32 }, (_, i) => 250 - 3 * i));
const HJEM = '/hjem/kari';
const utf8 = new TextEncoder();
const tekstAv = (b: Uint8Array | undefined) => new TextDecoder().decode(b);

// ---------------------------------------------------------------------------
// A back end in memory: files, the export-folder guard, work folders and the key commands.

const STAMME_TIL_TYPE = new Map(Object.entries(TOKENTABELL).map(([id, r]) => [r.stamme, id]));

class FalskBakside {
  filer = new Map<string, Uint8Array>();
  mapper = new Set<string>();
  skrivbare: string[] = [];
  kall: string[] = [];
  ukjente: string[] = [];
  nektes = new Set<string>();
  alleIdFeiler = false;
  arbeid = 0;

  uferdige = uferdigeMapper({
    opptatt: (m) => this.mapper.has(m),
    mapper: () => [...this.mapper],
    lag: (m) => {
      this.mapper.add(m);
      this.skrivbare.push(m);
    },
    flytt: (fra, til) => {
      for (const s of this.under(fra)) {
        this.legg(til + s.slice(fra.length), this.filer.get(s)!);
        this.filer.delete(s);
      }
      this.mapper.delete(fra);
      this.mapper.add(til);
      this.skrivbare.push(til);
    },
    slett: (m) => {
      for (const s of this.under(m)) this.filer.delete(s);
      this.mapper.delete(m);
    },
  });

  constructor(public nøkler: Tvillingnøkkel[]) {}

  legg(sti: string, innhold: string | Uint8Array): void {
    this.filer.set(sti, typeof innhold === 'string' ? utf8.encode(innhold) : innhold);
    for (let p = sti.slice(0, sti.lastIndexOf('/')); p; p = p.slice(0, p.lastIndexOf('/'))) this.mapper.add(p);
  }

  under(mappe: string): string[] {
    return [...this.filer.keys()].filter((s) => s.startsWith(`${mappe}/`)).sort();
  }

  private skriv(sti: string, data: Uint8Array): void {
    if (!this.skrivbare.some((m) => sti.startsWith(`${m}/`)) || sti.split('/').includes('..'))
      throw new Error(`Nivra skriver bare i sin egen eksportmappe, ikke til ${sti}.`);
    const navn = sti.slice(sti.lastIndexOf('/') + 1);
    if (this.nektes.has(navn)) throw new Error(`Kunne ikke skrive ${navn}: Ingen plass igjen på enheten (os error 28)`);
    if (this.filer.has(sti)) throw new Error(`${navn} finnes alt i kopimappen; to kopier fikk samme navn, og den første er beholdt`);
    this.legg(sti, data);
  }

  async svar(navn: string, a: Record<string, unknown>): Promise<unknown> {
    this.kall.push(navn);
    switch (navn) {
      case 'kodenokkel_id':
        return this.nøkler[0].id;
      case 'kodenokkel_alle_id':
        if (this.alleIdFeiler) throw new Error('Nøkkelringen svarte ikke.');
        return this.nøkler.map((n) => n.id);
      case 'kodenokkel_dekrypter': {
        const spørsmål = a.sporsmal as { token: string; kode: string; chiffer: string }[];
        const ut: (string | null)[] = [];
        for (const s of spørsmål) {
          let tekst: string | null = null;
          for (const n of this.nøkler) {
            [tekst] = await n.dekrypter([{ type: STAMME_TIL_TYPE.get(s.token)!, kode: s.kode, chiffer: s.chiffer }]);
            if (tekst !== null) break;
          }
          ut.push(tekst);
        }
        return ut;
      }
      case 'list_documents': {
        const rot = String(a.root);
        if (!this.mapper.has(rot)) throw new Error('Mappen finnes ikke.');
        return this.under(rot)
          .filter((s) => !s.slice(rot.length + 1).split('/').some((d) => d.startsWith('.')))
          .map((s) => {
            const name = s.slice(s.lastIndexOf('/') + 1);
            const p = name.lastIndexOf('.');
            return { path: s, name, ext: p > 0 ? name.slice(p + 1).toLowerCase() : '', size: this.filer.get(s)!.length, relative: s.slice(rot.length + 1) };
          });
      }
      case 'list_ukjente':
        return this.ukjente;
      case 'read_file_b64': {
        const b = this.filer.get(String(a.path));
        if (!b) throw new Error(`Kunne ikke lese ${String(a.path)}: No such file or directory (os error 2)`);
        return tilBase64(b);
      }
      case 'lag_eksportmappe': {
        const rot = String(a.root);
        const forelder = rot.slice(0, rot.lastIndexOf('/'));
        const navn = typeof a.navn === 'string' && a.navn && !/[/\\]/.test(a.navn) ? a.navn : rot.slice(rot.lastIndexOf('/') + 1);
        const grunn = `${forelder}/${navn}-${String(a.suffix)}`;
        let mappe = grunn;
        for (let n = 2; this.mapper.has(mappe); n++) mappe = `${grunn} ${n}`;
        this.mapper.add(mappe);
        this.skrivbare.push(mappe);
        return mappe;
      }
      case 'lag_uferdig_eksportmappe':
      case 'fullfor_eksportmappe':
      case 'forkast_eksportmappe':
      case 'kopimappe_uferdig':
        return this.uferdige[navn](a);
      case 'write_file_b64':
        this.skriv(String(a.path), Uint8Array.from(Buffer.from(String(a.data), 'base64')));
        return null;
      case 'write_text_file':
        this.skriv(String(a.path), utf8.encode(String(a.text)));
        return null;
      case 'lag_arbeidsmappe': {
        const m = `/tmp/nivra-arbeid-77-${++this.arbeid}`;
        this.mapper.add(m);
        this.skrivbare.push(m);
        return m;
      }
      case 'slipp_arbeidsmappe':
        for (const s of this.under(String(a.sti))) this.filer.delete(s);
        this.mapper.delete(String(a.sti));
        return null;
      case 'legg_ved_siden': {
        const kopi = String(a.kopi);
        const original = String(a.original);
        assert.ok(this.skrivbare.some((m) => kopi.startsWith(`${m}/`)), 'the copy lies in a folder of the guard');
        assert.equal(a.merke, 'tilbakeført');
        const mappe = original.slice(0, original.lastIndexOf('/'));
        const navn = original.slice(original.lastIndexOf('/') + 1);
        const p = navn.lastIndexOf('.');
        const ext = p > 0 ? navn.slice(p) : '';
        const stamme = typeof a.stamme === 'string' && a.stamme.trim() ? a.stamme.trim() : p > 0 ? navn.slice(0, p) : navn;
        let mål = `${mappe}/${stamme} (tilbakeført)${ext}`;
        for (let n = 2; this.filer.has(mål); n++) mål = `${mappe}/${stamme} (tilbakeført ${n})${ext}`;
        this.legg(mål, this.filer.get(kopi)!);
        this.filer.delete(kopi);
        return mål;
      }
      default:
        throw new Error(`Command ${navn} not found`);
    }
  }
}

let nøkkelA: Tvillingnøkkel;
let nøkkelB: Tvillingnøkkel;

async function bakside(...nøkler: Tvillingnøkkel[]): Promise<FalskBakside> {
  const b = new FalskBakside(nøkler.length ? nøkler : [nøkkelA]);
  glemPseudonymnøkkel();
  settBro((navn, args) => b.svar(navn, args));
  return b;
}

// ---------------------------------------------------------------------------
// Copies made the way the copy writer makes text copies: the replacement list and the
// occurrence search put the labels in, the code assignment gives the full codes, and the
// "kort" form shortens them and appends the code list.

interface Testfunn {
  type: KategoriId;
  text: string;
}

// "kort" with code labels cut short, or, as the desk writes it, with readable labels
// ("[Person 4814887]", a letter after the number for each further spelling).
type Kodeform = 'kort' | 'kort-lesbar' | 'full' | 'lapp';

const entitet = (f: Testfunn) => `${f.type}:${f.text.toLowerCase()}`;

async function kopiAv(kilde: string, funn: readonly Testfunn[], form: Kodeform, nøkkel: Tvillingnøkkel, ext = 'txt'): Promise<string> {
  const liste = lagErstatningsliste(funn.map((f) => ({ type: f.type, text: f.text, entityKey: entitet(f), accepted: true, fileId: 'd1' })));
  if (form === 'lapp') {
    const tokens = new Map(funn.map((f, i) => [entitet(f), `[${TOKENTABELL[f.type].lapp} ${4 + i}]`]));
    return byttUt(kilde, finnForekomster(kilde, liste, tokens));
  }
  const kodefunn: Kodefunn[] = funn.map((f) => {
    const start = Math.max(0, kilde.indexOf(f.text));
    return { type: f.type, text: f.text, entityKey: entitet(f), start, end: start + f.text.length, accepted: true };
  });
  const t = await tildelKoder(kodefunn, nøkkel);
  const full = await t.kjør(() => byttUtMedBase64(kilde, liste, t.tokens));
  if (form === 'full') return full;
  const etiketter = finnKodeetiketter(full);
  if (etiketter.length === 0) return full;
  const { kort } = koderIEtiketter(etiketter.map((e) => e.tekst));
  const lesbar = new Map<string, string>();
  for (const e of etiketter) {
    if (lesbar.has(e.tekst)) continue;
    const før = [...lesbar.keys()].filter((l) => l.startsWith(kort(e.tekst).slice(0, -1)));
    const nr = 4814887 + new Set([...lesbar.keys()].map((l) => kort(l))).size - (før.length > 0 ? 1 : 0);
    lesbar.set(e.tekst, `[${TOKENTABELL[e.type].lapp} ${nr}${før.length > 0 ? String.fromCharCode(97 + før.length) : ''}]`);
  }
  const rader = new Map<string, Kodelisterad>();
  let ut = full;
  for (const e of [...etiketter].reverse()) {
    const k = form === 'kort' ? kort(e.tekst) : lesbar.get(e.tekst)!;
    rader.set(e.tekst, [k, e.tekst]);
    ut = ut.slice(0, e.start) + k + ut.slice(e.end);
  }
  const listeform = ext === 'csv' ? 'csv' : ext === 'md' ? 'md' : 'tekst';
  return `${ut.trimEnd()}\n\n${skrivKodeliste([...rader.values()].reverse(), listeform)}\n`;
}

const BREV =
  'Til Ola Nordmann\n\nFødselsnummer: 15076500565\nTelefon 912 34 567, e-post ola.nordmann@eksempel.no.\n' +
  'Hilsen fra saksbehandler 🙂 — Ola Nordmann svarer innen fredag.\n';
const BREVFUNN: Testfunn[] = [
  { type: 'person', text: 'Ola Nordmann' },
  { type: 'fnr', text: '15076500565' },
  { type: 'phone', text: '912 34 567' },
  { type: 'email', text: 'ola.nordmann@eksempel.no' },
];
const TOM = 'Møtereferat uten personopplysninger.\nNeste møte er i mars.\n';
const LISTE = 'navn;telefon\nOla Nordmann;912 34 567\n';
const NOTAT = '# Notat\n\nSamtale med Ola Nordmann om saken.\n';

/** Sources and the copy folder "Saker-klar" beside them, with the report and the copy mark. */
async function sakerMedKopi(b: FalskBakside, form: Kodeform, nøkkel = nøkkelA, mappe = `${HJEM}/Saker-klar`): Promise<Record<string, string>> {
  const kilder: Record<string, string> = { 'brev.txt': BREV, 'referat.txt': TOM, 'liste.csv': LISTE, 'notat.md': NOTAT };
  for (const [navn, innhold] of Object.entries(kilder)) {
    b.legg(`${HJEM}/Saker/${navn}`, innhold);
    b.legg(`${mappe}/${navn}`, await kopiAv(innhold, BREVFUNN, form, nøkkel, navn.slice(navn.lastIndexOf('.') + 1)));
  }
  b.legg(`${mappe}/rapport fra Nivra.txt`, 'Nivra — eksportrapport\nFiler: 4\n');
  b.legg(`${mappe}/.nivra`, '{\n  "versjon": 1,\n  "filer": {}\n}');
  return kilder;
}

async function feilAv(løfte: Promise<unknown>): Promise<Tilbakeføringsfeil> {
  try {
    await løfte;
  } catch (e) {
    assert.ok(e instanceof Tilbakeføringsfeil, `expected a refusal, got ${String(e)}`);
    return e;
  }
  assert.fail('the reversal should have been refused');
}

const SKRIVENDE = ['lag_eksportmappe', 'lag_uferdig_eksportmappe', 'write_file_b64', 'write_text_file', 'lag_arbeidsmappe', 'legg_ved_siden'];

beforeEach(async () => {
  nøkkelA ??= await lagNøkkelobjekt(NØKKEL_A);
  nøkkelB ??= await lagNøkkelobjekt(NØKKEL_B);
});

// ---------------------------------------------------------------------------

describe('a copy folder', () => {
  for (const form of ['kort', 'kort-lesbar', 'full'] as const) {
    test(`in the "${form}" form comes back byte-identical to the sources, with the report`, async () => {
      const b = await bakside();
      const kilder = await sakerMedKopi(b, form);
      const kopi = tekstAv(b.filer.get(`${HJEM}/Saker-klar/brev.txt`));
      for (const verdi of BREVFUNN) assert.ok(!kopi.includes(verdi.text), `${verdi.text} is gone from the copy`);

      const fremdrift: string[] = [];
      const r = await tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe', (t) => fremdrift.push(t));
      assert.equal(r.sti, `${HJEM}/Saker-tilbake`);
      for (const [navn, innhold] of Object.entries(kilder)) {
        assert.deepEqual(b.filer.get(`${HJEM}/Saker-tilbake/${navn}`), utf8.encode(innhold), navn);
      }
      assert.ok(!b.filer.has(`${HJEM}/Saker-tilbake/.nivra`), 'the copy mark is not carried over');
      // The copy folder's report tells of the copies: it is not one of the restored files.
      assert.ok(!b.filer.has(`${HJEM}/Saker-tilbake/rapport fra Nivra.txt`), 'the copy report is not carried over');
      // brev: 2 names, fnr, phone, e-mail; liste: name and phone; notat: the name.
      assert.deepEqual({ filer: r.filer, koder: r.koder, områder: r.områder, ikke: r.ikke, ukjente: r.ukjente }, {
        filer: 4, koder: 8, områder: 0, ikke: [], ukjente: 0,
      });
      assert.equal(tilbakeførtTekst(r), '4 filer tilbakeført, 8 koder byttet tilbake.');
      assert.deepEqual(fremdrift, ['Leser mappen …', '1 av 5', '2 av 5', '3 av 5', '4 av 5', '5 av 5', 'Skriver …']);

      const rapport = tekstAv(b.filer.get(`${HJEM}/Saker-tilbake/${TILBAKE_RAPPORT}`)).split('\n');
      assert.deepEqual(rapport.slice(0, 8), [
        'Nivra — tilbakeført',
        BYGGLINJE,
        `Kopien: ${HJEM}/Saker-klar`,
        `Skrevet: ${HJEM}/Saker-tilbake`,
        `Nøkkel i bruk på denne maskinen: ${nøkkelA.id}`,
        'Filer: 4 tilbakeført',
        'Koder byttet tilbake: 8',
        'Sladdede områder lagt tilbake (PDF og bilder): 0',
      ]);
      assert.ok(rapport.includes('Denne mappen inneholder personopplysningene igjen. Behandle den som originalene.'));
      assert.ok(rapport.includes('brev.txt — 5 koder'));
      assert.ok(rapport.includes('referat.txt — 0 koder'));
      assert.ok(rapport.includes('notat.md — 1 kode'));
    });
  }

  test('with its copy mark missing or damaged is restored all the same, from the codes themselves', async () => {
    for (const merke of [null, '{ "versjon": ', '{"filer": {"brev.txt": "feil"}}']) {
      const b = await bakside();
      const kilder = await sakerMedKopi(b, 'kort');
      if (merke === null) b.filer.delete(`${HJEM}/Saker-klar/.nivra`);
      else b.legg(`${HJEM}/Saker-klar/.nivra`, merke);
      const r = await tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe');
      assert.equal(r.koder, 8, String(merke));
      assert.deepEqual(b.filer.get(`${r.sti}/brev.txt`), utf8.encode(kilder['brev.txt']));
    }
  });

  test('is restored into "Saker-tilbake", then "Saker-tilbake 2"; "Saker-klar 2" into the next free one', async () => {
    const b = await bakside();
    await sakerMedKopi(b, 'kort');
    assert.equal((await tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe')).sti, `${HJEM}/Saker-tilbake`);
    assert.equal((await tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe')).sti, `${HJEM}/Saker-tilbake 2`);
    await sakerMedKopi(b, 'full', nøkkelA, `${HJEM}/Saker-klar 2`);
    const r = await tilbakefør(skriververden, `${HJEM}/Saker-klar 2/`, 'mappe');
    assert.equal(r.sti, `${HJEM}/Saker-tilbake 3`);
    assert.equal(tekstAv(b.filer.get(`${r.sti}/brev.txt`)), BREV);
  });

  test('of label-only copies is refused with the folder text, and nothing is written', async () => {
    const b = await bakside();
    await sakerMedKopi(b, 'lapp');
    assert.match(tekstAv(b.filer.get(`${HJEM}/Saker-klar/brev.txt`)), /\[Person 4\]/);
    const før = [...b.filer.keys()];
    const e = await feilAv(tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe'));
    assert.equal(e.art, 'mappe');
    assert.equal(e.message, tilbakeføringsfeiltekst('mappe', [], true, '[Person 4]'));
    assert.ok(e.message.includes('En kopi med bare merkelapper («[Person 4]»)'), 'the example is a label the folder holds');
    assert.match(e.message, /^Fant ingen koder Nivra kan tilbakeføre i mappen\. Velg kopimappen Nivra laget/);
    assert.deepEqual([...b.filer.keys()], før);
    assert.deepEqual(b.kall.filter((k) => SKRIVENDE.includes(k)), []);
  });

  test('left unfinished by the run that made it is refused, by its name or by its mark, and nothing is written', async () => {
    for (const [mappe, merke] of [[`${HJEM}/Saker-klar (ikke ferdig)`, false], [`${HJEM}/Saker-klar (ikke ferdig 2)`, false], [`${HJEM}/Saker-klar`, true]] as const) {
      const b = await bakside();
      b.legg(`${mappe}/brev.txt`, 'Til [Person 4814887]\n');
      if (merke) b.uferdige.kopimappe_uferdig = (a) => a.sti === mappe;
      const e = await feilAv(tilbakefør(skriververden, mappe, 'mappe'));
      assert.equal(e.art, 'uferdig', mappe);
      assert.match(e.message, /^Denne kopimappen ble ikke ferdig da den ble laget/);
      assert.deepEqual(b.kall.filter((k) => SKRIVENDE.includes(k)), []);
    }
  });

  test('with black redaction is refused with the black text, by its name or by its legal-basis file', async () => {
    for (const [mappe, hjemler] of [[`${HJEM}/Saker-sladdet`, false], [`${HJEM}/Saker-sladdet 3`, false], [`${HJEM}/Utdrag`, true]] as const) {
      const b = await bakside();
      b.legg(`${mappe}/brev.txt`, 'Til [Person 4814887]\n');
      if (hjemler) b.legg(`${mappe}/Hjemler for sladdingen.txt`, 'Offentleglova § 13\n');
      const e = await feilAv(tilbakefør(skriververden, mappe, 'mappe'));
      assert.equal(e.art, 'svart', mappe);
      assert.match(e.message, /^Dette er en kopimappe med svart sladd\./);
      assert.deepEqual(b.kall.filter((k) => SKRIVENDE.includes(k)), []);
    }
  });

  test('made with a key this machine lacks is refused with the key text; a collaboration key opens it', async () => {
    const uten = await bakside(nøkkelA);
    await sakerMedKopi(uten, 'kort', nøkkelB);
    const e = await feilAv(tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe'));
    assert.equal(e.art, 'nøkkel');
    assert.match(e.message, /^Kopiene har koder fra Nivra, men denne maskinen har ikke nøkkelen/);
    assert.deepEqual(uten.kall.filter((k) => SKRIVENDE.includes(k)), []);

    const med = await bakside(nøkkelA, nøkkelB);
    const kilder = await sakerMedKopi(med, 'kort', nøkkelB);
    const r = await tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe');
    assert.deepEqual(med.filer.get(`${r.sti}/brev.txt`), utf8.encode(kilder['brev.txt']));
    const rapport = tekstAv(med.filer.get(`${r.sti}/${TILBAKE_RAPPORT}`));
    assert.ok(rapport.includes(`Nøkkel i bruk på denne maskinen: ${nøkkelA.id} (Nivra prøvde også 1 til: samarbeidsnøkler og tidligere nøkler)`));
  });

  test('keeps codes that do not open as they stood, lists them and guesses nothing', async () => {
    const b = await bakside();
    const full = await kopiAv(BREV, BREVFUNN, 'full', nøkkelA);
    const [fnr] = finnKodeetiketter(full).filter((e) => e.type === 'fnr');
    const endret = `${fnr.tekst.slice(0, -3)}${fnr.tekst.at(-2) === 'A' ? 'B' : 'A'}]`;
    const [person] = finnKodeetiketter(full).filter((e) => e.type === 'person');
    const utenVerdi = `[PERSON_${person.kode}]`;
    b.legg(`${HJEM}/Saker-klar/brev.txt`, `${full.replace(fnr.tekst, endret)}PS: ${utenVerdi}\n`);
    b.alleIdFeiler = true;

    const r = await tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe');
    const restored = tekstAv(b.filer.get(`${r.sti}/brev.txt`));
    assert.ok(restored.includes(endret), 'the changed code stands as it stood');
    assert.ok(!restored.includes('15076500565'), 'no value is guessed for it');
    assert.ok(restored.includes(`PS: ${utenVerdi}`));
    assert.ok(restored.startsWith('Til Ola Nordmann\n'));
    assert.equal(r.ukjente, 2);
    assert.deepEqual(r.ukjenteKoder, [endret, utenVerdi].sort());
    assert.equal(tilbakeførtTekst(r), '1 fil tilbakeført, 4 koder byttet tilbake. 2 koder kunne ikke gjøres om, og står som før.');
    const rapport = tekstAv(b.filer.get(`${r.sti}/${TILBAKE_RAPPORT}`));
    assert.ok(rapport.includes(`Koder som er endret, eller laget med en nøkkel Nivra ikke har (står som de sto):\n${endret}\n`));
    assert.ok(rapport.includes(`Koder der den krypterte delen er borte (står som de sto):\n${utenVerdi}\n`));
    assert.ok(rapport.includes(`Nøkkel i bruk på denne maskinen: ${nøkkelA.id}\n`), 'a failed key listing counts the keys used');
  });

  test('lists the files it cannot restore, skips the code lists of pictures and goes on', async () => {
    const b = await bakside();
    await sakerMedKopi(b, 'kort');
    b.legg(`${HJEM}/Saker-klar/skjema.docx`, Uint8Array.of(0x50, 0x4b, 3, 4));
    b.legg(`${HJEM}/Saker-klar/skann.pdf`, '%PDF-1.7');
    b.legg(`${HJEM}/Saker-klar/foto.png`, Uint8Array.of(0x89, 0x50));
    b.legg(`${HJEM}/Saker-klar/foto-kodeliste.txt`, 'Kodeliste fra Nivra\n');
    b.ukjente = ['gammel.wpd (filtypen leses ikke)', 'rapport.json (filtypen leses ikke)'];
    b.nektes.add('referat.txt');

    const r = await tilbakefør(skriververden, `${HJEM}/Saker-klar`, 'mappe');
    assert.deepEqual(r.ikke, [
      'gammel.wpd — filtypen kan ikke tilbakeføres',
      'foto.png — bildet har ingen utsnitt å gjøre om med (laget med merkelapper eller med en eldre versjon av Nivra)',
      'skann.pdf — PDF-en kan ikke gjøres om: filen lar seg ikke lese som PDF',
      'skjema.docx — skadet eller avkuttet (zipen lot seg ikke åpne)',
      'referat.txt — Kunne ikke skrive referat.txt: Ingen plass igjen på enheten (os error 28)',
    ]);
    for (const navn of ['skjema.docx', 'skann.pdf', 'foto.png', 'foto-kodeliste.txt', 'referat.txt']) {
      assert.ok(!b.filer.has(`${r.sti}/${navn}`), `${navn} is not in the restored folder`);
    }
    assert.equal(r.filer, 3);
    assert.equal(tilbakeførtTekst(r), '3 filer tilbakeført, 8 koder byttet tilbake. 5 filer kunne ikke tilbakeføres (grunnen står i «Nivra — tilbakeført.txt»).');
    const rapport = tekstAv(b.filer.get(`${r.sti}/${TILBAKE_RAPPORT}`));
    assert.ok(rapport.includes('Filer: 3 tilbakeført, 5 ikke\n'));
    assert.ok(rapport.includes('Kodelister for bilder, som ikke trengs lenger: 1 (ikke tatt med)\n'));
    assert.ok(rapport.endsWith(`Ikke tilbakeført — ligger ikke i denne mappen:\n${r.ikke.join('\n')}\n`));
  });

  test('gives file and folder names their values back where that is safe, and numbers clashes', async () => {
    const b = await bakside();
    const navn = await kopiAv('Ola Nordmann', BREVFUNN, 'full', nøkkelA);
    const skråstrek = await kopiAv('AC/DC', [{ type: 'person', text: 'AC/DC' }], 'full', nøkkelA);
    const mappe = `${HJEM}/${navn}-klar`;
    b.legg(`${mappe}/${navn}.txt`, `Hei ${navn}.\n`);
    b.legg(`${mappe}/Ola Nordmann.txt`, 'Allerede klartekst.\n');
    b.legg(`${mappe}/${skråstrek}.txt`, 'Om bandet.\n');

    const r = await tilbakefør(skriververden, mappe, 'mappe');
    assert.equal(r.sti, `${HJEM}/Ola Nordmann-tilbake`);
    assert.equal(tekstAv(b.filer.get(`${r.sti}/Ola Nordmann.txt`)), 'Allerede klartekst.\n');
    assert.equal(tekstAv(b.filer.get(`${r.sti}/Ola Nordmann 2.txt`)), 'Hei Ola Nordmann.\n');
    assert.ok(b.filer.has(`${r.sti}/${skråstrek}.txt`), 'a value holding "/" stays a code in the name');
    const rapport = tekstAv(b.filer.get(`${r.sti}/${TILBAKE_RAPPORT}`));
    assert.ok(rapport.includes(
      `Fil- og mappenavn som ikke ble som før:\n` +
        `Ola Nordmann.txt — samme navn som en annen fil, lagret som «Ola Nordmann 2.txt»\n` +
        `${skråstrek}.txt — en kode i navnet kan ikke gjøres om nøyaktig, og står\n`,
    ));
  });
});

describe('a single copy', () => {
  test('is restored beside itself as "(tilbakeført)", without the mark of a copy beside its source', async () => {
    const b = await bakside();
    const kopi = await kopiAv(BREV, BREVFUNN, 'kort', nøkkelA);
    b.legg(`${HJEM}/Saker/brev (Nivra).txt`, kopi);
    const fremdrift: string[] = [];
    const r = await tilbakefør(skriververden, `${HJEM}/Saker/brev (Nivra).txt`, 'dokument', (t) => fremdrift.push(t));
    assert.equal(r.sti, `${HJEM}/Saker/brev (tilbakeført).txt`);
    assert.deepEqual(b.filer.get(r.sti), utf8.encode(BREV));
    assert.deepEqual({ som: r.som, filer: r.filer, koder: r.koder, ikke: r.ikke, ukjente: r.ukjente }, {
      som: 'dokument', filer: 1, koder: 5, ikke: [], ukjente: 0,
    });
    assert.equal(tilbakeførtTekst(r), '5 koder byttet tilbake.');
    assert.deepEqual(fremdrift, ['Leser dokumentet …']);
    assert.deepEqual(b.under('/tmp'), [], 'the work folder is released');
    assert.ok(b.kall.includes('slipp_arbeidsmappe'));
  });

  test('keeps its byte-order mark and restores a code in its own name', async () => {
    const b = await bakside();
    const navn = await kopiAv('Ola Nordmann', BREVFUNN, 'full', nøkkelA);
    const kopi = await kopiAv(LISTE, BREVFUNN, 'kort', nøkkelA, 'csv');
    b.legg(`${HJEM}/${navn}.csv`, Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8.encode(kopi)]));
    const r = await tilbakefør(skriververden, `${HJEM}/${navn}.csv`, 'dokument');
    assert.equal(r.sti, `${HJEM}/Ola Nordmann (tilbakeført).csv`);
    assert.deepEqual(b.filer.get(r.sti), Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8.encode(LISTE)]));
  });

  test('without codes, of a kind not restored yet, damaged, or with a foreign key, is refused and nothing is written', async () => {
    const b = await bakside(nøkkelA);
    b.legg(`${HJEM}/original.txt`, BREV);
    b.legg(`${HJEM}/lapp.txt`, await kopiAv(BREV, BREVFUNN, 'lapp', nøkkelA));
    b.legg(`${HJEM}/fremmed.txt`, await kopiAv(BREV, BREVFUNN, 'full', nøkkelB));
    b.legg(`${HJEM}/skjema.docx`, Uint8Array.of(0x50, 0x4b, 3, 4));
    b.legg(`${HJEM}/gammel.wpd`, 'x');
    for (const navn of ['original.txt', 'lapp.txt']) {
      const e = await feilAv(tilbakefør(skriververden, `${HJEM}/${navn}`, 'dokument'));
      assert.equal(e.art, 'dokument');
      assert.match(e.message, /^Fant ingen koder Nivra kan tilbakeføre i dokumentet\./);
    }
    const fremmed = await feilAv(tilbakefør(skriververden, `${HJEM}/fremmed.txt`, 'dokument'));
    assert.equal(fremmed.art, 'nøkkel');
    // An Office copy that does not open says why in the readers' words.
    await assert.rejects(tilbakefør(skriververden, `${HJEM}/skjema.docx`, 'dokument'), { message: 'skadet eller avkuttet (zipen lot seg ikke åpne)' });
    await assert.rejects(tilbakefør(skriververden, `${HJEM}/gammel.wpd`, 'dokument'), { message: 'filtypen kan ikke gjøres om' });
    await assert.rejects(tilbakefør(skriververden, `${HJEM}/borte.txt`, 'dokument'), { message: /^Kunne ikke lese / });
    assert.deepEqual(b.kall.filter((k) => SKRIVENDE.includes(k)), []);
  });
});

describe('one file', () => {
  test('without codes keeps its own bytes, in whatever encoding they are', async () => {
    await bakside();
    const utf16 = Uint8Array.from([0xff, 0xfe, ...Buffer.from('Møte på torsdag.\r\n', 'utf16le')]);
    const latin = Uint8Array.from(Buffer.from('Bøker og blåbær', 'latin1'));
    for (const bytes of [utf16, latin]) {
      const r = await tilbakeførFil('txt', bytes, [nøkkelA]);
      assert.deepEqual([r.skrevet, r.byttet, r.bytes], [true, 0, bytes]);
    }
  });


  test('gets back the codes the writer put into Base64 runs of its text', async () => {
    const innkapslet = Buffer.from('Vedlagt: søknad fra Ola Nordmann, tlf. 912 34 567.').toString('base64');
    const kilde = `{"vedlegg": "${innkapslet}", "hex": "0123456789abcdef0123"}\n`;
    const kopi = await kopiAv(kilde, BREVFUNN, 'full', nøkkelA, 'json');
    assert.ok(!kopi.includes(innkapslet), 'the writer cleaned the run');
    await bakside();
    const r = await tilbakeførFil('json', utf8.encode(kopi), [nøkkelA]);
    assert.equal(tekstAv(r.bytes), kilde);
    assert.equal(r.byttet, 2);
  });


  test('notes short labels the list maps twice and labels the list does not explain', async () => {
    const kopi = await kopiAv('Ola Nordmann og Kari Nordmann.\n', [{ type: 'person', text: 'Ola Nordmann' }, { type: 'person', text: 'Kari Nordmann' }], 'full', nøkkelA);
    const [ola, kari] = finnKodeetiketter(kopi);
    const tekst =
      'Hei [Person 1] og [Person 2], og [Person 3].\n\nKodeliste fra Nivra\n\nForklaring\n\nI teksten\tFull kode\n' +
      `[Person 1]\t${ola.tekst}\n[Person 2]\t${kari.tekst}\n[Person 1]\t${kari.tekst}\n`;
    await bakside();
    const r = await tilbakeførFil('TXT', utf8.encode(tekst), [nøkkelA]);
    assert.equal(tekstAv(r.bytes), 'Hei Ola Nordmann og Kari Nordmann, og [Person 3].\n');
    assert.equal(r.byttet, 2);
    assert.deepEqual(r.notater, ['[Person 1] sto for mer enn én verdi; den første er brukt']);

    const ukjent = 'Hei [Person 1234567].\n\nKodeliste fra Nivra\n\nX\n\nI teksten\tFull kode\n' + `[Person 7654321]\t${ola.tekst}\n`;
    const u = await tilbakeførFil('txt', utf8.encode(ukjent), [nøkkelA]);
    assert.deepEqual(u.notater, ['[Person 1234567] står ikke i kodelisten og er ikke ført tilbake']);
    assert.equal(tekstAv(u.bytes), 'Hei [Person 1234567].\n');
  });
});

test('the summary counts in singular and plural', () => {
  const r = (o: Partial<Tilbakeføringsresultat>): Tilbakeføringsresultat => ({
    som: 'mappe', sti: '/x', filer: 1, koder: 1, områder: 0, ikke: [], ukjente: 0, ukjenteKoder: [], ...o,
  });
  const tilfeller: [Partial<Tilbakeføringsresultat>, string][] = [
    [{}, '1 fil tilbakeført, 1 kode byttet tilbake.'],
    [{ filer: 2, koder: 0, områder: 1 }, '2 filer tilbakeført, 0 koder og 1 sladdet område byttet tilbake.'],
    [{ koder: 3, områder: 2, ikke: ['a'], ukjente: 1 },
      '1 fil tilbakeført, 3 koder og 2 sladdede områder byttet tilbake. 1 fil kunne ikke tilbakeføres (grunnen står i «Nivra — tilbakeført.txt»). 1 kode kunne ikke gjøres om, og står som før.'],
    [{ som: 'dokument', koder: 2, ukjente: 3 }, '2 koder byttet tilbake. 3 koder kunne ikke gjøres om, og står som før.'],
  ];
  for (const [o, tekst] of tilfeller) assert.equal(tilbakeførtTekst(r(o)), tekst);
});

test('the refusals say who made the copies', () => {
  assert.equal(
    new Tilbakeføringsfeil('nøkkel', ['AB12-CD34'], false).message,
    'Kopien er laget med nøkkel AB12-CD34, som denne maskinen ikke har. Er den fra en virksomhet dere samarbeider med, legg til nøkkelen deres under «Nøkkel» › Samarbeid, og prøv igjen.',
  );
  assert.match(new Tilbakeføringsfeil('nøkkel', ['AB12-CD34', 'EF56-GH78'], true).message, /^Kopiene er laget med nøklene AB12-CD34, EF56-GH78, som/);
});
