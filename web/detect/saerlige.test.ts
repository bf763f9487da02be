import { test } from 'node:test';
import assert from 'node:assert/strict';
import { erAnnenSærligKategori, erSærligOrd, erTvetydigForkortelse, finnSærligeUttrykk, msFørNavn } from './saerlige';

const spenn = (tekst: string): string[] => finnSærligeUttrykk(tekst).map(([a, b]) => tekst.slice(a, b));

test('health and the other special categories are found as merged phrases', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Hun har diabetes type 2', ['diabetes type 2']],
    ['Han er sykemeldt pga. brudd i venstre hånd.', ['sykemeldt pga. brudd i venstre hånd']],
    ['Vurdert: F32.1 depresjon', ['F32.1 depresjon']],
    ['Han fikk leversvikt i fjor', ['leversvikt']],
    ['Kari er medlem av Delta', ['medlem av Delta']],
    ['Han er medlem i Fagforbundet', ['medlem i Fagforbundet']],
    ['Hun stemte på Rødt', ['stemte på Rødt']],
    ['Ola ble dømt for tyveri', ['dømt for tyveri']],
    ['Han er homofil', ['homofil']],
    ['Han bruker Sertralin 50 mg daglig', ['Sertralin 50 mg']],
    ['HbA1c 54 mmol/mol', ['HbA1c 54 mmol/mol']],
    ['Hun har lesevansker og astma', ['lesevansker og astma']],
    ['Han har angst.\nHun har astma.', ['angst', 'astma']],
    ['Hun har MS', ['MS']],
    ['Vurdering: Tennisalbue (L93)', ['Tennisalbue (L93)']],
    ['Han er same.', ['Han er same']],
    ['Sønnen har Downs syndrom og epilepsi.', ['Downs syndrom og epilepsi']],
    ['Hun har Crohns sykdom, han har Down syndrom.', ['Crohns sykdom', 'Down syndrom']],
    ['Ho har Bechterews sjukdom.', ['Bechterews sjukdom']],
    ['Han har irritabel tarm-syndrom og utmattelsessyndrom.', ['tarm-syndrom og utmattelsessyndrom']],
    ['Han ble innlagt etter en overdose med heroin.', ['overdose med heroin']],
    ['Kari har migrene med aura og alkoholavhengighet.', ['migrene med aura og alkoholavhengighet']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(spenn(tekst), ventet, tekst);
});

test('ordinary words that look like the vocabulary give nothing', () => {
  for (const tekst of ['Vi skal delta på møtet', 'MS Trollfjord la til kai', 'Han lever godt', 'Rødt lys', 'Firmaet har leveringsvansker', 'Vi drar til Bergen', 'Svaret er same kva du vel', 'Hans sykdom varte lenge', 'Dagens sykdom er stress']) {
    assert.deepEqual(spenn(tekst), [], tekst);
  }
});

test('the small questions the other passes ask of the vocabulary', () => {
  assert.ok(erSærligOrd(' Diagnose ') && erSærligOrd('legevakten') && !erSærligOrd('diagnose F32'));
  assert.ok(msFørNavn('MS Trollfjord', 0, 2) && msFørNavn('ms\u00a0Nordlys', 0, 2) && !msFørNavn('har MS.', 4, 6));
  assert.ok(erTvetydigForkortelse('Delta', 'delta') && erTvetydigForkortelse(' LO ', 'lo') && !erTvetydigForkortelse('Delta', 'Delta'));
  assert.ok(erAnnenSærligKategori('medlem i Fagforbundet') && !erAnnenSærligKategori('medlem i Fagforbundet og har astma'));
});
