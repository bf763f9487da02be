// Shapes of the read result as the Office and e-mail readers produce it. They match the read
// dispatch's own types field for field; the readers import from here so they stay usable on
// their own and in the spreadsheet worker.

export interface Cellested {
  ark: number;
  rad: number;
  kol: number;
  formel?: boolean;
}

export interface Sporingsmerke {
  avsnitt: number;
  lesning: number;
  kilde?: string;
}

export interface Tekstblokk {
  start: number;
  end: number;
  utenTelling?: boolean;
  celle?: Cellested;
  sporet?: Sporingsmerke;
}

export interface Sporingsledd {
  andre: Tekstblokk[];
  synlig: Tekstblokk[];
}

export interface Leseresultat {
  text: string;
  blocks?: Tekstblokk[];
  rader?: Tekstblokk[][];
  sporet?: Sporingsledd[];
  notat?: string;
  warning?: string;
  utf8Merke?: boolean;
  linjeskift?: 'crlf' | 'lf';
  maskinlestFra?: number;
}
