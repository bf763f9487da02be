import assert from 'node:assert/strict';
import { test } from 'node:test';

import { turZoom } from './index';

test('the walk enlarges small print on machine-read lines and PDF pages only, and never zooms out within a file', () => {
  const tilfeller: [string, Parameters<typeof turZoom>[0], ReturnType<typeof turZoom>][] = [
    ['a small PDF word grows to 16 px', { lag: 'pdf', høyde: 8, zoom: 1, før: null }, { zoom: 2, før: 1 }],
    ['a PDF word of 10 px is read as it is', { lag: 'pdf', høyde: 10, zoom: 1, før: null }, null],
    ['a machine-read word below 18 px grows to 24', { lag: 'ocr', høyde: 12, zoom: 1, før: null }, { zoom: 2, før: 1 }],
    ['a word of 12 px on a machine-read line at zoom 0.5', { lag: 'ocr', høyde: 6, zoom: 0.5, før: null }, { zoom: 2, før: 0.5 }],
    ['never beyond 3', { lag: 'pdf', høyde: 2, zoom: 1, før: null }, { zoom: 3, før: 1 }],
    ['other words are never enlarged', { lag: null, høyde: 4, zoom: 1, før: null }, null],
    ['no height, no zoom', { lag: 'pdf', høyde: 0, zoom: 1, før: null }, null],
    // Zoomed to 2 for one word, a larger word in the same file keeps the zoom.
    ['not out again within a file', { lag: 'pdf', høyde: 24, zoom: 2, før: 1 }, null],
    ['measured at the zoom before the walk', { lag: 'pdf', høyde: 8, zoom: 1.25, før: 1 }, { zoom: 2.5, før: 1 }],
    ['within 5 % is not worth the jump', { lag: 'pdf', høyde: 15.6, zoom: 1.95, før: 1 }, null],
  ];
  for (const [navn, inn, ut] of tilfeller) {
    const r = turZoom(inn);
    assert.deepEqual(r && { zoom: Math.round(r.zoom * 100) / 100, før: r.før }, ut, navn);
  }
});
