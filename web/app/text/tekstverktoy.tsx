// The text tool: the user types or pastes a text, sees at once what Nivra would hide,
// adjusts it, and copies or exports the cleaned text; a second tab turns an answer with
// the labels back into the original values. The links between labels and values live in
// the sealed label book on this machine.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { HENDELSE_ENDRET, type Egenmerking } from '../../detect';
import { fraBase64, lesDokument } from '../../documents';
import {
  egneForTekst,
  lesTekstrensbok,
  rensTekst,
  skrivTekstrensbok,
  tekstrensGrupper,
  tilbakeførTekst,
  tomTekstrensbok,
  type Rensesvar,
  type Tekstrensbok,
} from '../../writer';
import { kommandoklient as kk } from '../kommandoklient';
import { modalÅpen } from '../modal';
import { spørBruker } from '../sporsmal';
import { tekstfilInnhold } from './eksport';
import { RikTekstfelt } from './rikfelt';
import { htmlTilDocx, htmlTilRtf, medLapper, tekstTilHtml } from './riktekst';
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
} as const;

export interface Merke {
  start: number;
  end: number;
  lapp: string;
  klasse: string;
}

/** The formatted text with every hidden value replaced by the label written for it. */
function rikUtdata(html: string, r: Rensesvar): string {
  return medLapper(
    html,
    r.iOriginalen.filter((o) => !o.står).map((o) => ({ start: o.start, end: o.end, lapp: o.merke })),
    '',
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

/** The plain-text clipboard; without it, a hidden text area and the copy command. */
export async function kopierTekst(tekst: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(tekst);
    return true;
  } catch {
    const felt = document.createElement('textarea');
    felt.value = tekst;
    felt.setAttribute('readonly', '');
    felt.style.position = 'fixed';
    felt.style.opacity = '0';
    document.body.appendChild(felt);
    felt.select();
    try {
      return document.execCommand('copy');
    } catch {
      return false;
    } finally {
      felt.remove();
    }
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
}

/**
 * A text area over a backdrop that draws the same text with its marks. Pasting into it
 * gives plain text only, so nothing of a pasted page's markup, images or links comes in.
 */
export function Tekstfelt({ verdi, onEndre, merker, hl, plassholder }: TekstfeltEgenskaper) {
  const felt = useRef<HTMLTextAreaElement>(null);
  const bak = useRef<HTMLDivElement>(null);
  useEffect(() => felt.current?.focus(), []);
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
        onScroll={(e) => {
          if (bak.current) bak.current.scrollTop = e.currentTarget.scrollTop;
        }}
      />
    </div>
  );
}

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
}
/** The tool's state when it closed in another way than its own "Tilbake" (own markings opened). */
let tekstverktøyMinne: Minne | null = null;

const tomAktiv = (): Aktiv => ({ id: null, navn: '', inn: '', svar: '', behold: '' });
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
  const [aktiv, settAktiv] = useState<Aktiv>(
    () =>
      minne?.aktiv ??
      (start
        ? {
            id: start.id,
            navn: start.navn,
            laget: start.laget,
            inn: start.inn,
            svar: start.svar,
            behold: beholdTekst(start.behold),
          }
        : tomAktiv()),
  );
  const [bok, settBok] = useState<Tekstrensbok | null>(null);
  const [egne, settEgne] = useState<Egenmerking[]>([]);
  const [lagrede, settLagrede] = useState<LagretTekst[]>([]);
  const [melding, settMelding] = useState<string | null>(null);
  const [filmeny, settFilmeny] = useState(false);
  const [panel, settPanel] = useState(() => {
    try {
      return localStorage.getItem('nivra.rt-skuff') !== '0';
    } catch {
      return true;
    }
  });
  const [hl, settHl] = useState<string | null>(null);
  const typer = useMemo(() => tekstrensGrupper(), []);
  const lukketMedTilbake = useRef(false);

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
      void egneForTekst().then(
        (l) => levende && settEgne(l),
        () => undefined,
      );
    tekster();
    egneNå();
    void lesTekstrensbok().then((b) => levende && settBok(b));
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

  const renset = useMemo(
    () => (bok && inn.trim() ? rensTekst(inn, bok, typer, behold, egne) : null),
    [inn, bok, typer, behold, egne],
  );
  const tilbake = useMemo(() => (bok && svar.trim() ? tilbakeførTekst(svar, bok) : null), [svar, bok]);
  const ulagret =
    (inn.trim() !== '' || svar.trim() !== '') &&
    (inn !== aktiv.inn || svar !== aktiv.svar || beholdTekst(behold) !== aktiv.behold);
  const kanUt = fane === 'rens' ? !!renset : (tilbake?.steder.length ?? 0) > 0;
  const harTekst = fane === 'rens' ? inn.trim() !== '' : svar.trim() !== '';

  /** A new book is written only once the text is used (copied, exported, left, or answered). */
  const lagreBok = useCallback(() => {
    if (!renset || renset.steder.length === 0 || renset.bok === bok) return;
    settBok(renset.bok);
    void skrivTekstrensbok(renset.bok).catch(() => undefined);
  }, [renset, bok]);

  const utdata = (): string | null => {
    if (fane === 'tilbake') return tilbake?.tekst ?? null;
    if (!renset) return null;
    lagreBok();
    return renset.tekst;
  };

  const kopier = async () => {
    const t = utdata();
    if (t === null) return;
    const ok = await kopierTekst(t);
    settMelding(
      fane === 'rens' ? (ok ? TEKST.kopiert1 : TEKST.ikkeKopiert1) : ok ? TEKST.kopiert2 : TEKST.ikkeKopiert2,
    );
  };

  const eksporter = async (format: 'txt' | 'docx' | 'doc') => {
    settFilmeny(false);
    const t = utdata();
    if (t === null) return;
    try {
      // A formatted text goes to Word with its formatting, every hidden value as its label.
      const rik = fane === 'rens' && html !== null && renset && format !== 'txt' ? rikUtdata(html, renset) : null;
      const bytes =
        rik === null
          ? await tekstfilInnhold(t, format)
          : format === 'docx'
            ? await htmlTilDocx(rik)
            : new TextEncoder().encode(htmlTilRtf(rik));
      const sti = await kk.lagreTekstfilSom(eksportnavn(aktiv.navn, fane), format, bytes);
      if (sti) settMelding(`Lagret som ${sti.split('/').pop()}.`);
    } catch (e) {
      settMelding(`Kunne ikke eksportere: ${feiltekst(e)}`);
    }
  };

  const lagre = async () => {
    settFilmeny(false);
    if (!inn.trim() && !svar.trim()) {
      settMelding(TEKST.ingenÅLagre);
      return;
    }
    try {
      const t = await lagreTekst({
        id: aktiv.id ?? nyTekstId(),
        navn: aktiv.navn || 'Ny tekst',
        inn,
        svar,
        behold: [...behold],
        ...(html !== null ? { html } : {}),
        ...(aktiv.laget ? { laget: aktiv.laget } : {}),
      });
      settAktiv({ id: t.id, navn: t.navn, laget: t.laget, inn: t.inn, svar: t.svar, behold: beholdTekst(t.behold) });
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
    settAktiv({ id: t.id, navn: t.navn, laget: t.laget, inn: t.inn, svar: t.svar, behold: beholdTekst(t.behold) });
    settVisning('original');
  };

  const åpneFil = async () => {
    settFilmeny(false);
    if (fane === 'rens' && !(await kanForkaste())) return;
    const sti = await kk.velgTekstfil().catch(() => null);
    if (!sti) return;
    const navn = sti.split('/').pop() ?? sti;
    try {
      const bytes = fraBase64(await kk.readFileB64(sti));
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
    void skrivTekstrensbok(tom).catch(() => undefined);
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

  const handlinger = useRef({ forlat, lagre, byttPanel });
  handlinger.current = { forlat, lagre, byttPanel };
  useEffect(() => {
    const fang = (e: KeyboardEvent) => {
      if (!(e.metaKey || e.ctrlKey) || e.altKey) return;
      if (e.key === '\\') {
        e.preventDefault();
        handlinger.current.byttPanel();
      } else if (e.key.toLowerCase() === 's' && !e.shiftKey) {
        e.preventDefault();
        void handlinger.current.lagre();
      }
    };
    const esc = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || modalÅpen()) return;
      e.preventDefault();
      if (filmeny) settFilmeny(false);
      else void handlinger.current.forlat();
    };
    addEventListener('keydown', fang, true);
    addEventListener('keydown', esc);
    return () => {
      removeEventListener('keydown', fang, true);
      removeEventListener('keydown', esc);
    };
  }, [filmeny]);

  const merker: Merke[] =
    fane === 'rens'
      ? (renset?.iOriginalen ?? []).map((o) => ({
          start: o.start,
          end: o.end,
          lapp: o.lapp,
          klasse: o.står ? 'rt-m står' : 'rt-m',
        }))
      : (tilbake?.iSvaret ?? []).map((s) => ({
          start: s.start,
          end: s.end,
          lapp: s.lapp,
          klasse: s.til !== undefined ? 'rt-m kjent' : 'rt-m ukjent',
        }));
  const skjulte = (renset?.opplysninger ?? []).filter((o) => !o.står).length;
  const alle = renset?.opplysninger.length ?? 0;
  const husket = Object.keys(bok?.lapper ?? {}).length;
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
    <main className="rt-side" aria-label="Tekstverktøy" onClick={() => settFilmeny(false)}>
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
            <span
              className="rt-lest-status rask"
              role="status"
              title="Reglene og ordleseren har lest teksten. Setningsmodellen, som dokumentene også leses med, er ikke på denne maskinen, så private setninger kan bli stående."
            >
              <i aria-hidden="true" /> Rask sjekk
            </span>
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
            <div className="rt-ark">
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
                    hl={hl}
                    plassholder="Skriv eller lim inn teksten her (Ctrl+V)."
                  />
                ) : fane === 'rens' ? (
                  <Tekstfelt
                    key="inn"
                    verdi={inn}
                    onEndre={settInn}
                    merker={merker}
                    hl={hl}
                    plassholder="Skriv eller lim inn teksten her (Ctrl+V)."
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
      {melding && (
        <p className="rt-melding" role="status">
          {melding}
        </p>
      )}
    </main>
  );
}
