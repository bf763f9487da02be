// Regression cases per category: each file runs with only its group chosen, so a finding of
// another group can neither help nor hide a result. Known misses stay listed as todo.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gruppetabell, iValgteTyper, type GruppeId } from '../kategorier';
import { finnFunn } from '../pipeline';
import { kjenteVilkårsmønstre } from '../raskmonster';
import { kjenteAnkermønstre } from '../ankermonster';
import { alleTreff } from '../testtreff';

/** A text and the found texts expected in it (in order), for one group. */
export type Tilfelle = [tekst: string, funnet: string[]];

function funnFor(gruppe: GruppeId, tekst: string): string[] {
  const typer = new Set(gruppetabell.find((g) => g.id === gruppe)!.typer);
  return finnFunn(tekst, 'regresjon').filter((f) => iValgteTyper(f, typer)).map((f) => f.text);
}

export function regresjon(gruppe: GruppeId, tilfeller: Tilfelle[], kjenteBom: Array<[...Tilfelle, string]> = []): void {
  const sett = new Set<string>();
  for (const [tekst] of tilfeller) {
    assert.ok(!sett.has(tekst), `duplicate case: ${tekst}`);
    sett.add(tekst);
  }
  test(`regression of the group ${gruppe}`, () => {
    for (const [tekst, funnet] of tilfeller) assert.deepEqual(funnFor(gruppe, tekst), funnet, tekst);
  });
  test(`the conditional patterns find what their whole source finds in the cases of ${gruppe}`, () => {
    const mønstre = kjenteVilkårsmønstre();
    assert.ok(mønstre.length >= 3 && mønstre.every((v) => v.global));
    for (const [tekst] of [...tilfeller, ...kjenteBom])
      for (const v of mønstre) assert.deepEqual(alleTreff(v, tekst), alleTreff(new RegExp(v.source, v.flags), tekst), `/${v.source}/ i ${tekst}`);
  });
  test(`the anchored patterns find what their whole source finds in the cases of ${gruppe}`, () => {
    for (const [tekst] of [...tilfeller, ...kjenteBom])
      for (const a of kjenteAnkermønstre()) assert.deepEqual(alleTreff(a, tekst), alleTreff(new RegExp(a.source, a.flags), tekst), `/${a.source}/ i ${tekst}`);
  });
  for (const [tekst, funnet, hvorfor] of kjenteBom) {
    test(`known miss in ${gruppe}: ${hvorfor}`, { todo: true }, () => {
      assert.deepEqual(funnFor(gruppe, tekst), funnet, tekst);
    });
  }
}
