// Checks that the back end's key in use and the twin computed here from the same root
// key agree byte for byte: ids, codes, reversible values both ways and cut-out envelopes
// both ways. Meant for an end-to-end run after a known root key has been installed;
// the answer names what differs and never carries key material.
import { kodeoppslag, tildelKoder, type Kodefunn } from '../koder';
import { nøkkelIBruk, pseudonymnøkler } from '../../projects/nokkelbro';
import { lagNøkkelobjekt, type Nøkkelobjekt } from '../nokkelobjekt';

const KODESPØRSMÅL = [
  { type: 'person', entityKey: 'person:ola nordmann', lengde: 10 },
  { type: 'person', entityKey: 'person:ola nordmann', lengde: 16 },
  { type: 'email', entityKey: 'email:kari@eksempel.no', lengde: 12 },
  { type: 'address', entityKey: 'address:storgata 1, 0155 oslo', lengde: 10 },
];
const VERDIER = [
  { type: 'person', kode: 'K7Q2M9XB4A', tekst: 'Ola Nordmann' },
  { type: 'person', kode: 'K7Q2M9XB4A', tekst: '' },
  { type: 'address', kode: 'NHS4PAYK06', tekst: 'Storgata 1, 0155 Oslo – «Bjørn Æsøy» 😀' },
  { type: 'health', kode: 'B4', tekst: 'sekstentegn-16b!' },
];

export async function kryssjekk(rotBase64: string, bakside?: Nøkkelobjekt): Promise<string[]> {
  const avvik: string[] = [];
  const tvilling = await lagNøkkelobjekt(rotBase64);
  const b = bakside ?? (await nøkkelIBruk());
  if (b.id !== tvilling.id) avvik.push(`nøkkel-ID: baksiden ${b.id}, nettsiden ${tvilling.id}`);

  const [kb, kt] = await Promise.all([b.koder(KODESPØRSMÅL), tvilling.koder(KODESPØRSMÅL)]);
  KODESPØRSMÅL.forEach((s, i) => {
    if (kb[i] !== kt[i]) avvik.push(`kode ${s.type}/${s.lengde}: baksiden ${kb[i]}, nettsiden ${kt[i]}`);
  });

  const [vb, vt] = await Promise.all([b.krypter(VERDIER), tvilling.krypter(VERDIER)]);
  VERDIER.forEach((v, i) => {
    if (vb[i] !== vt[i]) avvik.push(`reversibel verdi ${i + 1}: baksiden og nettsiden gir ulike tekster`);
  });
  const spør = (verdier: string[]) => VERDIER.map((v, i) => ({ type: v.type, kode: v.kode, chiffer: verdier[i] }));
  const [avBakside, avTvilling] = await Promise.all([tvilling.dekrypter(spør(vb)), b.dekrypter(spør(vt))]);
  VERDIER.forEach((v, i) => {
    if (avBakside[i] !== v.tekst) avvik.push(`verdi ${i + 1} fra baksiden åpnes ikke likt i nettsiden`);
    if (avTvilling[i] !== v.tekst) avvik.push(`verdi ${i + 1} fra nettsiden åpnes ikke likt i baksiden`);
  });

  const data = [Uint8Array.of(0x52, 0x47, 0x42, 0x41, 1, 2, 3, 0xff), new Uint8Array(0)];
  const [lb, lt] = await Promise.all([b.lukk(data), tvilling.lukk(data)]);
  const [åt, åb] = await Promise.all([tvilling.åpne(lb), b.åpne(lt)]);
  const lik = (x: Uint8Array | null, y: Uint8Array) => x !== null && x.length === y.length && x.every((v, i) => v === y[i]);
  data.forEach((d, i) => {
    if (!lik(åt[i], d)) avvik.push(`utsnitt ${i + 1} fra baksiden åpnes ikke i nettsiden`);
    if (!lik(åb[i], d)) avvik.push(`utsnitt ${i + 1} fra nettsiden åpnes ikke i baksiden`);
  });
  return avvik;
}

/**
 * Codes a few values with the key in use, writes them as full labels into a text, and
 * resolves that text again through the keys for reading: the whole road of a copy and
 * its reversal without files. Answers the restored text beside the original.
 */
export async function kodeRundtur(funn: readonly Kodefunn[], tekst: string): Promise<{ kodet: string; tilbake: string }> {
  const tildeling = await tildelKoder(funn, await nøkkelIBruk());
  const ordnet = [...funn].sort((a, b) => b.start - a.start);
  let kodet = tekst;
  for (const f of ordnet) {
    const etikett = tildeling.tokens.get(f.entityKey) ?? f.text;
    kodet = kodet.slice(0, f.start) + tildeling.tokens.forekomst(etikett, f.text) + kodet.slice(f.end);
  }
  const oppslag = kodeoppslag(await pseudonymnøkler());
  await oppslag.forbered([kodet]);
  return { kodet, tilbake: oppslag.gjørOm(kodet).tekst };
}
