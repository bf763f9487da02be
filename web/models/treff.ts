// Model hits turned into findings: the entity-recognition child's hits mapped onto the
// detection engine's categories and checks, and a language model's findings merged into the
// finding list without losing the user's decisions on findings that were already there.
import {
  bareSifre,
  entitetsnøkkel,
  erKontonr,
  erOrgnr,
  fjernLesningsdubletter,
  flettFunn,
  løsOverlapp,
  sjekkFødselsnummer,
  type Funn,
  type KategoriId,
  type RåttFunn,
} from '../detect';
import type { VorleRatreff } from './typer';

/** The category of a recognition hit, checked as the rules check it; null drops the hit. */
export function vorleType(etikett: string, tekst: string): KategoriId | null {
  const t = tekst.trim();
  if (t.length < 3) return null;
  switch (etikett) {
    case 'no_national_id': {
      const s = sjekkFødselsnummer(t);
      return s.ok ? (s.dnummer ? 'dnr' : 'fnr') : null;
    }
    case 'no_bank_account':
      return erKontonr(t) ? 'kontonr' : null;
    case 'no_org_number':
      return erOrgnr(t) ? 'orgnr' : null;
    case 'no_phone_local':
    case 'phone_e164': {
      let s = bareSifre(t);
      if (s.startsWith('47') && s.length === 10) s = s.slice(2);
      return /^[2-9]\d{7}$/.test(s) ? 'phone' : null;
    }
    case 'email':
      return t.includes('@') && !/\s/.test(t) ? 'email' : null;
    default:
      return null;
  }
}

/** Findings at every occurrence of each recognised hit in the document's text. */
export function vorleTilFunn(tekst: string, fileId: string, treff: readonly VorleRatreff[]): Funn[] {
  const rå: RåttFunn[] = [];
  for (const h of treff) {
    const type = vorleType(h.type, h.text);
    if (!type) continue;
    const t = h.text.trim();
    const confidence = Math.min(0.92, Math.max(0.6, h.score ?? 0.8));
    for (let i = tekst.indexOf(t); i >= 0; i = tekst.indexOf(t, i + t.length))
      rå.push({ type, text: t, start: i, end: i + t.length, confidence, source: 'vorle' });
  }
  return løsOverlapp(rå).map((f) => ({
    id: `vorle-${f.start}-${f.type}`,
    fileId,
    type: f.type,
    text: f.text,
    start: f.start,
    end: f.end,
    confidence: f.confidence,
    source: 'vorle' as const,
    accepted: true,
    entityKey: entitetsnøkkel(f.type, f.text),
  }));
}

/** The model's findings of one file. */
export interface Filtreff {
  fileId: string;
  treff: readonly Funn[];
}

type Sporbart = Parameters<typeof fjernLesningsdubletter>[1][number];

/**
 * Merges the model's findings into the list file by file: findings that come out of the
 * merge unchanged in type and place keep their id and the user's decision; new ones go right
 * after the file's last finding.
 */
export function flettModelltreff(
  funn: readonly Funn[],
  dokumenter: readonly Sporbart[],
  treffPerFil: readonly Filtreff[],
): { funn: Funn[]; nye: number } {
  const førIder = new Set(funn.map((f) => f.id));
  let liste = [...funn];
  for (const { fileId, treff } of treffPerFil) {
    if (treff.length === 0) continue;
    const nå = liste.filter((f) => f.fileId === fileId);
    const flettet = flettFunn(nå, treff).map((m) => {
      const før = nå.find((f) => f.type === m.type && f.start === m.start && f.end === m.end);
      return før ? { ...m, id: før.id, accepted: før.accepted } : m;
    });
    const beholdt = new Map(flettet.filter((m) => nå.some((f) => f.id === m.id)).map((m) => [m.id, m]));
    const nye = flettet.filter((m) => !beholdt.has(m.id));
    const siste = liste.reduce((s, f, i) => (f.fileId === fileId ? i : s), -1);
    const ut: Funn[] = [];
    liste.forEach((f, i) => {
      if (f.fileId !== fileId) ut.push(f);
      else if (beholdt.has(f.id)) {
        ut.push(beholdt.get(f.id)!);
        beholdt.delete(f.id);
      }
      if (i === siste) for (const f of nye) ut.push(f);
    });
    if (siste < 0) for (const f of nye) ut.push(f);
    liste = ut;
  }
  const ferdig = fjernLesningsdubletter(liste, dokumenter);
  return { funn: ferdig, nye: ferdig.filter((f) => !førIder.has(f.id)).length };
}
