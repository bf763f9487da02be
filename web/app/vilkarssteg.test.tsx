import './testside';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { VILKÅRSHINT, Vilkårssteg } from './vilkarssteg';
const { cleanup, fireEvent, render, screen } = await import('@testing-library/react');

test('the hint stays, saying what is missing, as long as "Godta og fortsett" cannot act', () => {
  const { container } = render(<Vilkårssteg onGodtatt={async () => null} />);
  const hint = () => container.querySelector('.vk-hint')?.textContent ?? null;
  const godta = screen.getByText('Godta og fortsett') as HTMLButtonElement;
  // jsdom lays nothing out, so the text counts as read to the end at once: the tick is missing.
  assert.equal(godta.disabled, true);
  assert.equal(hint(), VILKÅRSHINT.kryss);
  const boks = container.querySelector('input[type=checkbox]') as HTMLInputElement;
  fireEvent.click(boks);
  assert.equal(godta.disabled, false);
  assert.equal(hint(), null);
  fireEvent.click(boks);
  assert.equal(godta.disabled, true);
  assert.equal(hint(), VILKÅRSHINT.kryss);
  cleanup();
});
