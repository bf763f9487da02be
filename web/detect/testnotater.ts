// Hand-annotated clinical notes (data/notater): "[gruppe:tekst]" marks what is personal data.
// The measure counts words, as a reader of the cleaned copy meets them: a word is removed
// when a finding of a chosen type covers any of it.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gruppetabell, iValgteTyper, type GruppeId, type Typesett } from './kategorier';
import { finnFunn } from './pipeline';

export interface Notat { navn: string; tekst: string; merket: Array<{ gruppe: GruppeId; start: number; end: number }> }

export function lesNotater(mappe: string): Notat[] {
  return readdirSync(mappe).filter((n) => n.endsWith('.txt')).sort().map((navn) => {
    const kilde = readFileSync(join(mappe, navn), 'utf8');
    const merket: Notat['merket'] = [];
    let tekst = '';
    let pos = 0;
    for (const m of kilde.matchAll(/\[(\p{Ll}+):([^\]]+)\]/gu)) {
      tekst += kilde.slice(pos, m.index);
      merket.push({ gruppe: m[1] as GruppeId, start: tekst.length, end: tekst.length + m[2].length });
      tekst += m[2];
      pos = m.index + m[0].length;
    }
    return { navn, tekst: tekst + kilde.slice(pos), merket };
  });
}

export interface Måling { ord: number; upersonlige: number; overfjernet: number; treff: Map<GruppeId, [funnet: number, merket: number]>; fjernet: string[]; savnet: string[] }

export function mål(notater: readonly Notat[], standard: Typesett, alle: Typesett): Måling {
  const m: Måling = { ord: 0, upersonlige: 0, overfjernet: 0, treff: new Map(), fjernet: [], savnet: [] };
  for (const n of notater) {
    const funn = finnFunn(n.tekst, n.navn).filter((f) => f.accepted !== false);
    const dekker = (typer: Typesett, a: number, b: number): boolean => funn.some((f) => iValgteTyper(f, typer) && f.start < b && a < f.end);
    for (const o of n.tekst.matchAll(/[\p{L}\p{N}]+/gu)) {
      const a = o.index;
      const b = a + o[0].length;
      m.ord++;
      const merke = n.merket.find((x) => x.start < b && a < x.end);
      if (!merke) {
        m.upersonlige++;
        if (dekker(standard, a, b)) {
          m.overfjernet++;
          m.fjernet.push(`${n.navn}: ${o[0]}`);
        }
        continue;
      }
      const t = m.treff.get(merke.gruppe) ?? [0, 0];
      t[1]++;
      if (dekker(alle, a, b)) t[0]++;
      else m.savnet.push(`${n.navn}: ${o[0]}`);
      m.treff.set(merke.gruppe, t);
    }
  }
  return m;
}

export const gruppetyper = (id: GruppeId): Set<string> => new Set(gruppetabell.find((g) => g.id === id)!.typer);
