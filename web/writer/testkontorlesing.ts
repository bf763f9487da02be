// Test helpers for Office copies: a folder reading of generated files with the findings the
// rules make and the ones a review adds by hand, and LibreOffice's verdict on a copy.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { finnFunn } from '../detect/pipeline';
import type { Funn, KategoriId } from '../detect/kategorier';
import { lesDokument } from '../documents/lesere';
import type { LestDokument } from '../documents/leseresultat';
import { mappelesingAv } from './testlesing';

/** A value the review adds by hand: a person by default, or of the type and entity given. */
export type Håndfunn = string | { tekst: string; type: KategoriId; nøkkel: string };

export async function lesing(kilde: string, filer: Record<string, Uint8Array>, hånd: readonly Håndfunn[] = []) {
  const dokumenter: LestDokument[] = [];
  const funn: Funn[] = [];
  let i = 0;
  for (const [relative, bytes] of Object.entries(filer)) {
    const ext = relative.split('.').pop()!;
    const d: LestDokument = {
      id: `doc-${i++}`,
      path: `${kilde}/${relative}`,
      name: relative,
      ext,
      size: bytes.length,
      relative,
      ...(await lesDokument({ ext }, bytes)),
    };
    dokumenter.push(d);
    const f = finnFunn(d.text, d.id);
    funn.push(...f);
    // Values the rules may leave to the review are added as the review adds them, by hand.
    for (const h of hånd) {
      const v = typeof h === 'string' ? h : h.tekst;
      for (let p = d.text.indexOf(v); p >= 0; p = d.text.indexOf(v, p + 1))
        if (
          !f.some(
            (x) => x.type === (typeof h === 'string' ? 'person' : h.type) && x.start <= p && x.end >= p + v.length,
          )
        )
          funn.push({
            id: `h${d.id}-${p}`,
            fileId: d.id,
            type: typeof h === 'string' ? 'person' : h.type,
            text: v,
            start: p,
            end: p + v.length,
            confidence: 1,
            source: 'hånd',
            accepted: true,
            entityKey: typeof h === 'string' ? `person:${v.toLowerCase()}` : h.nøkkel,
          });
    }
  }
  return { lesing: mappelesingAv(kilde, dokumenter, funn), funn };
}

export const harLibreOffice = (): boolean => spawnSync('soffice', ['--version'], { encoding: 'utf8' }).status === 0;

/**
 * LibreOffice converts each file with `til` (a format, "pdf" by default), in one run; the
 * converted bytes by the name's stem, null for a file it refused, or null when it is not installed.
 */
export function medLibreOffice(filer: Record<string, Uint8Array>, til = 'pdf'): Map<string, Uint8Array | null> | null {
  if (!harLibreOffice()) return null;
  const mappe = mkdtempSync(join(tmpdir(), 'nivra-lo-'));
  try {
    const inn = join(mappe, 'inn');
    const ut = join(mappe, 'ut');
    mkdirSync(inn);
    mkdirSync(ut);
    for (const [n, d] of Object.entries(filer)) writeFileSync(join(inn, n), d);
    spawnSync(
      'soffice',
      [
        `-env:UserInstallation=file://${mappe}/profil`,
        '--headless',
        '--convert-to',
        til,
        '--outdir',
        ut,
        ...Object.keys(filer).map((n) => join(inn, n)),
      ],
      { encoding: 'utf8', timeout: 300_000 },
    );
    const laget = new Set(readdirSync(ut));
    const stamme = (n: string) => n.replace(/\.[^.]*$/u, '');
    const ext = til.split(':')[0];
    return new Map(
      Object.keys(filer).map((n) => [
        stamme(n),
        laget.has(`${stamme(n)}.${ext}`) ? new Uint8Array(readFileSync(join(ut, `${stamme(n)}.${ext}`))) : null,
      ]),
    );
  } finally {
    rmSync(mappe, { recursive: true, force: true });
  }
}

/** LibreOffice converts the file to PDF; null when it is not installed. */
export function åpnesAvLibreOffice(navn: string, bytes: Uint8Array): boolean | null {
  const r = medLibreOffice({ [navn]: bytes });
  return r && [...r.values()][0] !== null;
}
