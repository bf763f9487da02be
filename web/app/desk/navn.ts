// The project's name in the file list, edited in place. Only the first of Enter, Escape and
// leaving the field counts, so a field taken away by its own save does not save twice.

import type { Navnepanel } from './flate';

export const NAVNTEKST = {
  felt: 'Navnet på prosjektet',
  ikkeLagret: (grunn: string) => `Navnet ble ikke lagret: ${grunn}`,
} as const;

export const NAVN_MAKS = 80;

/**
 * The name to store for what the user typed: null for none (the project then shows the folder's
 * title), undefined when nothing changed.
 */
export function nyttNavn(tekst: string, gammelt: string, tittel: string): string | null | undefined {
  const rent = tekst.trim().replace(/\s+/g, ' ');
  if (rent === gammelt) return undefined;
  return rent === '' || rent === tittel ? null : rent;
}

export function døp(b: Navnepanel): void {
  const prosj = b.prosj;
  const knapp = b.$('#files .mappenavn .navnknapp');
  if (!prosj?.skrivbar || !knapp || b.navnRedigeres) return;
  const tittel = b.o.tittel;
  const gammelt = prosj.navn || tittel;
  const felt = document.createElement('input');
  felt.type = 'text';
  felt.className = 'navnfelt';
  felt.maxLength = NAVN_MAKS;
  felt.spellcheck = false;
  felt.autocomplete = 'off';
  felt.setAttribute('aria-label', NAVNTEKST.felt);
  felt.value = gammelt;
  b.navnRedigeres = true;
  knapp.replaceWith(felt);
  felt.focus();
  felt.select();

  let ferdig = false;
  const slutt = (lagre: boolean) => {
    if (ferdig) return;
    ferdig = true;
    b.navnRedigeres = false;
    const navn = lagre ? nyttNavn(felt.value, gammelt, tittel) : undefined;
    if (navn !== undefined) {
      prosj.navn = navn ?? undefined;
      Promise.resolve()
        .then(() => prosj.døp?.(navn))
        .catch((e: unknown) => {
          if (!b.lukket)
            b.send({ art: 'toast', tekst: NAVNTEKST.ikkeLagret(e instanceof Error ? e.message : String(e)) });
        });
    }
    b.tegnFiler(true);
  };
  felt.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      slutt(true);
    } else if (e.key === 'Escape') {
      // The desk's own Escape (closing popovers, the search) must not see this one.
      e.preventDefault();
      e.stopPropagation();
      slutt(false);
    }
  });
  felt.addEventListener('blur', () => slutt(true));
}
