// A self-check of the engine that needs no test runner: the in-window test page calls it in
// the web view's own JavaScript engine and reports the result, so the engine is known to
// behave there exactly as in Node (Unicode property escapes, lookbehind, Intl collation).
import { finnFunn } from './pipeline';
import { entitetsnøkkel } from './overlapp';
import { erEtternavn, erFornavn, erVanligOrd } from './navn';
import { iOrdbok, ordliste2048 } from './ordbok';
import { normalform } from './normalform';
import { erKontonr, erOrgnr, finnIbaner, sjekkFødselsnummer } from './validering';

export interface Sidesjekk {
  ok: boolean;
  antall: number;
  feil: string[];
  tegnPerSekund: number;
}

export function kjørDeteksjonssjekk(): Sidesjekk {
  const feil: string[] = [];
  let antall = 0;
  const lik = (navn: string, faktisk: unknown, ønsket: unknown): void => {
    antall++;
    const a = JSON.stringify(faktisk);
    const b = JSON.stringify(ønsket);
    if (a !== b) feil.push(`${navn}: fikk ${a}, ventet ${b}`);
  };
  lik('fødselsnummer', sjekkFødselsnummer('15038523462').ok, true);
  lik('D-nummer', sjekkFødselsnummer('55038510184').dnummer, true);
  lik('kontonummer', erKontonr('86011117947'), true);
  lik('organisasjonsnummer', erOrgnr('923112251'), true);
  lik('IBAN i grupper', finnIbaner('DE89 3704 0044 0532 0130 00'), [[0, 'DE89 3704 0044 0532 0130 00']]);
  lik('Bjørn/Bjorn/Bjoern', ['Bjørn', 'Bjorn', 'Bjoern'].map(erFornavn), [true, true, true]);
  lik('Hansen er et etternavn', [erEtternavn('Hansen'), erVanligOrd('Hansen')], [true, false]);
  lik('ordbok', ['torget', 'husene', 'hansen'].map(iOrdbok), [true, true, false]);
  lik('ordliste', [ordliste2048.length, ordliste2048[0], ordliste2048[2047]], [2048, 'abbor', 'ytring']);
  lik('normalform', normalform('&amp;oslash; Ola  HANSEN'), 'o ola hansen');
  lik('nøkkel', entitetsnøkkel('person', 'Hansen, Ola'), 'person:ola hansen');
  const brev = 'Hei Kari,\nOla Hansen (fnr 15038523462) har konto 8601 11 17947, e-post ola@eksempel.no, bil EL 12345, sak: 21/12345.';
  const funn = finnFunn(brev, 'side');
  lik('brev', funn.map((f) => [f.type, f.text, brev.slice(f.start, f.end) === f.text]), [
    ['person', 'Kari', true], ['person', 'Ola Hansen', true], ['fnr', '15038523462', true], ['kontonr', '8601 11 17947', true],
    ['email', 'ola@eksempel.no', true], ['kjennemerke', 'EL 12345', true], ['saksnr', '21/12345', true],
  ]);
  const stor = (brev + '\n\n').repeat(2000);
  const t0 = Date.now();
  finnFunn(stor, 'fart');
  const tid = Math.max(1, Date.now() - t0);
  return { ok: feil.length === 0, antall, feil, tegnPerSekund: Math.round((stor.length / tid) * 1000) };
}
