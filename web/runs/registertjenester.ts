// The detection engine's services for the review register, for a run that has no window to
// install them: the same functions the desk uses.
import { kategoritabell } from '../detect';
import { erFornavn } from '../detect';
import { iOrdbok } from '../detect';
import { entitetsnøkkel } from '../detect';
import { tildelPseudonymer } from '../detect';
import { settRegistertjenester, type Registertjenester } from '../projects/gjennomgang';
import { lagErstatningsliste } from '../writer';
import { finnForekomster } from '../writer';

let installert = false;

// The register asks for every document's places with the same token record: its map is made
// once, not once a document, since the record holds every value of the folder.
const kart = new WeakMap<Readonly<Record<string, string>>, Map<string, string>>();
function somKart(tokens: Readonly<Record<string, string>>): Map<string, string> {
  let k = kart.get(tokens);
  if (!k) kart.set(tokens, (k = new Map(Object.entries(tokens))));
  return k;
}

export function installerRegistertjenester(): void {
  if (installert) return;
  installert = true;
  const t: Registertjenester = {
    entitetsnøkkel,
    lagErstatningsliste: (funn, dokumenter) => lagErstatningsliste(funn, dokumenter),
    tildelPseudonymer: (funn) => Object.fromEntries(tildelPseudonymer(funn)),
    forekomster: (dokument, liste, tokens) => finnForekomster(dokument.text, liste, somKart(tokens), dokument.id),
    kanVæreFornavn: erFornavn,
    erVanligOrd: iOrdbok,
    kategori: (type) => {
      const k = (kategoritabell as Record<string, { label: string; token: string }>)[type];
      return k ? { label: k.label, token: k.token } : undefined;
    },
  };
  settRegistertjenester(t);
}
