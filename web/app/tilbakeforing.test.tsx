import './testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import type { Tilbakeføringsresultat } from '../writer';
import {
  kjørTilbakeføring,
  TilbakeføringResultat,
  type Tilbakeføringstilstand,
  type Tilbakeføringstjenester,
} from './tilbakeforing';
const { cleanup, render, screen, fireEvent } = await import('@testing-library/react');

afterEach(cleanup);

const resultat = (sti: string): Tilbakeføringsresultat => ({
  som: 'mappe',
  sti,
  filer: 2,
  koder: 3,
  områder: 0,
  ikke: [],
  ukjente: 0,
  ukjenteKoder: [],
});

function tjenester(feiler: Record<string, string>, mapper: string[]) {
  const revisjon: Record<string, unknown>[] = [];
  const tj: Tilbakeføringstjenester = {
    velg: async () => [],
    erMappe: async (sti) => mapper.includes(sti),
    tilbakefør: async (sti, som, f) => {
      f(som === 'mappe' ? 'Leser mappen …' : 'Leser dokumentet …');
      if (feiler[sti]) throw new Error(feiler[sti]);
      return { ...resultat(sti + '-tilbake'), som };
    },
    prosjektId: async (som, sti) => (sti.includes('ukjent') ? Promise.reject(new Error('nei')) : `${som}:${sti}`),
    revisjon: (h) => revisjon.push(h),
  };
  return { tj, revisjon };
}

const start: Tilbakeføringstilstand = { fremdrift: null, res: null, feil: null, runde: 4 };

test('to mapper der den andre ikke har koder: ett resultat, feilen med mappenavnet, og en revisjonslinje', async () => {
  const { tj, revisjon } = tjenester({ '/h/B-klar': 'Fant ingen koder.' }, ['/h/A-klar', '/h/B-klar']);
  const sett: Tilbakeføringstilstand[] = [];
  const s = await kjørTilbakeføring(['/h/A-klar', '/h/B-klar'], tj, start, (x) => sett.push(x));
  assert.equal(s.runde, 5);
  assert.equal(s.fremdrift, null);
  assert.deepEqual(
    s.res?.map((r) => r.sti),
    ['/h/A-klar-tilbake'],
  );
  assert.equal(s.feil, 'B-klar: Fant ingen koder.');
  assert.deepEqual(
    sett.map((x) => x.fremdrift),
    ['Leser …', '1 av 2', '2 av 2', null],
    'med flere stier viser fremdriften tallet, ikke reverseringens egne tekster',
  );
  assert.equal(revisjon.length, 1);
  assert.equal(revisjon[0].kilde, 'mappe:/h/A-klar');
});

test('ett dokument viser reverseringens egne tekster; en prosjekt-id som feiler blir «ukjent»', async () => {
  const { tj, revisjon } = tjenester({}, []);
  const sett: (string | null)[] = [];
  const s = await kjørTilbakeføring(['/h/ukjent.txt'], tj, start, (x) => sett.push(x.fremdrift));
  assert.deepEqual(sett, ['Leser …', 'Leser dokumentet …', null]);
  assert.equal(s.res?.[0].som, 'dokument');
  assert.equal(revisjon[0].kilde, 'ukjent');
});

test('resultatkortet: overskrift etter antall, advarsel, feiltekst og lukk', () => {
  const lukket: number[] = [];
  const vist: string[] = [];
  const tilfeller: Array<[Tilbakeføringsresultat[] | null, string | null, string | null]> = [
    [[resultat('/h/A-tilbake')], 'B: feil', 'Tilbakeført'],
    [[resultat('/h/A-tilbake'), resultat('/h/C-tilbake')], null, '2 tilbakeført'],
    [null, 'Fant ingen koder.', 'Tilbakeføringen gikk ikke'],
    [null, null, null],
  ];
  for (const [res, feil, tittel] of tilfeller) {
    const { container, unmount } = render(
      <TilbakeføringResultat
        res={res}
        feil={feil}
        onLukk={() => lukket.push(1)}
        visIFinder={async (s) => vist.push(s)}
      />,
    );
    if (tittel === null) {
      assert.equal(container.innerHTML, '');
      unmount();
      continue;
    }
    assert.equal(container.querySelector('.tb-resultat-h b')?.textContent, tittel);
    assert.equal(!!container.querySelector('.tb-advarsel'), !!res, 'advarselen står bare ved resultater');
    assert.equal(container.querySelector('.tb-feil')?.textContent ?? null, feil);
    if (res) {
      assert.equal(container.querySelector('.tb-kort-liste b')?.textContent, 'A-tilbake');
      fireEvent.click(screen.getAllByText('Vis i filbehandleren')[0]);
    }
    fireEvent.click(screen.getByLabelText('Lukk'));
    unmount();
  }
  assert.equal(lukket.length, 3);
  assert.deepEqual(vist, ['/h/A-tilbake', '/h/A-tilbake']);
});
