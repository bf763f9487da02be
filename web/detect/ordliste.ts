// The key phrase's list of 2048 words, apart from the lexicon, so that the key screens load
// without the lexicon's megabytes.
import { ORDLISTE_2048 } from './data/ordliste2048.generert';

export const ordliste2048: readonly string[] = Object.freeze(ORDLISTE_2048.split(' '));
