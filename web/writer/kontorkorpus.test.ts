// Every Office file of the shared corpus, odd and broken ones included, gets a verified copy or
// a reason of its own, without a crash or a hang. Skipped when the corpus is not beside the
// repository.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { finnFunn } from '../detect/pipeline';
import type { Funn } from '../detect/kategorier';
import { lesDokument } from '../documents/lesere';
import { lesefeiltekst } from '../documents/lesefeil';
import type { LestDokument } from '../documents/leseresultat';
import { settTolker } from '../documents/regneark';
import { nodeTolker } from '../documents/testdata/arbeidertraad';
import { skrivKopier } from './kopiskriver';
import { testbakside } from './testbakside';
import { mappelesingAv } from './testlesing';
import { skriververden } from '../runs/skriververden';

const KORPUS = ['../../shared/corpus', '../shared/corpus'].find((k) => existsSync(k));

test(
  'every Office file of the corpus gets a verified copy or a reason',
  { skip: !KORPUS, timeout: 900_000 },
  async () => {
    settTolker(await nodeTolker(20_000));
    const filer: Record<string, Uint8Array> = {};
    const dokumenter: LestDokument[] = [];
    const funn: Funn[] = [];
    for (const mappe of ['docx', 'xlsx', 'pptx']) {
      // Every fourth file keeps the unit run short; the command-line run takes them all.
      for (const navn of readdirSync(join(KORPUS!, mappe))
        .sort()
        .filter((_, i) => i % 4 === 0)) {
        const ext = navn.slice(navn.lastIndexOf('.') + 1).toLowerCase();
        if (!/^(?:doc|xls|ppt)[xm]$|^(?:dot|xlt|pot)[xm]$/u.test(ext)) continue;
        const bytes = new Uint8Array(readFileSync(join(KORPUS!, mappe, navn)));
        const relative = `${mappe}/${navn}`;
        filer[`/k/Korpus/${relative}`] = bytes;
        const id = `doc-${dokumenter.length}`;
        const grunn = { id, path: `/k/Korpus/${relative}`, name: navn, ext, size: bytes.length, relative };
        try {
          const r = await lesDokument({ ext }, bytes);
          dokumenter.push({ ...grunn, ...r });
          funn.push(...finnFunn(r.text, id));
        } catch (e) {
          dokumenter.push({ ...grunn, text: '', warning: lesefeiltekst(bytes, ext, e) });
        }
      }
    }
    settTolker(null);
    await testbakside(filer);
    const lesing = mappelesingAv('/k/Korpus', dokumenter, funn);
    const t0 = Date.now();
    const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
    const sekunder = (Date.now() - t0) / 1000;
    const nektet = new Map(res.nektet.map((n) => [n.fileId, n.grunn]));
    for (const d of dokumenter) {
      assert.ok(res.skrevne.includes(d.id) !== nektet.has(d.id), `${d.relative}: enten kopi eller grunn`);
      const grunn = nektet.get(d.id);
      if (grunn !== undefined)
        assert.ok(
          grunn.trim().length > 0 && !/^(?:TypeError|RangeError|Error)\b/u.test(grunn),
          `${d.relative}: ${grunn}`,
        );
    }
    console.log(
      `korpus: ${res.skrevne.length} kopier, ${res.nektet.length} med grunn, ${res.medMangler.length} med rester, ${sekunder.toFixed(1)} s`,
    );
    assert.ok(res.skrevne.length > res.nektet.length * 4, `${res.skrevne.length} skrevet, ${res.nektet.length} nektet`);
  },
);
