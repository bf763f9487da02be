import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Dekning, etterStart, fritest, innenfortest, medNye, overlappende, overlappstest } from './spenn';

test('the overlap test agrees with a plain scan', () => {
  const spenn = [
    { start: 10, end: 20 },
    { start: 0, end: 3 },
    { start: 12, end: 40 },
    { start: 50, end: 51 },
  ];
  const treff = overlappstest(spenn);
  for (let a = 0; a < 60; a++) {
    for (let b = a + 1; b < 62; b++)
      assert.equal(
        treff(a, b),
        spenn.some((s) => s.start < b && a < s.end),
        `${a}-${b}`,
      );
  }
  assert.equal(overlappstest([])(0, 5), false);
});

// Random spans over a short text, with empty, reversed, past-the-end and repeated ones, in
// and out of order: each index must answer as the plain scan or byte mask it replaces.
function tilfeldigeSpenn(frø: number, n: number, lengde: number): Array<{ start: number; end: number; nr: number }> {
  let x = frø;
  const neste = (m: number): number => {
    x = (x * 1103515245 + 12345) % 2147483648;
    return x % m;
  };
  const ut = [];
  for (let nr = 0; nr < n; nr++) {
    const start = neste(lengde + 6);
    const end = neste(5) === 0 ? Math.max(0, start - neste(3)) : start + neste(12);
    ut.push({ start, end, nr });
  }
  if (frø % 2 === 0) ut.sort((a, b) => a.start - b.start);
  return ut;
}

test('the index tests answer as the plain scan and the byte mask they replace', () => {
  const lengde = 60;
  for (let frø = 1; frø <= 40; frø++) {
    const spenn = tilfeldigeSpenn(frø, frø % 7 === 0 ? 0 : 1 + (frø % 30), lengde);
    const maske = new Uint8Array(lengde + 1);
    for (const s of spenn) maske.fill(1, Math.max(0, s.start), Math.min(lengde, s.end));
    const fri = fritest(lengde, spenn);
    const over = overlappende(spenn);
    const inne = innenfortest(spenn);
    for (let a = 0; a <= lengde; a++) {
      for (let b = a; b <= lengde; b++) {
        assert.equal(
          inne(a, b),
          spenn.some((s) => s.start <= a && b <= s.end),
          `inne ${frø} ${a}-${b}`,
        );
        assert.equal(
          fri(a, b),
          maske.subarray(a, b).every((v) => v === 0),
          `fri ${frø} ${a}-${b}`,
        );
        const ventet = spenn
          .filter((s) => s.start < b && a < s.end)
          .map((s) => s.nr)
          .sort((p, q) => p - q);
        assert.deepEqual(
          over(a, b)
            .map((s) => s.nr)
            .sort((p, q) => p - q),
          ventet,
          `over ${frø} ${a}-${b}`,
        );
      }
    }
  }
});

test('merging new findings gives what a stable sort of both lists gives', () => {
  for (let frø = 1; frø <= 60; frø++) {
    const funn = tilfeldigeSpenn(frø, frø % 9, 40);
    const nye = tilfeldigeSpenn(frø * 7 + 1, frø % 5, 40).map((s) => ({ ...s, nr: s.nr + 100 }));
    const ventet = [...funn, ...nye].sort((a, b) => a.start - b.start).map((s) => s.nr);
    assert.deepEqual(
      medNye(funn, nye).map((s) => s.nr),
      ventet,
      `frø ${frø}`,
    );
    assert.deepEqual(
      etterStart([...funn]).map((s) => s.nr),
      [...funn].sort((a, b) => a.start - b.start).map((s) => s.nr),
    );
  }
});

test('the bit mask of taken positions answers as a byte a position', () => {
  for (const lengde of [0, 1, 31, 32, 33, 95, 200]) {
    const dekning = new Dekning(lengde);
    const bytes = new Uint8Array(lengde + 1);
    const spenn = tilfeldigeSpenn(lengde + 3, 25, lengde + 40);
    for (const s of spenn) {
      const ventet = (() => {
        for (let i = Math.max(0, s.start); i < s.end && i < bytes.length; i++) if (bytes[i]) return false;
        return true;
      })();
      assert.equal(dekning.fri(s.start, s.end), ventet, `${lengde} ${s.start}-${s.end}`);
      if (s.nr % 2 === 0) {
        dekning.merk(s.start, s.end);
        bytes.fill(1, Math.max(0, s.start), Math.min(s.end, bytes.length));
      }
    }
    for (let a = 0; a <= lengde + 2; a++) {
      for (let b = a; b <= lengde + 2; b += 3) {
        assert.equal(
          dekning.fri(a, b),
          bytes.subarray(a, Math.min(b, bytes.length)).every((v) => v === 0),
          `${lengde} ${a}-${b}`,
        );
      }
    }
  }
});
