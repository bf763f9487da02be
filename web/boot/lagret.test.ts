import { test } from 'node:test';
import assert from 'node:assert/strict';
import { diskret, lagret, settDiskret, settOppInnstillinger } from './lagret';
import { lagSide } from './testdom';

test('lagret: bare tekstverdier fra baksiden, hele kartet sendes, lokal lagring som reserve', async () => {
  lagSide();
  localStorage.setItem('nivra.editor.zoom', '1.5');
  localStorage.setItem('nivra.editor.bare-lokal', 'x');
  // Before the boot installs a writer, writes reach local storage only.
  lagret.skriv('tidlig', '1');
  assert.equal(localStorage.getItem('nivra.editor.tidlig'), '1');

  const sendt: string[] = [];
  settOppInnstillinger({ zoom: 2, kodeform: 'full', diskret: '0' }, async (json) => {
    sendt.push(json);
  });
  assert.equal(lagret.les('zoom'), '1.5', 'et tall fra baksiden faller tilbake til lokal lagring');
  assert.equal(lagret.les('kodeform'), 'full');
  assert.equal(lagret.les('bare-lokal'), 'x');
  assert.equal(lagret.les('finnes-ikke'), null);

  lagret.skriv('skann', '0');
  assert.deepEqual(JSON.parse(sendt.at(-1)!), { kodeform: 'full', diskret: '0', skann: '0' });
  assert.equal(localStorage.getItem('nivra.editor.skann'), '0');
  assert.ok(!('bare-lokal' in JSON.parse(sendt.at(-1)!)), 'en verdi bare i lokal lagring sendes ikke før den skrives');
});

test('lagret: en avvist speilskriving logges og verdien blir', async () => {
  lagSide();
  const logg: unknown[] = [];
  const gammel = console.error;
  console.error = (...a: unknown[]) => logg.push(a);
  try {
    settOppInnstillinger({}, async () => {
      throw new Error('Innstillingene er for store.');
    });
    lagret.skriv('a', 'b');
    await new Promise((r) => setTimeout(r, 0));
    assert.equal(lagret.les('a'), 'b');
    assert.equal((logg[0] as unknown[])[0], 'innstillinger:');
  } finally {
    console.error = gammel;
  }
});

test('settDiskret uten lagring setter klassen men skriver ikke', () => {
  lagSide();
  const sendt: string[] = [];
  settOppInnstillinger({ diskret: '1' }, async (j) => void sendt.push(j));
  assert.equal(diskret(), true);
  settDiskret(true, false);
  assert.ok(document.documentElement.classList.contains('diskret'));
  assert.equal(sendt.length, 0);
  settDiskret(false);
  assert.ok(!document.documentElement.classList.contains('diskret'));
  assert.deepEqual(JSON.parse(sendt[0]), { diskret: '0' });
});
