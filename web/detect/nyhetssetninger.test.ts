// Names in news sentences, one document a sentence, in Bokmål and in Nynorsk: the sentences in
// data/nyheter/setninger, and those of data/nyheter/forveksling dense in capitalised words that
// look like names and are not (firms, clubs, papers, trusts, Sami institutions, ships, titles),
// were written and annotated before the rules they measure (their READMEs give the figures
// before and after). The floors below keep what was reached.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { lesSetninger, målNavn } from './nyhetsmaal';

const nyheter = join(process.cwd(), 'detect', 'data', 'nyheter');

// [set, language, least recall, most capitalised words taken]
const gulv = [
  ['setninger', 'bokmal', 0.99, 0],
  ['setninger', 'nynorsk', 0.989, 0],
  ['forveksling', 'bokmal', 1, 0.009],
  ['forveksling', 'nynorsk', 1, 0.005],
] as const;

for (const [sett, språk, minst, høyst] of gulv) {
  test(`names in ${språk} news sentences (${sett}) are found, ordinary capitalised words stay`, (t) => {
    const m = målNavn(lesSetninger(join(nyheter, sett, `${språk}.txt`), språk));
    t.diagnostic(
      `person recall ${m.funnet}/${m.navn} (${(m.funnet / m.navn).toFixed(3)}), capitalised words taken ${m.tatt}/${m.store}`,
    );
    t.diagnostic(`missed: ${m.savnet.join(', ')}`);
    t.diagnostic(`taken: ${m.tatte.join(', ')}`);
    assert.ok(m.funnet / m.navn >= minst, m.savnet.join(', '));
    assert.ok(m.tatt / m.store <= høyst, m.tatte.join(', '));
    // No lower-case common word is taken because a name looks like it.
    assert.deepEqual(m.småTatt, []);
  });
}
