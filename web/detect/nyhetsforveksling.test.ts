// Names in news sentences dense in capitalised words that look like names and are not: firms,
// clubs, papers, health trusts, Sami institutions, ships, bands, titles of works, events and
// places that are surnames. The sentences in data/nyheter/forveksling were written and annotated
// before the rules they measure (their README gives the figures); the floors keep what was reached.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { lesSetninger, målNavn } from './nyhetsmaal';

const mappe = join(process.cwd(), 'detect', 'data', 'nyheter', 'forveksling');

// [language, least recall, most capitalised words taken]
const gulv = [
  ['bokmal', 1, 0.079],
  ['nynorsk', 1, 0.043],
] as const;

for (const [språk, minst, høyst] of gulv) {
  test(`look-alikes of names in ${språk} news sentences stay, the names are found`, (t) => {
    const m = målNavn(lesSetninger(join(mappe, `${språk}.txt`), språk));
    t.diagnostic(
      `person recall ${m.funnet}/${m.navn} (${(m.funnet / m.navn).toFixed(3)}), capitalised words taken ${m.tatt}/${m.store}`,
    );
    t.diagnostic(`missed: ${m.savnet.join(', ')}`);
    t.diagnostic(`taken: ${m.tatte.join(', ')}`);
    assert.ok(m.funnet / m.navn >= minst, m.savnet.join(', '));
    assert.ok(m.tatt / m.store <= høyst, m.tatte.join(', '));
    assert.deepEqual(m.småTatt, []);
  });
}
