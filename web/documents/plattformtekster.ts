// Reader texts that name a desktop service; worded for the Linux desktop Nivra runs on.

/** Where the user checks a file's permissions. */
export const TILGANG_SJEKK = 'sjekk tilgangen i filbehandleren under «Egenskaper»';

/** A picture file on a machine whose image reader cannot recognise text. */
export const BILDE_UTEN_TEKSTGJENKJENNING =
  'Bilder kan foreløpig ikke leses på denne maskinen (tekstgjenkjenning er ikke installert). Filen hoppes over i eksporten.';

/** Scanned PDF pages on such a machine. */
export const SKANNET_UTEN_TEKSTGJENKJENNING =
  'Maskinen kan ikke lese bilder her (tekstgjenkjenning er ikke installert). Sidene er ikke sett på.';

/** The short skip reason of both. */
export const MANGLER_TEKSTGJENKJENNING = 'maskinen mangler tekstgjenkjenning';
