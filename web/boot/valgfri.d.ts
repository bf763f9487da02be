// Modules that other parts of the interface bring; the build gives an empty stand-in
// (with `fraværende` set) until the module exists.
declare module 'valgfri:*' {
  const modul: Record<string, unknown> & { fraværende?: true; default?: unknown };
  export = modul;
}
