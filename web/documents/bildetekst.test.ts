import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { Bildeleserfeil, medBildeforsøk, ocrTilTekst, sidestarter, siderTilTekst, type TekstBoks } from './bildetekst';

const linje = (tekst: string): TekstBoks => ({ tekst, boks: { x: 0, y: 0, bredde: 1, hoyde: 0.1 }, tillit: 0.9 });

describe('recognised text', () => {
  it('keeps the non-blank lines, trimmed, one block each', () => {
    const t = ocrTilTekst({ tekst: [linje('  Kari Nordmann '), linje('   '), linje('Storgata 12')] });
    assert.equal(t.text, 'Kari Nordmann\nStorgata 12');
    assert.deepEqual(t.blocks, [
      { start: 0, end: 13 },
      { start: 14, end: 25 },
    ]);
  });

  it('joins pages with a blank line and skips empty pages', () => {
    const t = siderTilTekst([{ tekst: [linje('Side én')] }, { tekst: [] }, { tekst: [linje('Side to')] }]);
    assert.equal(t.text, 'Side én\n\nSide to');
    for (const b of t.blocks) assert.match(t.text.slice(b.start, b.end), /^Side /);
    const sider = [{ tekst: [linje('Side én')] }, { tekst: [] }, { tekst: [linje('Side to')] }];
    assert.deepEqual(
      sidestarter(sider).map((s) => (s < 0 ? null : t.text.slice(s, s + 7))),
      ['Side én', null, 'Side to'],
    );
  });
});

describe('retrying the image reader', () => {
  const ingenPause = async () => {};
  const feilende = (meldinger: string[]) => {
    let n = 0;
    return async () => {
      const m = meldinger[n++];
      if (m === undefined) return 'svar';
      throw new Error(m);
    };
  };

  it('retries once and resets the count on success', async () => {
    const t = { feilPåRad: 2 };
    assert.equal(await medBildeforsøk(feilende([]), t, ingenPause), 'svar');
    assert.equal(t.feilPåRad, 0);
    t.feilPåRad = 1;
    assert.equal(await medBildeforsøk(feilende(['borte']), t, ingenPause), 'svar');
    assert.equal(t.feilPåRad, 0);
  });

  it('passes on a picture that cannot be opened without a retry', async () => {
    const t = { feilPåRad: 0 };
    let kall = 0;
    const f = async () => {
      kall++;
      throw new Error('Bildet lar seg ikke åpne: filen er tom.');
    };
    await assert.rejects(
      medBildeforsøk(f, t, ingenPause),
      (e: Error) => !(e instanceof Bildeleserfeil) && /filen er tom/.test(e.message),
    );
    assert.equal(kall, 1);
    assert.equal(t.feilPåRad, 0);
  });

  it('gives up with the last message and stops retrying after failures in a row', async () => {
    const t = { feilPåRad: 0 };
    await assert.rejects(
      medBildeforsøk(feilende(['først', 'sist']), t, ingenPause),
      (e: Error) => e instanceof Bildeleserfeil && e.message === 'sist',
    );
    assert.equal(t.feilPåRad, 1);
    t.feilPåRad = 2;
    let kall = 0;
    const f = async () => {
      kall++;
      throw new Error('nede');
    };
    await assert.rejects(medBildeforsøk(f, t, ingenPause), Bildeleserfeil);
    assert.equal(kall, 1);
    assert.equal(t.feilPåRad, 3);
  });
});
