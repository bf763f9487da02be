// The e-mail renderer: each message of the read text (the reduced message source) is shown
// as a mail program shows it (subject, the address fields, the plain-text body with quotes,
// the attachments by name); every other header field and the other alternatives of the body
// go to the side strip. Every value is set as text, never as markup.
import type { Gjengiver, Visning } from './typer';

const ENDELSER = new Set(['eml', 'emlx', 'mbox', 'msg']);

const SYNLIGE: [string, string][] = [
  ['from', 'Fra'], ['to', 'Til'], ['cc', 'Kopi'], ['bcc', 'Blindkopi'], ['reply-to', 'Svar til'], ['date', 'Dato'],
];

interface Del {
  felt: [string, string][];
  kropp: string;
}

export function delOpp(tekst: string): Del {
  const m = /\r?\n\r?\n/.exec(tekst);
  const hode = m ? tekst.slice(0, m.index) : tekst;
  const kropp = m ? tekst.slice(m.index + m[0].length) : '';
  const felt: [string, string][] = [];
  for (const linje of hode.split(/\r?\n/)) {
    if (/^[ \t]/.test(linje) && felt.length > 0) felt[felt.length - 1][1] += ' ' + linje.trim();
    else {
      const k = linje.indexOf(':');
      if (k > 0) felt.push([linje.slice(0, k).trim(), linje.slice(k + 1).trim()]);
    }
  }
  return { felt, kropp };
}

const feltverdi = (d: Del, navn: string) => d.felt.find(([k]) => k.toLowerCase() === navn)?.[1];

/** The messages of an mbox text, each without its "From " line; any other text is one message. */
export function meldinger(tekst: string): string[] {
  if (!/^From /.test(tekst)) return [tekst];
  return tekst
    .split(/^(?=From )/m)
    .map((m) => m.replace(/^From [^\n]*\n/, ''))
    .filter((m) => m.trim() !== '');
}

function vedleggsnavn(d: Del): string | null {
  const disp = feltverdi(d, 'content-disposition') ?? '';
  const type = feltverdi(d, 'content-type') ?? '';
  const navn = /(?:file)?name\*?="?([^";]+)"?/i.exec(disp) ?? /name\*?="?([^";]+)"?/i.exec(type);
  if (/attachment/i.test(disp) || navn) return navn?.[1] ?? 'vedlegg';
  return null;
}

interface Innhold {
  tekster: string[];
  vedlegg: string[];
  andre: { type: string; tekst: string }[];
}

function samle(d: Del, inn: Innhold, nivå = 0): void {
  const type = (feltverdi(d, 'content-type') ?? 'text/plain').toLowerCase();
  const grense = /boundary="?([^";]+)"?/i.exec(feltverdi(d, 'content-type') ?? '')?.[1];
  if (type.startsWith('multipart/') && grense && nivå < 8) {
    const deler = d.kropp.split('--' + grense);
    for (const del of deler.slice(1)) {
      if (del.startsWith('--')) break;
      samle(delOpp(del.replace(/^\r?\n/, '')), inn, nivå + 1);
    }
    return;
  }
  const navn = vedleggsnavn(d);
  if (navn) inn.vedlegg.push(navn);
  else if (type.startsWith('text/plain')) inn.tekster.push(d.kropp);
  else inn.andre.push({ type: type.split(';')[0], tekst: d.kropp });
}

function el(dok: Document, tag: string, klasse: string, tekst?: string): HTMLElement {
  const e = dok.createElement(tag);
  e.className = klasse;
  if (tekst !== undefined) e.textContent = tekst;
  return e;
}

export function epostvisning(dok: Document, tekst: string): Visning {
  const rot = el(dok, 'div', 'ml');
  const stripe = el(dok, 'div', 'ml-stripe');
  stripe.appendChild(el(dok, 'h4', 'ml-stripe-h nt', 'Felt e-postprogrammet ikke viser'));
  let iStripe = 0;
  for (const melding of meldinger(tekst)) {
    const d = delOpp(melding);
    const blokk = el(dok, 'article', 'ml-melding');
    blokk.appendChild(el(dok, 'h2', 'ml-subj', feltverdi(d, 'subject') ?? ''));
    const hode = el(dok, 'dl', 'ml-hode');
    for (const [navn, etikett] of SYNLIGE) {
      const v = feltverdi(d, navn);
      if (v === undefined) continue;
      hode.appendChild(el(dok, 'dt', 'nt', etikett));
      hode.appendChild(el(dok, 'dd', '', v));
    }
    blokk.appendChild(hode);
    const inn: Innhold = { tekster: [], vedlegg: [], andre: [] };
    samle(d, inn);
    const kropp = el(dok, 'div', 'ml-kropp');
    for (const t of inn.tekster) {
      for (const linje of t.replace(/\r\n/g, '\n').split('\n')) {
        const p = el(dok, 'p', linje.startsWith('>') ? 'ml-sitat' : '');
        if (linje === '') p.appendChild(dok.createElement('br'));
        else p.textContent = linje;
        kropp.appendChild(p);
      }
    }
    blokk.appendChild(kropp);
    if (inn.vedlegg.length > 0) {
      const v = el(dok, 'p', 'ml-vedlegg');
      v.appendChild(el(dok, 'span', 'nt', 'Vedlegg: '));
      v.appendChild(dok.createTextNode(inn.vedlegg.join(', ')));
      v.appendChild(el(dok, 'span', 'ml-ut nt', ' Tas ut av kopien'));
      blokk.appendChild(v);
    }
    rot.appendChild(blokk);
    const synlig = new Set(['subject', ...SYNLIGE.map(([k]) => k)]);
    for (const [k, v] of d.felt) {
      if (synlig.has(k.toLowerCase())) continue;
      const r = el(dok, 'p', 'ml-felt');
      r.appendChild(el(dok, 'b', 'nt', k + ': '));
      r.appendChild(dok.createTextNode(v));
      stripe.appendChild(r);
      iStripe++;
    }
    for (const a of inn.andre) {
      stripe.appendChild(el(dok, 'h5', 'nt', `Annen utgave (${a.type})`));
      stripe.appendChild(el(dok, 'pre', 'ml-annen', a.tekst));
      iStripe++;
    }
  }
  return { art: 'eml', rot, ...(iStripe > 0 ? { stripe } : {}), deler: [] };
}

const epostGjengiver: Gjengiver = {
  kan: (ext) => ENDELSER.has(ext),
  gjengi: async (_bytes, fil, dok) => epostvisning(dok, fil.text),
};
export default epostGjengiver;
