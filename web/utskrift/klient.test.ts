import { test } from 'node:test';
import assert from 'node:assert/strict';
import { base64, fraBase64, jobbId, lagUtskriftsklient, type Utskriftsbro, type Utskriftsjobb } from './klient';

/** A print window in memory: answers each job with the job's `navn` as PDF bytes, or fails it. */
function falskVindu(o: { ny?: boolean[]; kunngjør?: boolean; svar?: (j: Utskriftsjobb) => unknown } = {}) {
  const lyttere = new Map<string, Set<(d: unknown) => void>>();
  const sendt: Utskriftsjobb[] = [];
  let åpnet = 0;
  const send = (navn: string, d: unknown) => setTimeout(() => [...(lyttere.get(navn) ?? [])].forEach((f) => f(d)), 1);
  const bro: Utskriftsbro = {
    apne: async () => {
      const ny = o.ny?.[åpnet] ?? åpnet === 0;
      åpnet++;
      if (ny && o.kunngjør !== false) send('utskrift-klar', null);
      return ny;
    },
    send: async (j) => {
      sendt.push(j);
      const s = o.svar ? o.svar(j) : { id: j.id, b64: base64(new TextEncoder().encode(j.navn)) };
      if (s !== undefined) send('utskrift-svar', s);
    },
    lytt: (navn, f) => {
      if (!lyttere.has(navn)) lyttere.set(navn, new Set());
      lyttere.get(navn)!.add(f);
      return () => lyttere.get(navn)!.delete(f);
    },
  };
  return { bro, sendt, åpnet: () => åpnet, lyttere };
}

const tekst = (b: Uint8Array) => new TextDecoder().decode(b);

test('utskrift: jobber i rask rekkefølge gir hver sin PDF i kallrekkefølge, også når den første feiler', async () => {
  const v = falskVindu({
    svar: (j) =>
      j.navn === 'a.pdf'
        ? { id: j.id, feil: 'Dokumentet ga ingen sider.' }
        : { id: j.id, b64: base64(new TextEncoder().encode(j.navn)) },
  });
  const pdf = lagUtskriftsklient(v.bro);
  const a = pdf(new Uint8Array([1]), 'TXT', 'a.pdf', ['[NAVN_1]', ''], null);
  const b = pdf(new Uint8Array([2, 3]), 'docx', 'b.pdf', ['[NAVN_1]'], { '[NAVN_1]': 'offl. § 13' });
  await assert.rejects(a, /Dokumentet ga ingen sider\./);
  assert.equal(tekst(await b), 'b.pdf');
  assert.deepEqual(
    v.sendt.map((j) => [j.ext, j.navn, fraBase64(j.b64).length, j.hjemler ?? null]),
    [
      ['txt', 'a.pdf', 1, null],
      ['docx', 'b.pdf', 2, { '[NAVN_1]': 'offl. § 13' }],
    ],
  );
  assert.equal(v.åpnet(), 1, 'the window is opened once and its readiness shared');
  assert.equal(v.lyttere.get('utskrift-svar')!.size, 0, 'every answer listener is gone');
});

test('utskrift: et vindu som ikke melder seg feiler jobben, og neste jobb sender straks til vinduet som finnes', async () => {
  const v = falskVindu({ ny: [true, false], kunngjør: false, svar: () => undefined });
  const pdf = lagUtskriftsklient(v.bro, { klarMs: 20, svarMs: 30 });
  await assert.rejects(pdf(new Uint8Array(), 'txt', 'a.pdf', []), {
    message: 'Utskriftsvinduet startet ikke på 0 sekunder.',
  });
  await assert.rejects(pdf(new Uint8Array(), 'txt', 'b.pdf', []), { message: 'PDF-en ble ikke ferdig på 0 sekunder.' });
  assert.equal(v.åpnet(), 2);
  assert.deepEqual(
    v.sendt.map((j) => j.navn),
    ['b.pdf'],
  );
});

test('utskrift: jobb-id og Base64 holder formen sin', () => {
  assert.equal(jobbId(36 ** 3, 0.5), '1000-i');
  const alle = new Uint8Array(70_000).map((_, i) => i % 256);
  assert.deepEqual(fraBase64(base64(alle)), alle);
  assert.equal(base64(new Uint8Array([0xfb, 0xff])), '+/8=');
});
