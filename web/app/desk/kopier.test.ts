import { side } from '../testside';
import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { entitetsnøkkel } from '../../detect/overlapp';
import { INGEN_GRUPPER } from '../../detect/kategorier';
import { gjengivere } from '../../viewer';
import { Arbeidsbord } from './arbeidsbord';
import { INGEN_MERKER } from './hjelpere';
import { Kopidialog, snippet, type Kopiresultat, type Kopiverter } from './kopier';
import type { Bordfil } from './typer';
import type { Funn } from '../../detect';
import { settSteder } from '../../gjennomgang';
import type { Sted } from '../../gjennomgang';

void side;

async function ventTil(f: () => unknown, ms = 3000): Promise<void> {
  const slutt = Date.now() + ms;
  while (!f()) {
    if (Date.now() > slutt) throw new Error('ventet for lenge');
    await new Promise((r) => setTimeout(r, 10));
  }
}

const fil = (i: number, name: string, text: string): Bordfil => ({
  id: `doc-${i}`,
  name,
  ext: name.split('.').pop()!,
  text,
  relative: name,
});
function funn(f: Bordfil, tekst: string, type: string): Funn {
  const start = f.text.indexOf(tekst);
  return {
    id: `${f.id}-${type}-${start}`,
    fileId: f.id,
    type: type as Funn['type'],
    text: tekst,
    start,
    end: start + tekst.length,
    confidence: 0.95,
    source: 'regel',
    accepted: true,
    entityKey: entitetsnøkkel(type as never, tekst),
  };
}

async function lagBord(v: Kopiverter) {
  const filer = [fil(0, 'brev.txt', 'Hei Kari Nordmann, ring 912 34 567.'), fil(1, 'notat.txt', 'Kari Nordmann kom.')];
  const rot = document.createElement('div');
  document.body.appendChild(rot);
  const b = new Arbeidsbord({
    rot,
    tittel: 'Saker',
    filer: filer.map((f) => ({ id: f.id, navn: f.name, ext: f.ext })),
    gjengivere,
    hentBytes: async (f) => new TextEncoder().encode(filer.find((x) => x.id === f.id)!.text),
    skann: true,
  });
  const alle = [
    funn(filer[0], 'Kari Nordmann', 'person'),
    funn(filer[0], '912 34 567', 'phone'),
    funn(filer[1], 'Kari Nordmann', 'person'),
  ];
  b.skanningStart();
  for (const f of filer)
    b.filLest(
      f,
      alle.filter((x) => x.fileId === f.id),
      false,
    );
  await b.skanningFerdig(filer, alle, true);
  const k = new Kopidialog(b, v);
  b.kopier = k;
  return { b, k };
}

const klikk = (b: Arbeidsbord, sel: string) => b.$<HTMLElement>(sel)!.click();

beforeEach(() => localStorage.clear());
afterEach(() => document.body.replaceChildren());

test('the dialog shows the forms, the trial run, what is removed; a copy that cannot be made is not counted', async () => {
  const kall: unknown[] = [];
  const { b } = await lagBord({
    prøvKopier: async (a) => (
      kall.push(a),
      [{ fileId: 'doc-1', navn: 'notat.txt', grunn: 'notat.txt: kan ikke lages ennå' }]
    ),
  });
  klikk(b, '#pfoot [data-act="final"]');
  assert.equal(b.$('.modal-final')?.getAttribute('aria-label'), 'Før kopiene lages');
  assert.equal(b.$$('.modal-final .mode').length, 4);
  assert.ok(b.$('.modal-final code.svart-prove[aria-label="svart felt"]'));
  // The label forms show one of the folder's own labels, as the copies will hold it.
  const kari = b.ut.opplysninger[Object.keys(b.ut.opplysninger).find((id) => b.ut.opplysninger[id].type === 'person')!];
  const prøve = (form: string) => b.$(`.modal-final .mode[data-mode="${form}"] .mode-prove`)!.textContent;
  assert.deepEqual([prøve('lapp'), prøve('kort')], [`[Person ${kari.nr}]`, `[Person ${kari.nr}] + liste`]);
  assert.match(b.$('.prove-boks')!.textContent!, /Nivra kontrollerer kopiene/);
  await ventTil(() => !b.$('.kontroll.gar'), 3000);
  assert.match(b.$('.prove-boks')!.textContent!, /Én kopi kan ikke lages.*notat\.txt/);
  assert.equal(b.$('#lagKnapp')!.textContent, 'Lag 1\u00a0kopi');
  assert.equal(b.$('.fj-sum')!.textContent, '2\u00a0opplysninger på 3\u00a0steder. Kryss bort det som skal stå.');
  // Striking out a value lets it stand in the exported files and starts a new trial.
  klikk(b, '.fj[data-fj]');
  assert.equal(b.$('.fj-sum')!.textContent, '1\u00a0opplysning på 1\u00a0sted. Kryss bort det som skal stå.');
  assert.equal(b.$('.prove-boks .kontroll.gar') !== null, true);
  // "Bare denne filen" names only the open file.
  klikk(b, '[data-eksport="denne"]');
  assert.match(b.$('.fj-sum')!.textContent!, /Gjelder bare denne filen\.$/);
  klikk(b, '.modal-f [data-act="k-tilbake"]');
  assert.equal(b.$('.modal-final'), null);
  assert.equal(b.ui.modal, false);
});

test('making the copies ends on the done card; failures are worded and kept in the dialog', async () => {
  let svar: () => Promise<Kopiresultat> = async () => ({ mappe: '/hjem/kari/Saker-klar', antall: 2, merknad: '' });
  const { b, k } = await lagBord({
    prøvKopier: async () => [],
    lagKopier: () => svar(),
    åpneKopier: (s) => åpnet.push(s),
  });
  const åpnet: string[] = [];
  svar = async () => {
    throw new Error('Permission denied (os error 13)');
  };
  klikk(b, '#pfoot [data-act="final"]');
  await k.make();
  assert.match(b.$('.modal-final .lagfeil')!.textContent!, /^Nivra har ikke lov til å skrive kopiene der\./);
  svar = async () => {
    throw new Error(INGEN_GRUPPER);
  };
  await k.make();
  assert.equal(b.$('.modal-final .lagfeil')!.textContent, INGEN_MERKER);
  svar = async () => ({
    mappe: '/hjem/kari/Saker-klar',
    antall: 2,
    merknad: 'Laget, men noe står igjen: brev.txt: noe.',
  });
  await k.make();
  const kort = b.$('#modalRoot .done')!;
  assert.equal(kort.getAttribute('aria-label'), 'Kopiene er laget');
  assert.match(kort.textContent!, /2 kopier er laget\. Originalene ligger urørt\. Les gjennom før du deler dem\./);
  assert.equal(b.$('.done-mappe')!.textContent, 'kari/Saker-klar/');
  assert.match(kort.textContent!, /Kodelisten ligger bakerst i hver kopi\./);
  klikk(b, '[data-act="open-copies"]');
  assert.deepEqual(åpnet, ['/hjem/kari/Saker-klar']);
  // A run that wrote nothing says so and offers no copies to open.
  klikk(b, '#pfoot [data-act="final"]');
  svar = async () => ({
    mappe: '/hjem/kari/Saker-klar',
    antall: 0,
    merknad: 'sak.pdf — utsnittene kunne ikke krypteres.',
  });
  await k.make();
  const tom = b.$('#modalRoot .done')!;
  assert.equal(tom.getAttribute('aria-label'), 'Ingen kopi ble skrevet');
  assert.doesNotMatch(tom.textContent!, /kopier er laget|Les gjennom/);
  assert.match(tom.textContent!, /^Nivra\.Ingen kopi ble skrevet\. Originalene ligger urørt\.sak\.pdf — utsnittene/);
  assert.equal(b.$('[data-act="open-copies"]'), null);
});

test('choosing a form in the dialog sets the code form of the desk, and the dialog shows it chosen', async () => {
  const { b } = await lagBord({ prøvKopier: async () => [] });
  klikk(b, '#pfoot [data-act="final"]');
  klikk(b, '.modal-final [data-act="k-mode"][data-mode="svart"]');
  assert.equal(b.modus, 'svart');
  assert.equal(b.$<HTMLElement>('.modal-final .mode.on')?.dataset.mode, 'svart');
});

test('a failed run into the folder of last time offers nothing as made; the report of copies made is shown on request', async () => {
  let svar: unknown = {
    mappe: '/h/Saker-klar',
    antall: 0,
    merknad: 'brev.txt: kunne ikke skrives.',
    fortsatt: true,
    eldre: [],
  };
  const { b, k } = await lagBord({
    prøvKopier: async () => [
      { fileId: 'doc-0', navn: 'brev.txt', grunn: 'brev.txt: kan ikke lages' },
      { fileId: 'doc-1', navn: 'notat.txt', grunn: 'notat.txt: kan ikke lages' },
    ],
    lagKopier: async () => svar as Kopiresultat,
  });
  klikk(b, '#pfoot [data-act="final"]');
  await ventTil(() => !b.$('.kontroll.gar'), 3000);
  // The trial found that no copy can be made: no "Lag 0 kopier" to press.
  assert.equal(b.$('#lagKnapp')!.textContent, 'Ingen kopi kan lages');
  assert.equal((b.$('#lagKnapp') as HTMLButtonElement).disabled, true);
  await k.make();
  const tom = b.$('#modalRoot .done')!;
  assert.equal(tom.getAttribute('aria-label'), 'Ingen kopi ble skrevet');
  assert.doesNotMatch(tom.textContent!, /lagt i kopimappen fra sist/);
  assert.equal(b.$('[data-act="open-copies"]'), null);
  assert.equal(b.$('[data-act="k-rapport"]'), null);
  svar = {
    mappe: '/h/Saker-klar',
    antall: 2,
    merknad: '',
    resultat: { rapport: 'Rapport fra Nivra\nKari ble <byttet>.', rapportNavn: 'rapport.txt' },
  };
  klikk(b, '#pfoot [data-act="final"]');
  await k.make();
  klikk(b, '[data-act="k-rapport"]');
  assert.equal(b.$('.modal-rapport')?.getAttribute('aria-label'), 'Rapporten');
  assert.equal(b.$('.modal-rapport pre')!.textContent, 'Rapport fra Nivra\nKari ble <byttet>.');
  klikk(b, '[data-act="k-rapport-tilbake"]');
  assert.equal(b.$('#modalRoot .done')?.getAttribute('aria-label'), 'Kopiene er laget');
});

test('black copies take the legal basis of the box; other forms and a switched-off box pass none; the form stays with its project', async () => {
  const valg: { kodeform: string; hjemmel: unknown }[] = [];
  const { b, k } = await lagBord({ prøvKopier: async (a) => (valg.push(a as never), []) });
  assert.equal(b.modus, 'kort');
  k.brukProsjekt('prosjekt-a');
  klikk(b, '#pfoot [data-act="final"]');
  assert.ok(b.$('.modal-final .hjemmel') === null, 'no box outside black copies');
  klikk(b, '[data-mode="svart"]');
  assert.ok(b.$('.modal-final .hjemmel:not(.on)'));
  const på = b.$<HTMLInputElement>('[data-hjemmel-pa]')!;
  på.checked = true;
  på.dispatchEvent(new Event('change', { bubbles: true }));
  const felt = b.$<HTMLInputElement>('.hj-felt[data-hjemmel="standard"]')!;
  assert.equal(felt.value, 'offl. § 13 jf. fvl. § 13 første ledd nr. 1');
  // An emptied default keeps the old one; a typed one is folded.
  felt.value = '   ';
  felt.dispatchEvent(new Event('change', { bubbles: true }));
  assert.equal(
    b.$<HTMLInputElement>('.hj-felt[data-hjemmel="standard"]')!.value,
    'offl. § 13 jf. fvl. § 13 første ledd nr. 1',
  );
  const nytt = b.$<HTMLInputElement>('.hj-felt[data-hjemmel="standard"]')!;
  nytt.value = '  offl.  § 13 ';
  nytt.dispatchEvent(new Event('change', { bubbles: true }));
  klikk(b, '[data-act="hjemmel-typer"]');
  assert.deepEqual(
    b.$$('.hj-typer .hj-rad span').map((e) => e.textContent),
    ['Personer', 'Telefon'],
  );
  assert.equal(b.$$('#hjemmelListe option').length, 5);
  await ventTil(() => valg.some((v) => (v.hjemmel as { standard?: string } | null)?.standard === 'offl. § 13'), 4000);
  assert.deepEqual(valg[valg.length - 1].hjemmel, {
    standard: 'offl. § 13',
    perType: { fnr: 'offl. § 26 femte ledd', dnr: 'offl. § 26 femte ledd' },
  });
  assert.equal(k.hjemmelUt()?.standard, 'offl. § 13');
  klikk(b, '[data-mode="kort"]');
  assert.equal(k.hjemmelUt(), null, 'the short form carries no legal basis');
  klikk(b, '[data-mode="svart"]');
  document.body.replaceChildren();

  // Another project starts from the plain form; the first one gets its black copies back.
  const andre = await lagBord({});
  assert.equal(andre.b.modus, 'kort');
  andre.k.brukProsjekt('prosjekt-b');
  assert.equal(andre.b.modus, 'kort');
  document.body.replaceChildren();
  const igjen = await lagBord({});
  igjen.k.brukProsjekt('prosjekt-a');
  assert.equal(igjen.b.modus, 'svart');
  assert.equal(igjen.k.hjemmelUt()?.standard, 'offl. § 13', 'the legal basis is kept as a setting');
});

test('a hindrance of the trial shows its file with its value searched, and hides its value everywhere', async () => {
  const hindring = {
    fileId: 'doc-1',
    navn: 'notat.txt',
    grunn: '',
    funn: [{ verdi: 'kari nordmann', type: 'Person', sted: 'teksten' }],
    skrives: true as const,
  };
  const { b } = await lagBord({ prøvKopier: async () => [hindring] });
  const kari = b.ut.steder.filter((s) => b.ent(s.ent)?.verdi === 'Kari Nordmann');
  b.sett(settSteder(b.lager, kari, 'behold'));
  klikk(b, '#pfoot [data-act="final"]');
  await ventTil(() => b.$('[data-act="k-hinder-skjul"]'));
  klikk(b, '[data-act="k-hinder-skjul"]');
  assert.deepEqual(
    b.ut.steder.filter((s) => b.ent(s.ent)?.verdi === 'Kari Nordmann').map((s) => [s.fil, s.st]),
    [
      ['doc-0', 'bytt'],
      ['doc-1', 'bytt'],
    ],
  );
  await ventTil(() => b.$('[data-act="k-hinder-vis"]'));
  klikk(b, '[data-act="k-hinder-vis"]');
  assert.equal(b.$('#modalRoot .modal-final'), null);
  await ventTil(() => b.$<HTMLInputElement>('#sokFelt')?.value === 'kari nordmann');
  assert.equal(b.ui.doc, 'doc-1');
});

test('a long removal list shows its first 14 values and opens and closes the rest', async () => {
  const nr = Array.from({ length: 16 }, (_, i) => `9${String(1000000 + i).slice(1)}0`);
  const f = fil(0, 'liste.txt', nr.join('\n'));
  const rot = document.createElement('div');
  document.body.appendChild(rot);
  const b = new Arbeidsbord({
    rot,
    tittel: 'Saker',
    filer: [{ id: f.id, navn: f.name, ext: f.ext }],
    gjengivere,
    hentBytes: async () => new TextEncoder().encode(f.text),
    skann: true,
  });
  const alle = nr.map((n) => funn(f, n, 'phone'));
  b.skanningStart();
  b.filLest(f, alle, false);
  await b.skanningFerdig([f], alle, true);
  b.kopier = new Kopidialog(b, { prøvKopier: async () => [] });
  klikk(b, '#pfoot [data-act="final"]');
  assert.equal(b.$$('.modal-final .fj').length, 14);
  assert.equal(b.$('[data-act="k-fj-mer"]')?.textContent, '+2 til');
  klikk(b, '[data-act="k-fj-mer"]');
  assert.equal(b.$$('.modal-final .fj').length, 16);
  assert.equal(b.$('[data-act="k-fj-mer"]')?.textContent, 'Vis færre');
  klikk(b, '[data-act="k-fj-mer"]');
  assert.equal(b.$$('.modal-final .fj').length, 14);
});

test('a place is shown in a short line of its context, and a chip of the removal list carries it as its title', async () => {
  const lang = 'a'.repeat(40);
  const sted = (fil: string, start: number, end: number, st: Sted['st']) => ({ fil, start, end, st }) as Sted;
  const filer = [
    { id: 'doc-0', text: 'Ring <meg>\npå 91234567 i dag' },
    { id: 'doc-1', text: `${lang}91234567${lang}` },
    { id: 'doc-2' },
  ];
  for (const [s, vent] of [
    [sted('doc-0', 14, 22, 'bytt'), 'Ring &lt;meg&gt; · på <mark>91234567</mark> i dag…'],
    [sted('doc-0', 14, 22, 'behold'), 'Ring &lt;meg&gt; · på <mark class="k">91234567</mark> i dag…'],
    [sted('doc-0', 14, 22, 'sjekk'), 'Ring &lt;meg&gt; · på <mark class="a">91234567</mark> i dag…'],
    [sted('doc-1', 40, 48, 'bytt'), `…${'a'.repeat(36)}<mark>91234567</mark>${'a'.repeat(36)}…`],
    [sted('doc-2', 0, 3, 'bytt'), ''],
    [sted('doc-9', 0, 3, 'bytt'), ''],
  ] as const)
    assert.equal(snippet(s, filer), vent);

  const f = fil(0, 'ring.txt', 'Ring <meg>\npå 91234567 i dag');
  const rot = document.createElement('div');
  document.body.appendChild(rot);
  const b = new Arbeidsbord({
    rot,
    tittel: 'Saker',
    filer: [{ id: f.id, navn: f.name, ext: f.ext }],
    gjengivere,
    hentBytes: async () => new TextEncoder().encode(f.text),
    skann: true,
  });
  const alle = [funn(f, '91234567', 'phone')];
  b.skanningStart();
  b.filLest(f, alle, false);
  await b.skanningFerdig([f], alle, true);
  b.kopier = new Kopidialog(b, { prøvKopier: async () => [] });
  klikk(b, '#pfoot [data-act="final"]');
  assert.equal(b.$('.modal-final .fj')?.getAttribute('title'), 'Ring <meg> · på 91234567 i dag…');
});

test('faces in the exported files get their own group in the removal list, which turns them on and off with its toast', async () => {
  const f = fil(0, 'ring.txt', 'Ring 91234567 i dag');
  const rot = document.createElement('div');
  document.body.appendChild(rot);
  const b = new Arbeidsbord({
    rot,
    tittel: 'Saker',
    filer: [{ id: f.id, navn: f.name, ext: f.ext }],
    gjengivere,
    hentBytes: async () => new TextEncoder().encode(f.text),
    skann: true,
  });
  const alle = [funn(f, '91234567', 'phone')];
  b.skanningStart();
  b.filLest(f, alle, false);
  await b.skanningFerdig([f], alle, true);
  b.kopier = new Kopidialog(b, { prøvKopier: async () => [] });
  klikk(b, '#pfoot [data-act="final"]');
  assert.equal(b.$('.modal-final [data-act="ansikter-bytt"]'), null, 'no faces, no group');
  b.kopier.lukk();
  b.ekstra.set(f.id, { bilde: { ansikter: [{}, {}] } } as never);
  klikk(b, '#pfoot [data-act="final"]');
  const knapp = () => b.$('.modal-final [data-act="ansikter-bytt"]');
  assert.equal(knapp()?.textContent, 'Ansikter 2 sløres');
  assert.equal(knapp()?.getAttribute('aria-pressed'), 'true');
  klikk(b, '.modal-final [data-act="ansikter-bytt"]');
  assert.equal(b.ansikterPå, false);
  assert.equal(knapp()?.textContent, 'Ansikter 2 står', 'the open dialog is drawn again');
  assert.equal(
    b.$('#toastRoot .toast-t')!.textContent,
    'Ansiktene står i kopien. Det du har tegnet, pikseleres likevel.',
  );
  klikk(b, '.modal-final [data-act="ansikter-bytt"]');
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, 'Ansiktene pikseleres i kopien.');
});

test('a change while the dialog is closed tries the copies after a quiet while; one trial runs at a time', async () => {
  const løp: { ferdig: (h: never[]) => void; funn: number }[] = [];
  const { b, k } = await lagBord({
    prøvKopier: (a) => new Promise((r) => løp.push({ ferdig: r, funn: a.lager.funn.length })),
  });
  const alle = b.lager.funn;
  // A change of the review state asks for a trial: it starts after its wait, with the dialog closed.
  b.sett({ ...b.lager, funn: alle.slice(1) });
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(løp.length, 0);
  await ventTil(() => løp.length === 1, 3000);
  assert.equal(k.prøve?.status, 'går');
  // Two more changes in a row: one trial, for the last, and it waits for the one under way.
  b.sett({ ...b.lager, funn: alle.slice(2) });
  await new Promise((r) => setTimeout(r, 300));
  b.sett({ ...b.lager, funn: [] });
  await new Promise((r) => setTimeout(r, 2300));
  assert.equal(løp.length, 1, 'a trial waits while another runs');
  løp[0].ferdig([]);
  await ventTil(() => løp.length === 2, 2000);
  assert.equal(løp[1].funn, 0);
  løp[1].ferdig([]);
  await ventTil(() => k.prøve?.status === 'ferdig');
  // Opening the dialog on the same state runs no new trial: its answer is ready.
  b.kopier!.åpneFra({ fra: 'lag' });
  await new Promise((r) => setTimeout(r, 700));
  assert.equal(løp.length, 2);
  assert.equal(b.$('.modal-final .kontroll.gar'), null);
});
