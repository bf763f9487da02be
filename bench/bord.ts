// The review desk over a scanned folder: the time from the end of the scan of 200 generated
// documents to the desk being usable (the register built, the file list drawn, the first
// document shown with its marks), and the time to switch between two documents of 50 pages
// of text, each beside the time the folder reader alone takes over the same files. Run with
// `node bench/kjor.mjs bord` from the repository root. The page is jsdom and the back end an
// in-memory stand-in, so the times are the desk's own work, not WebKit's layout.
import '../web/app/testside';
import { listet, settMinnebakside } from './minnebakside';
import { lesMappe } from '../web/scan/mappe';
import { lesForBord, tømFilbuffer, lesFilbytes } from '../web/scan/bord';
import { alleTyper } from '../web/detect/kategorier';
import type { ListedFile, LestDokument } from '../web/documents/leseresultat';
import { installerRegistertjenester } from '../web/runs/registertjenester';
import { Arbeidsbord } from '../web/app/desk/arbeidsbord';
import type { Bordfil } from '../web/app/desk/typer';
import { gjengivere } from '../web/viewer';
import { byggRegister, nyGjennomgang } from '../web/projects/gjennomgang';

const NAVN = ['Kari Nordmann', 'Ola Hansen', 'Bjørn Ødegård', 'Åse Lie', 'Pål Sæther'];
const STEDER = ['Oslo', 'Bergen', 'Tromsø', 'Ålesund', 'Bodø'];
const enc = (s: string) => new TextEncoder().encode(s);

function tekst(i: number, linjer: number): string {
  const ut: string[] = [];
  for (let k = 0; k < linjer; k++) {
    ut.push(`${NAVN[(i + k) % 5]} bor i ${STEDER[k % 5]}, telefon 9${(1000000 + i * 131 + k).toString().slice(0, 7)}, og saken gjelder tilsyn med skolen.`);
    if (k % 7 === 6) ut.push('');
  }
  return ut.join('\n');
}


// 200 documents of about a page each; two of 50 pages (about 45 lines a page).
const små = new Map<string, Uint8Array>();
for (let i = 0; i < 200; i++) små.set(`saker/${NAVN[i % 5]} ${i}.${i % 4 === 0 ? 'md' : 'txt'}`, enc(tekst(i, 40)));
const store = new Map<string, Uint8Array>([
  ['a.txt', enc(tekst(1, 50 * 45))],
  ['b.txt', enc(tekst(2, 50 * 45))],
]);
let filer = små;
/** The register of the whole folder built alone, the largest part of the desk's last step. */
let register = 0;

settMinnebakside(() => filer, { lesing_pagar: null, avslutning_ulagret: null, meny_prosjekt: null });
installerRegistertjenester();

const nå = () => performance.now();
const ms = (x: number) => `${x.toFixed(0)} ms`;
const median = (l: number[]) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];

function lagBord(liste: ListedFile[]): Arbeidsbord {
  const rot = document.createElement('div');
  document.body.replaceChildren(rot);
  return new Arbeidsbord({
    rot,
    tittel: 'Saker',
    filer: liste.map((f, i) => ({ id: `doc-${i}`, navn: f.relative, ext: f.ext })),
    gjengivere,
    hentBytes: (f) => lesFilbytes(liste[Number(f.id.slice(4))]),
    skann: true,
  });
}

const tilBord = (d: LestDokument) => d as unknown as Bordfil;

async function lesAlene(): Promise<number> {
  tømFilbuffer();
  const t0 = nå();
  await lesMappe({ sti: '/b', som: 'mappe' }, { typer: alleTyper() });
  return nå() - t0;
}

/** A scan as the desk host runs it; answers the scan's time and the time from its end to a usable desk. */
async function medBord(): Promise<{ skann: number; klar: number; bord: Arbeidsbord }> {
  tømFilbuffer();
  const liste = listet(filer);
  const bord = lagBord(liste);
  bord.åpner();
  let startet = false;
  const t0 = nå();
  const lesing = await lesForBord({ sti: '/b', filer: liste, som: 'mappe' }, true, {
    filStart: (id) => {
      if (!startet) {
        startet = true;
        bord.skanningStart();
      }
      bord.filLeses(id);
    },
    filFerdig: (_i, d, funn, _e, b) => bord.filLest(tilBord(d), funn as never, b),
  });
  const t1 = nå();
  const tr = nå();
  byggRegister(nyGjennomgang(lesing.funn as never), lesing.filer as never);
  register = nå() - tr;
  await bord.skanningFerdig(lesing.filer.map(tilBord), lesing.funn as never, false);
  await new Promise((r) => setTimeout(r, 0));
  const t2 = nå();
  if (!bord.$('#scroller .doc .m')) throw new Error('skrivebordet viser ingen merker');
  return { skann: t1 - t0, klar: t2 - t1, bord };
}

await lesAlene(); // warm-up: lexicon and readers loaded once
const alene = await lesAlene();
const { skann, klar, bord } = await medBord();
console.log(`200 dokumenter: mappeleseren alene ${ms(alene)}; skanning med skrivebordet ${ms(skann)}`);
console.log(`  fra slutten av skanningen til skrivebordet er klart: ${ms(klar)} (${bord.ut.steder.length} steder, ${Object.keys(bord.ut.opplysninger).length} opplysninger; registeret alene ${ms(register)})`);
bord.lukk();

filer = store;
const storAlene = await lesAlene();
const stor = await medBord();
const b = stor.bord;
const ord = (id: string) => b.DOC(id)?.ord.length ?? 0;
const tider: number[] = [];
const første: number[] = [];
for (const id of ['doc-1', 'doc-0']) {
  b.dok.get(id)?.lukk();
  b.dok.delete(id);
  const t0 = nå();
  await b.visDok(id);
  første.push(nå() - t0);
}
for (let n = 0; n < 10; n++) {
  const id = n % 2 === 0 ? 'doc-1' : 'doc-0';
  const t0 = nå();
  await b.visDok(id);
  tider.push(nå() - t0);
}
console.log(`2 dokumenter på 50 sider (${ord('doc-0')} og ${ord('doc-1')} ord): mappeleseren alene ${ms(storAlene)}`);
console.log(`  første visning ${første.map(ms).join(' og ')}; bytte mellom dem, median av 10: ${ms(median(tider))}`);
b.lukk();
