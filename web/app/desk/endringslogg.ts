// Saving the review desk's change log where the user chooses. It is the one write of the
// page that does not go through the export-folder guard: the back end shows the system's
// save dialog and writes the bytes only to the place the user picked there.
import { kall } from '../../boot/bro';
import { tilBase64 } from '../../documents';

export type Loggfiltype = 'csv' | 'pdf';

/**
 * Asks where to save the log and saves it; the saved path, or null when the user cancelled.
 * Fails with the back end's text ("Endringsloggen lagres som .csv eller .pdf.", "Kunne ikke lagre …").
 */
export async function lagreEndringslogg(forslag: string, filtype: Loggfiltype, data: Uint8Array): Promise<string | null> {
  const svar = await kall('logg_lagre', { forslag, filtype, data: tilBase64(data) });
  return typeof svar === 'string' ? svar : null;
}
