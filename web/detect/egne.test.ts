import { afterEach, beforeEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { settLokalNøkkelKilde } from '../projects/lokalnokkel';
import {
  egneMerkingerFraFil, egneMerkingerTilFil, importer, leggPåEgneMerkinger, leggTilEgen, rensVerdi, sammenlign, settKilder,
  TEKST, type Egenmerking,
} from './egne';
import { finnFunn } from './pipeline';
import { fjernSkjulesAlltid, glemSkjulesAlltid, lastSkjulesAlltid, leggTilSkjulesAlltid } from '../projects/skjulesalltid';

const DAG = new Date('2026-03-04T10:00:00Z');

describe('own markings as a list', () => {
  it('cleans values at both ends and inside', () => {
    const tilfeller: Array<[string, string]> = [
      ['«Ola Berg».', 'Ola Berg'],
      ['  "Kari\t\n Lund" ', 'Kari Lund'],
      ['(prosjekt X-2)!', 'prosjekt X-2'],
      ['— … —', '…'],
      ['[]', ''],
    ];
    for (const [inn, ut] of tilfeller) assert.equal(rensVerdi(inn), ut, inn);
  });

  it('replaces a value added again in another case and keeps its sources', () => {
    let l = leggTilEgen([], '«Ola Berg».', 'person', 'dokument', DAG);
    l = settKilder(l, 'Ola Berg', ['p1', 'p1']);
    l = leggTilEgen(l, 'ola berg', 'annet', 'liste', DAG);
    assert.deepEqual(l, [{ verdi: 'ola berg', type: 'annet', lagt: '2026-03-04', fra: 'liste', kilder: ['p1'] }]);
    assert.deepEqual(leggTilEgen(l, ' .. ', 'annet', 'liste'), l);
  });

  it('reads plain lines and its own export file, and refuses another JSON file', () => {
    assert.deepEqual(egneMerkingerFraFil('\uFEFFverdi;type\nOla Berg;person\nOslo, Norway,Adresse\n\n"Blåbær 7"\n'), [
      { verdi: 'Ola Berg', type: 'person' },
      { verdi: 'Oslo, Norway', type: 'address' },
      { verdi: 'Blåbær 7', type: 'annet' },
    ]);
    const l: Egenmerking[] = [{ verdi: 'Ola Berg', type: 'person', lagt: '2026-01-01', fra: 'liste' }];
    const fil = egneMerkingerTilFil(l, DAG);
    assert.ok(fil.endsWith('}\n'));
    assert.deepEqual(egneMerkingerFraFil(fil), [{ verdi: 'Ola Berg', type: 'person' }]);
    assert.throws(() => egneMerkingerFraFil('{"format":"noe annet","merkinger":[]}'), { message: TEKST.feilFormat });
  });

  it('compares and imports, counting each value once', () => {
    const l: Egenmerking[] = [{ verdi: 'Ola Berg', type: 'person', lagt: '2026-01-01', fra: 'liste' }];
    const inn = [{ verdi: 'ola berg', type: 'annet' }, { verdi: 'Ny', type: 'annet' }, { verdi: 'NY', type: 'annet' }];
    assert.deepEqual(sammenlign(l, inn), { nye: [{ verdi: 'Ny', type: 'annet' }], finnes: 1, annenType: 1 });
    assert.deepEqual(importer(l, inn, 'legg til', DAG).map((e) => e.verdi), ['Ola Berg', 'Ny']);
    assert.deepEqual(importer(l, inn, 'erstatt', DAG).map((e) => [e.verdi, e.fra]), [['ola berg', 'import'], ['Ny', 'import']]);
  });
});

describe('leggPåEgneMerkinger', () => {
  const l: Egenmerking[] = [{ verdi: 'Ola Berg', type: 'person', lagt: '2026-01-01', fra: 'liste' }];

  it('matches across whitespace runs and case, never inside a longer word', () => {
    const tekst = 'Møte med OLA  BERG i dag. Ola Bergersen kom ikke.';
    const ut = leggPåEgneMerkinger([], l, tekst, 'doc1');
    assert.deepEqual(ut.map((f) => [f.id, f.text, f.confidence, f.source, f.accepted]), [['liste-doc1-9', 'OLA  BERG', 1, 'liste', true]]);
    assert.equal(ut[0].entityKey, leggPåEgneMerkinger([], l, 'Ola Berg', 'x')[0].entityKey);
  });

  it('replaces a rule finding it overlaps', () => {
    const tekst = 'Saksbehandler Ola Berg ringte.';
    const regel = finnFunn(tekst, 'doc1');
    assert.ok(regel.some((f) => f.text.includes('Ola Berg') && f.source === 'regel'));
    const ut = leggPåEgneMerkinger(regel, l, tekst, 'doc1');
    assert.deepEqual(ut.filter((f) => f.text.includes('Ola')).map((f) => [f.text, f.source]), [['Ola Berg', 'liste']]);
  });

  it('applies an entry limited to sources only in those', () => {
    const begrenset = settKilder(l, 'Ola Berg', ['p1']);
    assert.equal(leggPåEgneMerkinger([], begrenset, 'Ola Berg', 'd', 'liste', 'p2').length, 0);
    assert.equal(leggPåEgneMerkinger([], begrenset, 'Ola Berg', 'd', 'liste', 'p1').length, 1);
  });
});

describe('the sealed always-hide list', () => {
  let filer: Map<string, string>;
  let skrivFeil: string | null;
  beforeEach(() => {
    filer = new Map();
    skrivFeil = null;
    glemSkjulesAlltid();
    settLokalNøkkelKilde(async () => Buffer.alloc(32, 9).toString('base64'));
    settBro(async (navn, a) => {
      if (navn === 'ror_mappe') return '/ror';
      if (navn === 'read_file_b64') {
        const t = filer.get(String(a.path));
        if (t === undefined) throw new Error('Kunne ikke lese: No such file or directory (os error 2)');
        return Buffer.from(t).toString('base64');
      }
      if (navn === 'write_text_file') {
        if (skrivFeil) throw new Error(skrivFeil);
        filer.set(String(a.path), String(a.text));
        return null;
      }
      throw new Error(`Command ${navn} not found`);
    });
  });
  afterEach(() => settBro(null));

  it('writes quick changes in call order, sealed, and loads them again', async () => {
    const [a, b] = await Promise.all([leggTilSkjulesAlltid('Ola Berg', 'person', 'liste'), leggTilSkjulesAlltid('Blåbær', 'annet', 'liste')]);
    assert.deepEqual(a.map((e) => e.verdi), ['Ola Berg']);
    assert.deepEqual(b.map((e) => e.verdi), ['Ola Berg', 'Blåbær']);
    const fil = filer.get('/ror/skjules-alltid.liste')!;
    assert.ok(fil.startsWith('NIVRA-RAVIZ-1\n') && !fil.includes('Blåbær'));
    glemSkjulesAlltid();
    assert.deepEqual(await lastSkjulesAlltid().then((l) => l.låstOpp && l.liste.map((e) => e.verdi)), ['Ola Berg', 'Blåbær']);
  });

  it('reports a failed save to the caller, and the next change still runs', async () => {
    skrivFeil = 'Ingen plass igjen på disken';
    await assert.rejects(leggTilSkjulesAlltid('Ola Berg', 'person', 'liste'), (e: Error) =>
      e.message.includes('ble ikke lagret') && e.message.includes('Ingen plass igjen på disken'));
    skrivFeil = null;
    assert.deepEqual((await leggTilSkjulesAlltid('Kari', 'person', 'liste')).map((e) => e.verdi), ['Ola Berg', 'Kari']);
  });

  it('changes nothing when the list will not open', async () => {
    const skadet = 'NIVRA-RAVIZ-1\nAAAAAAAAAAAAAAAA\nAAAA\n';
    filer.set('/ror/skjules-alltid.liste', skadet);
    await assert.rejects(fjernSkjulesAlltid('Ola Berg'), { message: TEKST.ikkeLåstOpp });
    await assert.rejects(leggTilSkjulesAlltid('Kari', 'person', 'liste'), { message: TEKST.ikkeLåstOpp });
    assert.equal(filer.get('/ror/skjules-alltid.liste'), skadet);
    assert.equal((await lastSkjulesAlltid()).låstOpp, false);
  });
});
