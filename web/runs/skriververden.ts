// The writer's world as the program has it: the back end's file, folder, picture and key
// commands, the interface's sealed stores and settings, and the print window's client for
// black copies. Built once here and handed to the writer by every caller (the desk, the
// text tool, the reversal screen, the older interface and the command-line runs).
import { kall } from '../boot/bro';
import { erSidereferanse } from '../boot/kommandoer';
import { lagret } from '../boot/lagret';
import {
  forsegl,
  åpneForseglet,
  lokalNøkkel,
  avtrykkPerEntitet,
  lesMottakerlogg,
  mappeslug,
  mottakerHistorikk,
  nyMottakerbok,
  oppdaterMottakerbok,
  skrivMottakerlogg,
  tidligereUtlevert,
  nøkkelIBruk,
  pseudonymnøkler,
} from '../projects';
import { lesSkjulesAlltid } from '../projects/skjulesalltid';
import { lesFil, listDokumenter, listUkjente, skrivFil, skrivTekstfil } from '../scan/filtilgang';
import { tilSvartPdf } from '../utskrift';
import type { Skriververden } from '../writer';

export const skriververden: Skriververden = {
  les: lesFil,
  lesB64: (path) => kall('read_file_b64', { path }),
  skrivTekst: skrivTekstfil,
  skrivBytes: skrivFil,
  listDokumenter,
  listUkjente,

  lagUferdig: (root, suffix, navn) => kall('lag_uferdig_eksportmappe', { root, suffix, navn }),
  erUferdig: (sti) => kall('kopimappe_uferdig', { sti }),
  fullfør: (sti) => kall('fullfor_eksportmappe', { sti }),
  forkast: async (sti) => {
    await kall('forkast_eksportmappe', { sti });
  },
  lagArbeidsmappe: () => kall('lag_arbeidsmappe'),
  slippArbeidsmappe: async (sti) => {
    await kall('slipp_arbeidsmappe', { sti });
  },
  leggVedSiden: (kopi, original, merke, stamme) => kall('legg_ved_siden', { kopi, original, merke, stamme }),

  analyserBilde: (data, valg) => kall('analyser_bilde', { data, ...valg }),
  sladdBilde: (bilde, ordre) =>
    kall('sladd_bilde', typeof bilde === 'string' ? { data: bilde, ordre } : { side: bilde.side, ordre }),
  limUtsnitt: (oppdrag) => kall('lim_utsnitt', oppdrag),
  pdfSider: async (path) => (await kall('pdf_info', { path })).sider.length,
  pdfSide: async (path, side, skala, valg) => {
    const s = await kall('pdf_side', { path, side, skala, ...(valg?.behold ? { behold: true } : {}) });
    if (erSidereferanse(s.bilde)) return { ...s, png: '', beholdt: s.bilde };
    return { ...s, png: s.bilde.replace(/^data:[^,]*,/u, '') };
  },

  nøkkelIBruk,
  pseudonymnøkler,
  nøkkelIder: () => kall('kodenokkel_alle_id'),

  rormappe: () => kall('ror_mappe'),
  lesForseglet: async (sti) => {
    const bytes = await lesFil(sti);
    return åpneForseglet(await lokalNøkkel(), new TextDecoder('utf-8').decode(bytes));
  },
  skrivForseglet: async (path, verdi) => {
    await kall('write_text_file', { path, text: await forsegl(await lokalNøkkel(), verdi) });
  },
  innstillinger: lagret,
  skjulesAlltid: lesSkjulesAlltid,
  mottakerlogg: {
    harLogg: (navn) => mappeslug(navn) !== null,
    les: lesMottakerlogg,
    ny: nyMottakerbok,
    avtrykk: async (funn) => avtrykkPerEntitet(await lokalNøkkel(), funn),
    historikk: mottakerHistorikk,
    tidligere: tidligereUtlevert,
    oppdater: oppdaterMottakerbok,
    skriv: skrivMottakerlogg,
  },

  svartPdf: tilSvartPdf,
};
