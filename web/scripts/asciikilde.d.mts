/** A built script with every character outside ASCII written as a `\uXXXX` escape. */
export function somAscii(kilde: string): string;
