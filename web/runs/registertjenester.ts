// The detection engine's services for the review register, for a run that has no window to
// install them: the same functions the desk uses.
import { kategoritabell, type Funn as Detektert } from '../detect/kategorier';
import { erFornavn } from '../detect/navn';
import { iOrdbok } from '../detect/ordbok';
import { entitetsnøkkel } from '../detect/overlapp';
import { tildelPseudonymer } from '../detect/tokens';
import { settRegistertjenester, type Registertjenester } from '../projects/gjennomgang';
import { lagErstatningsliste } from '../writer/erstatningsliste';
import { finnForekomster } from '../writer/forekomster';

let installert = false;

export function installerRegistertjenester(): void {
  if (installert) return;
  installert = true;
  const t: Registertjenester = {
    entitetsnøkkel,
    lagErstatningsliste: (funn, dokumenter) =>
      lagErstatningsliste(funn as unknown as Detektert[], dokumenter as never) as unknown as ReturnType<Registertjenester['lagErstatningsliste']>,
    tildelPseudonymer: (funn) => Object.fromEntries(tildelPseudonymer(funn as unknown as Detektert[])),
    forekomster: (dokument, liste, tokens) =>
      finnForekomster(String((dokument as { text?: unknown }).text ?? ''), liste as never, new Map(Object.entries(tokens)), String(dokument.id)),
    kanVæreFornavn: erFornavn,
    erVanligOrd: iOrdbok,
    kategori: (type) => {
      const k = (kategoritabell as Record<string, { label: string; token: string }>)[type];
      return k ? { label: k.label, token: k.token } : undefined;
    },
  };
  settRegistertjenester(t);
}
