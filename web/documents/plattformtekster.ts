// Reader texts that name a desktop service; worded for the Linux desktop Nivra runs on.

/** Where the user checks a file's permissions. */
export const TILGANG_SJEKK = 'sjekk tilgangen i filbehandleren under «Egenskaper»';
