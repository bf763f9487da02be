// SheetJS as one module object, whether the bundler gives its ES build or Node its CommonJS one.
import * as navnerom from 'xlsx';

type Lib = typeof navnerom;
const x = navnerom as Lib & { default?: Lib };
export const XLSX: Lib = x.SSF ? x : (x.default as Lib);
