// When this build was made, as every report names it ("Bygg: 17.12.2026, 23:12", Norwegian
// time). The bundler writes it in from the build's clock (or SOURCE_DATE_EPOCH, for a build
// made again from the same sources); a module run without the bundle, as in the tests, has none.
declare const NIVRA_BYGGETID: string | undefined;

export const BYGGETID: string = typeof NIVRA_BYGGETID === 'string' ? NIVRA_BYGGETID : 'ukjent';
export const BYGGLINJE = `Bygg: ${BYGGETID}`;
