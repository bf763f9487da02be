import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { byttITekstdeler } from './tekstdeler';
import { er2048ord, erMerkelappEllerNøkkelord } from './stier';

describe('byttITekstdeler', () => {
  it('gives each part its share of the spans and keeps the list length', () => {
    const tilfeller: Array<[string[], Array<[number, number, string]>, string[]]> = [
      // A name split over three runs: the token goes where the name starts, the rest empties.
      [['Kari ', 'Nord', 'mann', ' kom'], [[0, 13, '[P]']], ['[P]', '', '', ' kom']],
      // A span inside one part.
      [['Hei Kari', ' og Ola'], [[4, 8, '[A]']], ['Hei [A]', ' og Ola']],
      // A span that starts exactly at a part boundary belongs to the part that begins there.
      [['Til ', 'Ola Hansen'], [[4, 14, '[B]']], ['Til ', '[B]']],
      // Empty parts are passed over; a span reaching into the last part trims it.
      [['Ola', '', ' Hansen!'], [[0, 10, '[C]']], ['[C]', '', '!']],
      // Two spans, given in text order, both apply.
      [['Kari Lund', ' og ', 'Ola Hansen'], [[0, 9, '[D]'], [13, 23, '[E]']], ['[D]', ' og ', '[E]']],
      // A span over the joint of two parts that each keep text on the other side.
      [['ab Ka', 'ri cd'], [[3, 7, '[F]']], ['ab [F]', ' cd']],
      // An empty span inserts the token; one at the very end goes into the last part.
      [['ab', 'cd'], [[4, 4, '[G]']], ['ab', 'cd[G]']],
    ];
    for (const [deler, spenn, ventet] of tilfeller) {
      const ut = byttITekstdeler(
        deler,
        spenn.map(([start, end, token]) => ({ start, end, token })),
      );
      assert.deepEqual(ut, ventet, JSON.stringify([deler, spenn]));
    }
  });

  it('leaves the parts as they are without spans', () => {
    assert.deepEqual(byttITekstdeler(['a', 'b'], []), ['a', 'b']);
    assert.deepEqual(byttITekstdeler([], [{ start: 0, end: 1, token: 'x' }]), []);
  });
});

describe('er2048ord', () => {
  it('knows the ordinary words of the word list, never a known name', () => {
    assert.equal(er2048ord('advokat'), true);
    assert.equal(er2048ord('Advokat'), true);
    assert.equal(er2048ord('Nordmann'), false);
    assert.equal(erMerkelappEllerNøkkelord('alarm'), true);
    assert.equal(erMerkelappEllerNøkkelord('fødselsnummer'), true);
    assert.equal(erMerkelappEllerNøkkelord('Kari'), false);
  });
});
