// The text tool: the user types or pastes a text, sees at once what Nivra would hide,
// adjusts it, and copies or exports the cleaned text; a second tab turns an answer with
// the labels back into the original values. The links between labels and values live in
// the sealed label book on this machine.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { EGNE_TYPER, entitetsnøkkel, gruppetabell, HENDELSE_ENDRET, rensVerdi, type Egenmerking } from '../../detect';
import { lesDokument } from '../../documents';
import { nummerbokNøkkel, nøkkelIBruk, pseudonymnøkler, nummerbokkall } from '../../projects';
import { fastNummer, KODELISTE_TITTEL } from '../../keys';
import { fjernSkjulesAlltid, leggTilSkjulesAlltid } from '../../projects/skjulesalltid';
import {
  egneForTekst,
  finnIUtklipp,
  lesKodelisteFraTekst,
  lesTekstrensbok,
  medKodeliste,
  rensOgHusk,
  rensTekst,
  skrivTekstrensbokLåst,
  lagreTekstrensGrupper,
  tekstMedKoder,
  tekstrensGrupper,
  tilbakeførTekst,
  tomTekstrensbok,
  type Forhåndsfunn,
  type KodelisteISvar,
  type Nummerfunksjon,
  type Rensesvar,
  type Tekstrensbok,
} from '../../writer';
import { skriververden } from '../../runs/skriververden';
import { lesFil } from '../../scan/filtilgang';
import { merkingstype } from '../egnemerkinger';
import { kommandoklient as kk } from '../kommandoklient';
import { modalÅpen } from '../modal';
import { spørBruker } from '../sporsmal';
import { tekstfilInnhold } from './eksport';
import { merkeI, ordRundt, RikTekstfelt } from './rikfelt';
import { htmlTilDocx, htmlTilRtf, medLapper, rensHtml, somIEditoren, tekstTilHtml } from './riktekst';
import { lagredeTekster, lagreTekst, nyTekstId, TEKSTER_HENDELSE, type LagretTekst } from './tekstlager';

export const TEKST = {
  forkast: 'Teksten er ikke lagret i Nivra. Vil du forkaste den?',
  kopiert1: 'Den rensede teksten er kopiert. Lim den inn der du vil.',
  ikkeKopiert1: 'Kunne ikke kopiere. Velg «Renset», marker teksten og trykk Ctrl+C.',
  kopiert2: 'Teksten med navnene er kopiert.',
  ikkeKopiert2: 'Kunne ikke kopiere. Velg «Med navnene», marker teksten og trykk Ctrl+C.',
  ingenÅLagre: 'Det er ingen tekst å lagre.',
  glemt: 'Koblingene er glemt.',
  ingenTekstIFil: 'Fant ingen tekst i filen.',
  formateringAv: 'Formateringen er tatt bort. Teksten står.',
  kodelistePå: 'Kodelisten legges bak teksten: den kan føres tilbake hos alle med nøkkelen.',
  kodelisteAv: 'Uten kodeliste: teksten kan bare føres tilbake på denne maskinen.',
  nyMerking: 'Skjules her og i alle tekster og dokumenter heretter. Hva er det?',
} as const;

const KODELISTE_NØKKEL = 'nivra.tekst-kodeliste';

/** Whether copies and exports get a code list: on unless turned off. */
export function medKodelisteValgt(): boolean {
  try {
    return localStorage.getItem(KODELISTE_NØKKEL) !== 'av';
  } catch {
    return true;
  }
}

export interface Merke {
  start: number;
  end: number;
  lapp: string;
  klasse: string;
}

/** The formatted text with every hidden value replaced by the label written for it. */
function rikUtdata(html: string, r: Rensesvar, klasse = ''): string {
  return medLapper(
    html,
    r.iOriginalen.filter((o) => !o.står).map((o) => ({ start: o.start, end: o.end, lapp: o.merke })),
    klasse,
  );
}

/** The unique keys, sorted and joined by line feeds: the keep-set as one comparable text. */
export function beholdTekst(nøkler: Iterable<string>): string {
  return [...new Set(nøkler)].sort().join('\n');
}

/** A file name from the text's name: the characters file systems refuse become "-". */
export function eksportnavn(navn: string, fane: 'rens' | 'tilbake'): string {
  return (navn || 'Ny tekst').replace(/[/\\:*?"<>|]/g, '-') + (fane === 'rens' ? ' (renset)' : ' (med navnene)');
}

/** A hidden, selected text area holding the text, for the copy command without the clipboard API. */
function skjultTekstfelt(tekst: string): HTMLTextAreaElement {
  const felt = document.createElement('textarea');
  felt.value = tekst;
  felt.setAttribute('readonly', '');
  felt.style.position = 'fixed';
  felt.style.opacity = '0';
  document.body.appendChild(felt);
  felt.select();
  return felt;
}

/** The plain-text clipboard; without it, a hidden text area and the copy command. */
export async function kopierTekst(tekst: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(tekst);
    return true;
  } catch {
    const felt = skjultTekstfelt(tekst);
    try {
      return document.execCommand('copy');
    } catch {
      return false;
    } finally {
      felt.remove();
    }
  }
}

/**
 * A formatted text on the clipboard as HTML and as plain text, so that a mail program keeps
 * its formatting; both are the cleaned output. Without clipboard items, a copy command whose
 * event is given both.
 */
export async function kopierRik(html: string, tekst: string): Promise<boolean> {
  const CI = (globalThis as { ClipboardItem?: new (d: Record<string, Blob>) => unknown }).ClipboardItem;
  const utklipp = navigator.clipboard as (Clipboard & { write?: (d: unknown[]) => Promise<void> }) | undefined;
  if (CI && utklipp?.write) {
    try {
      await utklipp.write([
        new CI({
          'text/html': new Blob([html], { type: 'text/html' }),
          'text/plain': new Blob([tekst], { type: 'text/plain' }),
        }),
      ]);
      return true;
    } catch {
      // The copy command below.
    }
  }
  const fang = (e: ClipboardEvent) => {
    if (!e.clipboardData) return;
    e.clipboardData.setData('text/html', html);
    e.clipboardData.setData('text/plain', tekst);
    e.preventDefault();
  };
  const felt = skjultTekstfelt(tekst);
  document.addEventListener('copy', fang, true);
  try {
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    document.removeEventListener('copy', fang, true);
    felt.remove();
  }
}

export function MerketTekst({ tekst, merker, hl }: { tekst: string; merker: readonly Merke[]; hl?: string | null }) {
  const deler: ReactNode[] = [];
  let forrige = 0;
  for (const m of merker) {
    if (m.start < forrige) continue;
    deler.push(tekst.slice(forrige, m.start));
    deler.push(
      <mark key={m.start} className={m.klasse + (hl && m.lapp === hl ? ' hl' : '')}>
        {tekst.slice(m.start, m.end)}
      </mark>,
    );
    forrige = m.end;
  }
  deler.push(tekst.slice(forrige));
  // A final line break keeps its height.
  deler.push('\u200b');
  return <>{deler}</>;
}

export interface TekstfeltEgenskaper {
  verdi: string;
  onEndre: (v: string) => void;
  merker: readonly Merke[];
  hl?: string | null;
  plassholder: string;
  feltRef?: { current: HTMLTextAreaElement | null };
  onMerke?: (m: Merke, x: number, y: number) => void;
  onMeny?: (område: { start: number; end: number }, m: Merke | null, x: number, y: number) => void;
}

/**
 * A text area over a backdrop that draws the same text with its marks. Pasting into it
 * gives plain text only, so nothing of a pasted page's markup, images or links comes in.
 */
export function Tekstfelt({ verdi, onEndre, merker, hl, plassholder, feltRef, onMerke, onMeny }: TekstfeltEgenskaper) {
  const felt = useRef<HTMLTextAreaElement>(null);
  const bak = useRef<HTMLDivElement>(null);
  useEffect(() => {
    felt.current?.focus();
    if (feltRef) feltRef.current = felt.current;
    return () => {
      if (feltRef) feltRef.current = null;
    };
  }, [feltRef]);
  return (
    <div className="rt-skriv">
      <div className="rt-bak" aria-hidden="true" ref={bak}>
        <MerketTekst tekst={verdi} merker={merker} hl={hl} />
      </div>
      <textarea
        ref={felt}
        className="rt-felt"
        spellCheck={false}
        value={verdi}
        placeholder={plassholder}
        onChange={(e) => onEndre(e.target.value)}
        onClick={(e) => {
          const t = e.currentTarget;
          if (!onMerke || t.selectionStart !== t.selectionEnd) return;
          const p = t.selectionStart;
          const m = merker.find((x) => x.start < p && p < x.end);
          if (!m) return;
          e.stopPropagation();
          onMerke(m, e.clientX, e.clientY);
        }}
        onContextMenu={(e) => {
          if (!onMeny) return;
          const t = e.currentTarget;
          const område =
            t.selectionStart !== t.selectionEnd
              ? { start: t.selectionStart, end: t.selectionEnd }
              : ordRundt(verdi, t.selectionStart);
          e.preventDefault();
          e.stopPropagation();
          onMeny(område, merkeI(merker, område.start, område.end), e.clientX, e.clientY);
        }}
        onScroll={(e) => {
          if (bak.current) bak.current.scrollTop = e.currentTarget.scrollTop;
        }}
      />
    </div>
  );
}

const ZOOM_NØKKEL = 'nivra.rt-zoom';
const zoomInnen = (z: number) => Math.min(3, Math.max(0.5, Math.round(z * 10) / 10));
function lesZoom(): number {
  try {
    const z = Number(localStorage.getItem(ZOOM_NØKKEL));
    return Number.isFinite(z) && z >= 0.5 && z <= 3 ? z : 1;
  } catch {
    return 1;
  }
}
const SETNINGER_MERK = 'Bytter hele setningen. Slå av når innholdet er det du vil ha hjelp med.';

type Popover =
  | { art: 'lapp'; lapp: string; x: number; y: number }
  | { art: 'ny'; start: number; end: number; verdi: string; x: number; y: number };

/** Where a popover stands: beside the pointer, kept inside the window. */
const plass = (x: number, y: number) => ({
  left: `${Math.min(Math.max(x, 140), window.innerWidth - 140)}px`,
  top: `${Math.min(y + 14, window.innerHeight - 220)}px`,
});

interface Minne {
  startId: string | null;
  fane: 'rens' | 'tilbake';
  inn: string;
  html: string | null;
  svar: string;
  behold: string[];
  aktiv: Aktiv;
}
interface Aktiv {
  id: string | null;
  navn: string;
  laget?: string;
  inn: string;
  svar: string;
  behold: string;
  /** The HTML last saved, or null (a text saved without formatting, or none saved). */
  html: string | null;
}
/** The tool's state when it closed in another way than its own "Tilbake" (own markings opened). */
let tekstverktøyMinne: Minne | null = null;

const tomAktiv = (): Aktiv => ({ id: null, navn: '', inn: '', svar: '', behold: '', html: null });
/** A saved text as the active text: its identity and what was saved. */
const aktivFra = (t: LagretTekst): Aktiv => ({
  id: t.id,
  navn: t.navn,
  laget: t.laget,
  inn: t.inn,
  svar: t.svar,
  behold: beholdTekst(t.behold),
  html: t.html ?? null,
});
const feiltekst = (e: unknown) => (e instanceof Error ? e.message : String(e));
const dato = (iso: string) => new Date(iso).toLocaleDateString('nb-NO', { day: 'numeric', month: 'short' });
const flertall = (n: number, en: string, flere: string) => `${n} ${n === 1 ? en : flere}`;

export interface TekstverktøyEgenskaper {
  start?: LagretTekst | null;
  onLukk: () => void;
  onListe: () => void;
}

export function Tekstverktøy({ start, onLukk, onListe }: TekstverktøyEgenskaper) {
  const minne = tekstverktøyMinne && tekstverktøyMinne.startId === (start?.id ?? null) ? tekstverktøyMinne : null;
  const [fane, settFane] = useState<'rens' | 'tilbake'>(minne?.fane ?? 'rens');
  const [visning, settVisning] = useState<'original' | 'renset'>('original');
  const [inn, settInn] = useState(minne?.inn ?? start?.inn ?? '');
  // The formatted text, or null with formatting off; a new text starts with formatting on.
  const [html, settHtml] = useState<string | null>(() => (minne ? minne.html : start ? (start.html ?? null) : ''));
  const [svar, settSvar] = useState(minne?.svar ?? start?.svar ?? '');
  const [behold, settBehold] = useState<Set<string>>(() => new Set(minne?.behold ?? start?.behold ?? []));
  const [aktiv, settAktiv] = useState<Aktiv>(() => minne?.aktiv ?? (start ? aktivFra(start) : tomAktiv()));
  const [bok, settBok] = useState<Tekstrensbok | null>(null);
  // Fixed numbers for the preview; the text that goes out is numbered from the number book.
  const [faste, settFaste] = useState<Nummerfunksjon | undefined>(undefined);
  const [egne, settEgne] = useState<Egenmerking[]>([]);
  const [lagrede, settLagrede] = useState<LagretTekst[]>([]);
  const [melding, settMelding] = useState<string | null>(null);
  const [filmeny, settFilmeny] = useState(false);
  const [navngi, settNavngi] = useState<string | null>(null);
  const [panel, settPanel] = useState(() => {
    try {
      return localStorage.getItem('nivra.rt-skuff') !== '0';
    } catch {
      return true;
    }
  });
  const [hl, settHl] = useState<string | null>(null);
  const [pop, settPop] = useState<Popover | null>(null);
  const [kodeliste, settKodeliste] = useState(medKodelisteValgt);
  const [svarliste, settSvarliste] = useState<{ svar: string; liste: KodelisteISvar } | null>(null);
  const feltRef = useRef<HTMLTextAreaElement | null>(null);
  const [typer, settTyper] = useState<Set<string>>(() => tekstrensGrupper(skriververden));
  const [zoom, settZoom] = useState(lesZoom);
  const lukketMedTilbake = useRef(false);
  // The thorough read: the sentence model reads the text after a pause and before every copy,
  // when this machine has the model; the rules and the word reader read it on every change.
  const [modell, settModell] = useState(false);
  const [grundig, settGrundig] = useState<Forhåndsfunn | null>(null);
  const [leserGrundig, settLeserGrundig] = useState<string | null>(null);
  const grundigNå = useRef<Forhåndsfunn | null>(null);
  const løpende = useRef<{ tekst: string; svar: Promise<Forhåndsfunn | null> } | null>(null);

  // The state is kept for a tool that opens again with the same start text.
  const tilstand = useRef<Minne | null>(null);
  tilstand.current = { startId: start?.id ?? null, fane, inn, html, svar, behold: [...behold], aktiv };
  useEffect(
    () => () => {
      tekstverktøyMinne = lukketMedTilbake.current ? null : tilstand.current;
    },
    [],
  );

  useEffect(() => {
    let levende = true;
    const tekster = () => void lagredeTekster().then((l) => levende && settLagrede(l));
    const egneNå = () =>
      void egneForTekst(skriververden).then(
        (l) => levende && settEgne(l),
        () => undefined,
      );
    tekster();
    egneNå();
    void Promise.resolve()
      .then(() => kk.setningStatus())
      .then(
        (s) => levende && settModell(s === true),
        () => undefined,
      );
    void lesTekstrensbok(skriververden).then((b) => levende && settBok(b));
    void nummerbokNøkkel().then(
      (n) =>
        levende &&
        settFaste(
          () => (type: string, nøkler: readonly string[], forsøk: number) => fastNummer(n.kode, type, nøkler, forsøk),
        ),
      (e: unknown) => console.warn('nummerbok:', e),
    );
    addEventListener(TEKSTER_HENDELSE, tekster);
    addEventListener(HENDELSE_ENDRET, egneNå);
    return () => {
      levende = false;
      removeEventListener(TEKSTER_HENDELSE, tekster);
      removeEventListener(HENDELSE_ENDRET, egneNå);
    };
  }, []);

  useEffect(() => {
    if (!melding) return;
    const t = setTimeout(() => settMelding(null), Math.max(2400, 50 * melding.length));
    return () => clearTimeout(t);
  }, [melding]);

  /** The thorough read of a text: the kept one, the one under way, or a new one (null without the model). */
  const lesGrundig = useCallback(
    (tekst: string): Promise<Forhåndsfunn | null> => {
      if (!modell || !tekst.trim()) return Promise.resolve(null);
      if (grundigNå.current?.tekst === tekst) return Promise.resolve(grundigNå.current);
      if (løpende.current?.tekst === tekst) return løpende.current.svar;
      settLeserGrundig(tekst);
      const svar = finnIUtklipp(tekst, (s) => kk.setningPoeng(s))
        .then(
          (r) => {
            if (grundigNå.current?.tekst !== tekst) {
              grundigNå.current = r;
              settGrundig(r);
            }
            return grundigNå.current;
          },
          () => null,
        )
        .finally(() => {
          if (løpende.current?.tekst !== tekst) return;
          løpende.current = null;
          settLeserGrundig(null);
        });
      løpende.current = { tekst, svar };
      return svar;
    },
    [modell],
  );
  useEffect(() => {
    if (!modell || !inn.trim() || grundig?.tekst === inn) return;
    const t = setTimeout(() => void lesGrundig(inn), 1500);
    return () => clearTimeout(t);
  }, [modell, inn, grundig, lesGrundig]);

  const renset = useMemo(
    () => (bok && inn.trim() ? rensTekst(inn, bok, typer, behold, egne, grundig, faste) : null),
    [inn, bok, typer, behold, egne, grundig, faste],
  );
  const tilbake = useMemo(() => {
    if (!bok || !svar.trim()) return null;
    if (svarliste && svarliste.svar === svar) return tilbakeførTekst(svarliste.liste.kropp, bok, svarliste.liste.kart);
    return tilbakeførTekst(svar, bok);
  }, [svar, bok, svarliste]);

  // An answer that carries a code list is opened with the keys; a newer answer drops the read.
  useEffect(() => {
    if (!svar.includes(KODELISTE_TITTEL)) return;
    let levende = true;
    void pseudonymnøkler()
      .then((n) => lesKodelisteFraTekst(svar, n))
      .then(
        (liste) => {
          if (!levende || !liste) return;
          settSvarliste({ svar, liste });
          if (liste.ukjente > 0)
            settMelding(
              `${liste.ukjente} ${liste.ukjente === 1 ? 'kode' : 'koder'} i kodelisten hører til en annen nøkkel og kan ikke føres tilbake her.`,
            );
        },
        (e) => levende && settMelding(`Kunne ikke lese kodelisten: ${feiltekst(e)}`),
      );
    return () => {
      levende = false;
    };
  }, [svar]);
  // Formatting counts too: a word made bold is a change. The editor holds a saved text in its
  // own serialisation, so the two are compared as the editor would hold them.
  const htmlEndret = useMemo(
    () =>
      html !== aktiv.html && (html === null || aktiv.html === null || somIEditoren(html) !== somIEditoren(aktiv.html)),
    [html, aktiv.html],
  );
  const ulagret =
    (inn.trim() !== '' || svar.trim() !== '') &&
    (inn !== aktiv.inn || svar !== aktiv.svar || beholdTekst(behold) !== aktiv.behold || htmlEndret);
  const kanUt = fane === 'rens' ? !!renset : (tilbake?.steder.length ?? 0) > 0;
  const harTekst = fane === 'rens' ? inn.trim() !== '' : svar.trim() !== '';

  /**
   * A text that is used (copied, exported, left, or answered) is cleaned once more with the
   * books as they are now, under their lock, and what it gave out is written: another
   * cleaning meanwhile (a «nivra tekst rens») then never shares a label with this one.
   */
  const husk = useCallback(
    async (g: Forhåndsfunn | null = grundig): Promise<Rensesvar | null> => {
      // A newer thorough read may find what the shown cleaning did not.
      if (!renset || (renset.steder.length === 0 && g === grundig)) return renset;
      const r = await rensOgHusk(skriververden, nummerbokkall, (b, nummer) =>
        rensTekst(inn, b, typer, behold, egne, g, nummer),
      );
      settBok(r.bok);
      return r;
    },
    [renset, inn, typer, behold, egne, grundig],
  );
  const lagreBok = useCallback(() => void husk().catch((e: unknown) => console.warn('tekstrens:', e)), [husk]);

  /** What a copy or an export takes: the text, and with formatting its HTML; null when nothing can go out. */
  const utdata = async (): Promise<{ tekst: string; html: string | null } | null> => {
    if (fane === 'tilbake') return tilbake ? { tekst: tilbake.tekst, html: null } : null;
    if (!renset || !bok) return null;
    // A copy always goes out thoroughly read when the model is here.
    const g = await lesGrundig(inn);
    let r: Rensesvar | null;
    try {
      r = await husk(g ?? grundig);
    } catch (e) {
      settMelding(feiltekst(e).replace(/^OPPTATT: /u, ''));
      return null;
    }
    if (!r) return null;
    return utdataAv(r);
  };

  const utdataAv = async (renset: Rensesvar): Promise<{ tekst: string; html: string | null } | null> => {
    const rik = html !== null ? rikUtdata(html, renset) : null;
    if (!kodeliste || renset.steder.length === 0) return { tekst: renset.tekst, html: rik };
    try {
      const nøkkel = await nøkkelIBruk();
      const rader = await tekstMedKoder(inn, renset, nøkkel);
      const tekst = medKodeliste(renset.tekst, rader, nøkkel.id);
      const tillegg = tekst.slice(renset.tekst.length).trim();
      return { tekst, html: rik !== null && tillegg ? rik + tekstTilHtml(`\n${tillegg}`) : rik };
    } catch (e) {
      settMelding(`Kunne ikke lage kodelisten (${feiltekst(e)}). Teksten er ikke kopiert.`);
      return null;
    }
  };

  const kopier = async () => {
    const ut = await utdata();
    if (ut === null) return;
    const ok = ut.html !== null ? await kopierRik(ut.html, ut.tekst) : await kopierTekst(ut.tekst);
    settMelding(
      fane === 'rens' ? (ok ? TEKST.kopiert1 : TEKST.ikkeKopiert1) : ok ? TEKST.kopiert2 : TEKST.ikkeKopiert2,
    );
  };

  const eksporter = async (format: 'txt' | 'docx' | 'doc') => {
    settFilmeny(false);
    const ut = await utdata();
    if (ut === null) return;
    try {
      // A formatted text goes out with its formatting, every hidden value as its label.
      const bytes =
        ut.html === null || format === 'txt'
          ? await tekstfilInnhold(ut.tekst, format)
          : format === 'docx'
            ? await htmlTilDocx(ut.html)
            : new TextEncoder().encode(htmlTilRtf(ut.html));
      const sti = await kk.lagreTekstfilSom(eksportnavn(aktiv.navn, fane), format, bytes);
      if (sti) settMelding(`Lagret som ${sti.split('/').pop()}.`);
    } catch (e) {
      settMelding(`Kunne ikke eksportere: ${feiltekst(e)}`);
    }
  };

  const byttKodeliste = () => {
    const på = !kodeliste;
    settKodeliste(på);
    try {
      localStorage.setItem(KODELISTE_NØKKEL, på ? 'på' : 'av');
    } catch {
      // Storage off: the choice lasts this session.
    }
    settMelding(på ? TEKST.kodelistePå : TEKST.kodelisteAv);
  };

  // A click on a mark shows what becomes of its value; a right click outside marks offers an own marking.
  const påMerke = (m: Merke, x: number, y: number) => {
    if (fane !== 'rens') return;
    settFilmeny(false);
    settPop({ art: 'lapp', lapp: m.lapp, x, y });
  };
  const påMeny = (område: { start: number; end: number }, m: Merke | null, x: number, y: number) => {
    if (fane !== 'rens') return;
    if (m) {
      påMerke(m, x, y);
      return;
    }
    const verdi = rensVerdi(inn.slice(område.start, område.end));
    if (verdi.length < 2) return;
    settFilmeny(false);
    settPop({ art: 'ny', start: område.start, end: område.end, verdi, x, y });
  };
  const lukkNy = (p: Extract<Popover, { art: 'ny' }>) => {
    settPop(null);
    settVisning('original');
    // The plain field gets its range back, so the user sees what was marked.
    setTimeout(() => {
      const f = feltRef.current;
      if (!f) return;
      f.focus();
      f.setSelectionRange(p.start, p.end);
    }, 0);
  };

  const lagre = async (navn?: string) => {
    settFilmeny(false);
    settNavngi(null);
    if (!inn.trim() && !svar.trim()) {
      settMelding(TEKST.ingenÅLagre);
      return;
    }
    try {
      const t = await lagreTekst({
        id: aktiv.id ?? nyTekstId(),
        navn: navn?.trim() || aktiv.navn || 'Ny tekst',
        inn,
        svar,
        behold: [...behold],
        ...(html !== null ? { html } : {}),
        ...(aktiv.laget ? { laget: aktiv.laget } : {}),
      });
      settAktiv(aktivFra(t));
      settMelding(`Lagret i Nivra som «${t.navn}».`);
    } catch (e) {
      settMelding(feiltekst(e));
    }
  };

  const kanForkaste = async () => !ulagret || (await spørBruker(TEKST.forkast, 'Forkast'));

  const forlat = async () => {
    if (!(await kanForkaste())) return;
    lukketMedTilbake.current = true;
    lagreBok();
    onLukk();
  };

  const nyTekst = async () => {
    settFilmeny(false);
    if (!(await kanForkaste())) return;
    settInn('');
    settHtml('');
    settSvar('');
    settBehold(new Set());
    settAktiv(tomAktiv());
    settFane('rens');
    settVisning('original');
  };

  const åpneLagret = async (t: LagretTekst) => {
    settFilmeny(false);
    if (t.id === aktiv.id || !(await kanForkaste())) return;
    settInn(t.inn);
    settHtml(t.html ?? null);
    settSvar(t.svar);
    settBehold(new Set(t.behold));
    settAktiv(aktivFra(t));
    settVisning('original');
  };

  const åpneFil = async () => {
    settFilmeny(false);
    if (fane === 'rens' && !(await kanForkaste())) return;
    const sti = await kk.velgTekstfil().catch(() => null);
    if (!sti) return;
    const navn = sti.split('/').pop() ?? sti;
    try {
      const bytes = await lesFil(sti);
      const ext = (navn.includes('.') ? navn.split('.').pop()! : '').toLowerCase();
      const d = await lesDokument({ ext }, bytes);
      if (!d.text.trim()) {
        settMelding(TEKST.ingenTekstIFil);
        return;
      }
      if (fane === 'rens') {
        settInn(d.text);
        if (html !== null) settHtml(tekstTilHtml(d.text));
        settBehold(new Set());
        settAktiv({ ...tomAktiv(), navn: navn.replace(/\.[^.]*$/, '') });
      } else settSvar(d.text);
      settVisning('original');
    } catch (e) {
      settMelding(`Kunne ikke åpne ${navn}: ${feiltekst(e)}`);
    }
  };

  const glem = async () => {
    const n = Object.keys(bok?.lapper ?? {}).length;
    const tekst = `Nivra glemmer ${n === 1 ? '1 merkelapp' : `${n} merkelapper`}. Tekster du alt har sendt ut, kan ikke føres tilbake etterpå.`;
    if (!(await spørBruker(tekst, 'Glem'))) return;
    const tom = tomTekstrensbok();
    settBok(tom);
    void skrivTekstrensbokLåst(skriververden, nummerbokkall, tom).catch(() => undefined);
    settMelding(TEKST.glemt);
  };

  const velgFane = (f: 'rens' | 'tilbake') => {
    if (f === fane) return;
    if (f === 'tilbake') lagreBok();
    settFane(f);
    settVisning('original');
  };

  const veksleBehold = (nøkler: readonly string[], står: boolean) => {
    const ny = new Set(behold);
    for (const k of nøkler) {
      if (står) ny.delete(k);
      else ny.add(k);
    }
    settBehold(ny);
  };

  const sattZoom = (z: number) => {
    const ny = zoomInnen(z);
    settZoom(ny);
    try {
      localStorage.setItem(ZOOM_NØKKEL, String(ny));
    } catch {
      // Storage off: the zoom lasts this session.
    }
  };

  const veksleGruppe = (gtyper: readonly string[]) => {
    const alle = gtyper.every((t) => typer.has(t));
    const ny = new Set(typer);
    for (const t of gtyper) {
      if (alle) ny.delete(t);
      else ny.add(t);
    }
    settTyper(ny);
    lagreTekstrensGrupper(skriververden, ny);
  };

  const byttPanel = () => {
    settPanel((p) => {
      try {
        localStorage.setItem('nivra.rt-skuff', p ? '0' : '1');
      } catch {
        // Storage off: the choice lasts this session.
      }
      return !p;
    });
  };

  const handlinger = useRef({ forlat, lagre, byttPanel, pop, zoom, sattZoom });
  handlinger.current = { forlat, lagre, byttPanel, pop, zoom, sattZoom };
  useEffect(() => {
    const fang = (e: KeyboardEvent) => {
      if (!(e.metaKey || e.ctrlKey) || e.altKey) return;
      const h = handlinger.current;
      if (e.key === '+' || e.key === '=' || e.code === 'NumpadAdd') {
        e.preventDefault();
        h.sattZoom(h.zoom + 0.1);
      } else if (e.key === '-' || e.code === 'NumpadSubtract') {
        e.preventDefault();
        h.sattZoom(h.zoom - 0.1);
      } else if (e.key === '0' || e.code === 'Numpad0') {
        e.preventDefault();
        h.sattZoom(1);
      } else if (e.key === '\\') {
        e.preventDefault();
        handlinger.current.byttPanel();
      } else if (e.key.toLowerCase() === 's' && !e.shiftKey) {
        e.preventDefault();
        void handlinger.current.lagre(undefined);
      }
    };
    const esc = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || modalÅpen()) return;
      e.preventDefault();
      if (handlinger.current.pop) settPop(null);
      else if (filmeny) {
        settFilmeny(false);
        settNavngi(null);
      } else void handlinger.current.forlat();
    };
    addEventListener('keydown', fang, true);
    addEventListener('keydown', esc);
    return () => {
      removeEventListener('keydown', fang, true);
      removeEventListener('keydown', esc);
    };
  }, [filmeny]);

  const ny = pop?.art === 'ny' ? pop : null;
  const merker: Merke[] =
    fane === 'rens'
      ? [
          ...(renset?.iOriginalen ?? [])
            .filter((o) => !ny || o.end <= ny.start || ny.end <= o.start)
            .map((o) => ({
              start: o.start,
              end: o.end,
              lapp: o.lapp,
              klasse: o.står ? 'rt-m står' : 'rt-m',
            })),
          ...(ny ? [{ start: ny.start, end: ny.end, lapp: '', klasse: 'rt-valgt' }] : []),
        ].sort((a, b) => a.start - b.start)
      : (tilbake?.iSvaret ?? []).map((s) => ({
          start: s.start,
          end: s.end,
          lapp: s.lapp,
          klasse: s.til !== undefined ? 'rt-m kjent' : 'rt-m ukjent',
        }));
  const skjulte = (renset?.opplysninger ?? []).filter((o) => !o.står).length;
  const alle = renset?.opplysninger.length ?? 0;
  const husket = Object.keys(bok?.lapper ?? {}).length;
  const hlNå = hl ?? (pop?.art === 'lapp' ? pop.lapp : null);
  const svarrader = useMemo(() => {
    const rader = new Map<string, { lapp: string; til?: string; antall: number }>();
    for (const s of tilbake?.iSvaret ?? []) {
      const k = s.lapp.toLowerCase();
      const r = rader.get(k);
      if (r) r.antall++;
      else rader.set(k, { lapp: s.lapp, til: s.til, antall: 1 });
    }
    return [...rader.values()];
  }, [tilbake]);

  return (
    <main
      className="rt-side"
      aria-label="Tekstverktøy"
      onClick={() => {
        settFilmeny(false);
        settPop(null);
      }}
    >
      <div className="rt-verktøy">
        <div className="rt-venstre">
          <button type="button" className="rt-tilbake" title="Tilbake (Esc)" onClick={() => void forlat()}>
            <span aria-hidden="true">‹</span> Tilbake
          </button>
          <div className="rt-fil">
            <button
              type="button"
              className="rt-fil-knapp"
              aria-haspopup="menu"
              aria-expanded={filmeny}
              onClick={(e) => {
                e.stopPropagation();
                settFilmeny((m) => !m);
              }}
            >
              {aktiv.navn || 'Ny tekst'}
              {ulagret && <span className="rt-ulagret" title="Ikke lagret" aria-label="Ikke lagret" />} ▾
            </button>
            {filmeny && (
              <div className="rt-fil-meny" role="menu" onClick={(e) => e.stopPropagation()}>
                <button type="button" role="menuitem" onClick={() => void nyTekst()}>
                  Ny tekst
                </button>
                <button type="button" role="menuitem" onClick={() => void åpneFil()}>
                  Åpne fil …
                </button>
                <hr className="rt-fil-skille" />
                <button
                  type="button"
                  role="menuitem"
                  disabled={!inn.trim() && !svar.trim()}
                  onClick={() => void lagre()}
                >
                  Lagre i Nivra <kbd>Ctrl+S</kbd>
                </button>
                {navngi !== null ? (
                  <form
                    className="rt-fil-navngi"
                    onSubmit={(e) => {
                      e.preventDefault();
                      void lagre(navngi);
                    }}
                  >
                    <label>
                      Navn
                      <input
                        name="navn"
                        aria-label="navn"
                        value={navngi}
                        placeholder="Ny tekst"
                        autoFocus
                        onChange={(e) => settNavngi(e.currentTarget.value)}
                      />
                    </label>
                    <button type="submit" className="btn">
                      Lagre
                    </button>
                  </form>
                ) : (
                  <button
                    type="button"
                    role="menuitem"
                    disabled={!aktiv.id && !inn.trim() && !svar.trim()}
                    onClick={() => settNavngi(aktiv.navn)}
                  >
                    {aktiv.id ? 'Gi nytt navn …' : 'Lagre som …'}
                  </button>
                )}
                <hr className="rt-fil-skille" />
                <div className="rt-fil-h">{fane === 'rens' ? 'Eksporter renset tekst' : 'Eksporter med navnene'}</div>
                <div className="rt-fil-formater">
                  {(['txt', 'docx', 'doc'] as const).map((f) => (
                    <button
                      key={f}
                      type="button"
                      role="menuitem"
                      className="rt-fil-format"
                      disabled={!kanUt}
                      onClick={() => void eksporter(f)}
                    >
                      .{f}
                    </button>
                  ))}
                </div>
                {lagrede.length > 0 && (
                  <>
                    <hr className="rt-fil-skille" />
                    <div className="rt-fil-h">Lagret i Nivra</div>
                    <div className="rt-fil-lagrede">
                      {lagrede.map((t) => (
                        <button
                          key={t.id}
                          type="button"
                          role="menuitem"
                          className={t.id === aktiv.id ? 'on' : undefined}
                          onClick={() => void åpneLagret(t)}
                        >
                          <span>{t.navn}</span>
                          <small>{dato(t.endret)}</small>
                        </button>
                      ))}
                    </div>
                  </>
                )}
              </div>
            )}
          </div>
          {fane === 'rens' && harTekst && (
            <Lesemerke {...lesemerke(modell, grundig?.tekst === inn, leserGrundig === inn)} />
          )}
          {fane === 'rens' && harTekst && modell && grundig?.tekst !== inn && leserGrundig !== inn && (
            <button type="button" className="rt-les-grundig" onClick={() => void lesGrundig(inn)}>
              Les grundig
            </button>
          )}
        </div>
        <div role="tablist" aria-label="Steg" className="rt-faner">
          {(
            [
              ['rens', 1, ' Rens tekst'],
              ['tilbake', 2, ' Tilbakefør tekst'],
            ] as const
          ).map(([f, nr, navn]) => (
            <button
              key={f}
              type="button"
              role="tab"
              aria-selected={fane === f}
              className={fane === f ? 'on' : undefined}
              onClick={() => velgFane(f)}
            >
              <span className="rt-nr">{nr}</span>
              {navn}
            </button>
          ))}
        </div>
        <div className="rt-høyre">
          {fane === 'rens' && (
            <button
              type="button"
              className={'rt-ikonknapp rt-formatering' + (html !== null ? ' on' : '')}
              aria-pressed={html !== null}
              title={
                html !== null
                  ? 'Formatering er på. Klikk for å ta den bort.'
                  : 'Formatering: skrift, størrelse, farger, overskrifter, lister og sider'
              }
              onClick={() => {
                if (html !== null) {
                  settHtml(null);
                  settMelding(TEKST.formateringAv);
                } else settHtml(tekstTilHtml(inn));
              }}
            >
              Aa
            </button>
          )}
          <div role="radiogroup" aria-label="Vis arket" className="rt-visning">
            {(['original', 'renset'] as const).map((v, i) => (
              <button
                key={v}
                type="button"
                role="radio"
                aria-checked={visning === v}
                className={visning === v ? 'on' : undefined}
                disabled={v === 'renset' && !harTekst}
                onClick={() => settVisning(v)}
              >
                {fane === 'rens' ? ['Original', 'Renset'][i] : ['Med merkelapper', 'Med navnene'][i]}
              </button>
            ))}
          </div>
          {fane === 'rens' && (
            <button
              type="button"
              className={'rt-ikonknapp rt-kodeliste' + (kodeliste ? ' on' : '')}
              aria-pressed={kodeliste}
              title={kodeliste ? `${TEKST.kodelistePå} Klikk for uten.` : `${TEKST.kodelisteAv} Klikk for med.`}
              onClick={byttKodeliste}
            >
              Kodeliste
            </button>
          )}
          <button
            type="button"
            className="btn"
            disabled={!kanUt}
            title={fane === 'rens' ? 'Kopier den rensede teksten' : 'Kopier teksten med navnene'}
            onClick={() => void kopier()}
          >
            Kopier
          </button>
          <button
            type="button"
            className="rt-ikonknapp rt-skuffknapp"
            aria-label={panel ? 'Skjul panelet' : 'Vis panelet'}
            title={`${panel ? 'Skjul panelet' : 'Vis panelet'} (Ctrl+\\)`}
            onClick={byttPanel}
          >
            ☰{fane === 'rens' && skjulte > 0 && <span className="rt-skuff-tall">{skjulte}</span>}
          </button>
        </div>
      </div>
      <div className={'rt-arbeid' + (panel ? '' : ' uten-skuff')}>
        <div className="rt-flate-ramme">
          <div className="rt-flate">
            <div className="rt-ark" style={{ zoom }}>
              {visning === 'original' ? (
                fane === 'rens' && html !== null ? (
                  <RikTekstfelt
                    key="rik"
                    html={html}
                    onEndre={(h, t) => {
                      settHtml(h);
                      settInn(t);
                    }}
                    merker={merker}
                    hl={hlNå}
                    plassholder="Skriv eller lim inn teksten her (Ctrl+V)."
                    onMerke={påMerke}
                    onMeny={påMeny}
                  />
                ) : fane === 'rens' ? (
                  <Tekstfelt
                    key="inn"
                    verdi={inn}
                    onEndre={settInn}
                    merker={merker}
                    hl={hlNå}
                    plassholder="Skriv eller lim inn teksten her (Ctrl+V)."
                    feltRef={feltRef}
                    onMerke={påMerke}
                    onMeny={påMeny}
                  />
                ) : (
                  <Tekstfelt
                    key="svar"
                    verdi={svar}
                    onEndre={settSvar}
                    merker={merker}
                    hl={hl}
                    plassholder={
                      'Lim inn tekst med merkelapper her (Ctrl+V).\nMerkelappene («[Person 4829133]») får navnene tilbake.'
                    }
                  />
                )
              ) : fane === 'rens' && html !== null ? (
                <div
                  className="rt-lest rt-rik-lest"
                  aria-label="Renset tekst"
                  // The editor's own HTML, cut down again to its tags, with the labels in place.
                  dangerouslySetInnerHTML={{
                    __html: renset ? rikUtdata(rensHtml(html), renset, 'rt-lapp') : rensHtml(html),
                  }}
                />
              ) : fane === 'rens' ? (
                <div className="rt-lest" aria-label="Renset tekst">
                  <MerketTekst
                    tekst={renset?.tekst ?? inn}
                    merker={(renset?.steder ?? []).map((s) => ({ ...s, klasse: 'rt-lapp' }))}
                    hl={hl}
                  />
                </div>
              ) : (
                <div className="rt-lest" aria-label="Teksten med navnene">
                  <MerketTekst
                    tekst={tilbake?.tekst ?? svar}
                    merker={(tilbake?.steder ?? []).map((s) => ({ ...s, lapp: '', klasse: 'rt-m kjent' }))}
                  />
                </div>
              )}
            </div>
          </div>
          <div className="rt-zoom" role="group" aria-label="Zoom">
            <button type="button" title="Zoom ut (Ctrl+−)" disabled={zoom <= 0.5} onClick={() => sattZoom(zoom - 0.1)}>
              −
            </button>
            <button type="button" title="Faktisk størrelse (Ctrl+0)" onClick={() => sattZoom(1)}>
              {`${Math.round(zoom * 100)} %`}
            </button>
            <button
              type="button"
              title="Zoom inn (Ctrl+Plus)"
              disabled={zoom >= 3}
              onClick={() => sattZoom(zoom + 0.1)}
            >
              +
            </button>
          </div>
        </div>
        <aside
          className="rt-panel"
          aria-hidden={!panel}
          aria-label={fane === 'rens' ? 'Det Nivra skjuler' : 'Merkelappene i teksten'}
        >
          {fane === 'rens' ? (
            <>
              <h2>Nivra skjuler{alle > 0 && <small>{` ${skjulte} av ${alle}`}</small>}</h2>
              {alle > 0 ? (
                <ul className="rt-liste">
                  {renset!.opplysninger.map((o) => (
                    <li
                      key={o.lapp}
                      className={'rt-rad' + (o.står ? ' står' : '')}
                      onMouseEnter={() => settHl(o.lapp)}
                      onMouseLeave={() => settHl(null)}
                    >
                      <label>
                        <input type="checkbox" checked={!o.står} onChange={() => veksleBehold(o.nøkler, o.står)} />
                        <span className="rt-verdi">{o.verdi}</span>
                      </label>
                      <span className="rt-blir">{o.står ? 'står' : o.lapp}</span>
                      {o.antall > 1 && <span className="rt-antall">×{o.antall}</span>}
                    </li>
                  ))}
                </ul>
              ) : (
                <p className="rt-panel-tom">
                  {harTekst ? 'Fant ingenting å skjule i teksten.' : 'Det Nivra finner i teksten, står her.'}
                </p>
              )}
              <button type="button" className="btn ghost rt-egne" title="Vis egne merkinger" onClick={onListe}>
                Egne merkinger <span>{egne.length}</span> ›
              </button>
              <details className="rt-grupper">
                <summary>
                  Nivra ser etter{' '}
                  <small>{`${gruppetabell.filter((g) => g.typer.every((t) => typer.has(t))).length} av ${gruppetabell.length}`}</small>
                </summary>
                <ul>
                  {gruppetabell.map((g) => (
                    <li key={g.id}>
                      <label>
                        <input
                          type="checkbox"
                          checked={g.typer.every((t) => typer.has(t))}
                          onChange={() => veksleGruppe(g.typer)}
                        />
                        {g.label}
                      </label>
                      {g.id === 'setninger' && <small>{SETNINGER_MERK}</small>}
                    </li>
                  ))}
                </ul>
              </details>
            </>
          ) : (
            <>
              <h2>Merkelappene i teksten</h2>
              {svarrader.length > 0 ? (
                <ul className="rt-liste">
                  {svarrader.map((r) => (
                    <li key={r.lapp.toLowerCase()} className={'rt-rad' + (r.til === undefined ? ' ukjent' : '')}>
                      <span className="rt-verdi">{r.lapp}</span>
                      <span aria-hidden="true">→</span>
                      <span className="rt-blir">{r.til ?? 'ukjent'}</span>
                      {r.antall > 1 && <span className="rt-antall">×{r.antall}</span>}
                    </li>
                  ))}
                </ul>
              ) : (
                <p className="rt-panel-tom">
                  {harTekst
                    ? 'Fant ingen merkelapper i teksten.'
                    : 'Merkelappene i teksten, og hva de blir til, står her.'}
                </p>
              )}
              {svarrader.some((r) => r.til === undefined) && (
                <p className="rt-merknad">Ukjente merkelapper er laget et annet sted eller glemt. De står som de er.</p>
              )}
            </>
          )}
          {husket > 0 && (
            <div
              className="rt-panel-fot"
              title="Koblingen mellom merkelappene og det som sto der, kryptert på denne maskinen. Samme person får samme merkelapp neste gang."
            >
              {`Nivra husker ${flertall(husket, 'merkelapp.', 'merkelapper.')} `}
              <button type="button" className="linkbtn" onClick={() => void glem()}>
                Glem dem
              </button>
            </div>
          )}
        </aside>
      </div>
      {pop?.art === 'lapp' && (
        <Lapppop pop={pop} renset={renset} egne={egne} veksle={veksleBehold} lukk={() => settPop(null)} />
      )}
      {pop?.art === 'ny' && (
        <div
          className="rt-pop"
          role="menu"
          aria-label={`Skjul ${pop.verdi}`}
          style={plass(pop.x, pop.y)}
          onClick={(e) => e.stopPropagation()}
        >
          <span className="rt-pop-type">Egen merking</span>
          <span className="rt-pop-verdi">{pop.verdi}</span>
          <p>{TEKST.nyMerking}</p>
          <div className="rt-pop-valg">
            {EGNE_TYPER.map((t, i) => (
              <button
                key={t}
                type="button"
                role="menuitem"
                className={i === 0 ? 'btn' : 'btn ghost'}
                autoFocus={i === 0}
                onClick={() => {
                  void leggTilSkjulesAlltid(pop.verdi, t, 'tekst').catch((e) => settMelding(feiltekst(e)));
                  lukkNy(pop);
                }}
              >
                {merkingstype(t)}
              </button>
            ))}
          </div>
        </div>
      )}
      {melding && (
        <p className="rt-melding" role="status">
          {melding}
        </p>
      )}
    </main>
  );
}

/** What becomes of a label's value, and the one choice the user has about it. */
function Lapppop({
  pop,
  renset,
  egne,
  veksle,
  lukk,
}: {
  pop: Extract<Popover, { art: 'lapp' }>;
  renset: Rensesvar | null;
  egne: readonly Egenmerking[];
  veksle: (nøkler: readonly string[], står: boolean) => void;
  lukk: () => void;
}) {
  const o = renset?.opplysninger.find((x) => x.lapp === pop.lapp);
  if (!o) return null;
  const merke = renset?.iOriginalen.find((x) => x.lapp === o.lapp && !x.står)?.merke ?? o.lapp;
  const taBort = () => {
    const nøkler = new Set(o.nøkler);
    for (const e of egne) if (nøkler.has(entitetsnøkkel(e.type, rensVerdi(e.verdi)))) void fjernSkjulesAlltid(e.verdi);
    lukk();
  };
  return (
    <div
      className="rt-pop"
      role="menu"
      aria-label={o.verdi}
      style={plass(pop.x, pop.y)}
      onClick={(e) => e.stopPropagation()}
    >
      <span className="rt-pop-type">
        {merkingstype(o.type)}
        {o.egen ? ' · egen merking' : ''}
      </span>
      <span className="rt-pop-verdi">{o.verdi}</span>
      <p>{o.står ? 'Står i teksten.' : `Blir ${merke}${o.antall > 1 ? `, alle ${o.antall} steder` : ''}.`}</p>
      <div className="rt-pop-valg">
        {o.egen ? (
          <button type="button" role="menuitem" className="btn ghost" onClick={taBort}>
            Ta bort fra egne merkinger
          </button>
        ) : (
          <button
            type="button"
            role="menuitem"
            className={o.står ? 'btn' : 'btn ghost'}
            onClick={() => {
              veksle(o.nøkler, o.står);
              lukk();
            }}
          >
            {o.står ? 'Skjul' : 'La stå'}
          </button>
        )}
      </div>
    </div>
  );
}

/** How far the text tool has read the text: its badge's class, text and explanation. */
export function lesemerke(
  modell: boolean,
  lestGrundig: boolean,
  leser: boolean,
): { klasse: string; tekst: string; forklaring: string } {
  if (!modell)
    return {
      klasse: 'rask',
      tekst: 'Rask sjekk',
      forklaring:
        'Reglene og ordleseren har lest teksten. Setningsmodellen, som dokumentene også leses med, er ikke på denne maskinen, så private setninger kan bli stående.',
    };
  if (lestGrundig)
    return {
      klasse: 'grundig',
      tekst: 'Lest grundig',
      forklaring: 'Lest med reglene, ordleseren og setningsmodellen, som dokumentene.',
    };
  if (leser) return { klasse: 'leser', tekst: 'Leser grundig …', forklaring: 'Setningsmodellen leser teksten.' };
  return {
    klasse: 'rask',
    tekst: 'Rask sjekk',
    forklaring:
      'Reglene og ordleseren har lest teksten mens du skrev. Setningsmodellen leser den når du stopper opp, og alltid før den kopieres.',
  };
}

function Lesemerke({ klasse, tekst, forklaring }: { klasse: string; tekst: string; forklaring: string }) {
  return (
    <span className={`rt-lest-status ${klasse}`} role="status" title={forklaring}>
      <i aria-hidden="true" /> {tekst}
    </span>
  );
}
