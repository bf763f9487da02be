// Count phrases shared by the desk's rules and its view.

/** "1 fil", "3 filer": the number, a no-break space and the noun. */
export function antall(n: number, en: string, flere: string): string {
  return `${n}\u00a0${n === 1 ? en : flere}`;
}
