import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from '../detect/pipeline';
import { linjerSomMangler, nestenInni } from './ocrlinjer';

const finn = (t: string) => finnFunn(t, 'lag');
const blokker = (linjer: string[]) => {
  let i = 0;
  return linjer.map((l) => {
    const b = { start: i, end: i + l.length };
    i += l.length + 1;
    return b;
  });
};

describe('linjerSomMangler', () => {
  it('keeps only the recognised lines the text layer lacks', () => {
    const lag = 'Vedtak om tilskudd\nSaksbehandler Per Olsen godkjente søknaden 12. mars.';
    const ocr = ['Vedtak om tilskudd', 'Saksbehandler Per Olsen godkjente søknaden 12. rnars.', 'Underskrift: Kari Nordmann', 'ok'];
    const { linjer } = linjerSomMangler(lag, { text: ocr.join('\n'), blocks: blokker(ocr) }, finn);
    assert.deepEqual(linjer, ['Underskrift: Kari Nordmann']);
  });

  it('never takes a line with another number for one already there', () => {
    assert.equal(nestenInni('kontonummer12345678903', 'kontonummer12345678904'), false);
    assert.equal(nestenInni('saksbehandlerpero1sen', 'saksbehandlerperolsen'), true);
    assert.equal(nestenInni('kortlin', 'kortlin'), false);
  });
});
