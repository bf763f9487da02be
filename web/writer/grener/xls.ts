// The old Excel branch: the workbook is converted to the new format and copied as one; its
// embedded pictures are not painted.
import { xlsTilXlsx } from '../../documents';
import type { LestDokument } from '../../documents';
import { skrivKontorkopi, type Kontorport } from './kontor';
import type { Grenutfall } from './index';

export const xlsgren = (port: Kontorport, fil: LestDokument): Promise<Grenutfall> =>
  skrivKontorkopi(port, fil, async (rå) => (await xlsTilXlsx(rå)).xlsx);
