// The design tokens: every colour, radius and shadow the style sheet uses, as custom
// properties of the root element. A theme is a set of overrides: plain light, plain dark
// (system dark mode), and the readable variants under the root class `lesbar`, which the boot
// always sets. An absent readable value means the plain one applies. The generated sheet
// tokens.generert.css is written from this table by bygg-tokens.mjs.

export interface Token {
  navn: string;
  lys: string;
  mørk: string;
  lesbarLys?: string;
  lesbarMørk?: string;
}

const t = (navn: string, lys: string, mørk = lys, lesbarLys?: string, lesbarMørk?: string): Token => ({
  navn, lys, mørk, lesbarLys, lesbarMørk,
});

export const TOKENS: readonly Token[] = Object.freeze([
  t('--bg', '#e8ebef', '#151a20'),
  t('--bg-top', '#f3f5f7', '#1a2027'),
  t('--surface', '#ffffff', '#232a33'),
  t('--surface-2', '#f5f6f8', '#1c2229'),
  t('--surface-3', '#eceff2', '#2c343e'),
  t('--ink', '#1a1f25', '#e7ebef'),
  t('--ink-2', '#48525c', '#bcc5ce', '#2b3239', '#ccd4dc'),
  t('--ink-3', '#66717b', '#8f9aa6', '#3f4851', '#a6b0bb'),
  t('--line', 'rgba(24, 34, 44, .1)', 'rgba(205, 220, 235, .11)', 'rgba(24, 34, 44, .22)', 'rgba(205, 220, 235, .2)'),
  t('--line-strong', 'rgba(24, 34, 44, .2)', 'rgba(205, 220, 235, .22)', 'rgba(24, 34, 44, .42)', 'rgba(205, 220, 235, .38)'),
  t('--accent', '#2d5f8b', '#6eaee6'),
  t('--accent-hover', '#25537a', '#5b9cd6'),
  t('--accent-soft', 'rgba(45, 95, 139, .09)', 'rgba(110, 174, 230, .13)'),
  t('--accent-line', 'rgba(45, 95, 139, .45)', 'rgba(110, 174, 230, .5)'),
  t('--chosen', '#dde9f4', '#22384f'),
  t('--chosen-ink', '#13314c', '#d6e7f7'),
  t('--chosen-line', '#5d8bb3', '#4d82b2'),
  t('--seal', '#b23f28', '#f08b7d'),
  t('--seal-hover', '#9a3521', '#e07769'),
  t('--warn', '#8f6210', '#e3ae5c', '#a33f00', '#f2a066'),
  t('--warn-soft', '#fbf3e2', 'rgba(227, 174, 92, .12)'),
  t('--ok', '#357253', '#6cc799', '#00785a', '#4fd1a8'),
  t('--ok-soft', '#e9f3ee', 'rgba(108, 199, 153, .12)'),
  t('--is', '#2f8fc9', '#4fa9e0', '#0072b2', '#56b4e9'),
  t('--is-dyp', '#1f6fa3', '#2a78b0', '#005a8c', '#1f6fa8'),
  t('--is-dyp-hover', '#185d8a', '#3386c0'),
  t('--wash', 'rgba(56, 150, 210, .17)', 'rgba(79, 169, 224, .26)', 'rgba(0, 114, 178, .22)', 'rgba(86, 180, 233, .28)'),
  t('--wash-strong', 'rgba(56, 150, 210, .32)', 'rgba(79, 169, 224, .42)', 'rgba(0, 114, 178, .38)', 'rgba(86, 180, 233, .45)'),
  t('--hatch-a', 'rgba(214, 165, 60, .36)', 'rgba(227, 174, 92, .4)', 'rgba(213, 94, 0, .42)', 'rgba(232, 128, 58, .45)'),
  t('--hatch-b', 'rgba(214, 165, 60, .14)', 'rgba(227, 174, 92, .16)', 'rgba(213, 94, 0, .16)', 'rgba(232, 128, 58, .18)'),
  t('--sjekk-wash', 'rgba(232, 160, 40, .2)', 'rgba(232, 160, 40, .24)', 'rgba(213, 94, 0, .15)', 'rgba(232, 128, 58, .22)'),
  t('--sjekk-wash-strong', 'rgba(232, 160, 40, .36)', 'rgba(232, 160, 40, .4)', 'rgba(213, 94, 0, .28)', 'rgba(232, 128, 58, .36)'),
  t('--keep-wash', 'rgba(53, 114, 83, .11)', 'rgba(108, 199, 153, .16)', 'rgba(0, 158, 115, .2)', 'rgba(47, 199, 154, .2)'),
  t('--keep', 'rgba(53, 114, 83, .75)', 'rgba(108, 199, 153, .8)', '#00785a', '#3fcfa3'),
  t('--msel', 'rgba(45, 95, 139, .22)', 'rgba(110, 174, 230, .28)'),
  t('--amber', 'rgba(196, 140, 30, .95)', 'rgba(232, 176, 70, .95)'),
  t('--amber-wash', 'rgba(214, 165, 60, .24)', 'rgba(232, 176, 70, .24)', 'rgba(213, 94, 0, .22)', 'rgba(232, 128, 58, .26)'),
  t('--amber-line', '#a8730f', '#d39a3a', '#b34700', '#f0904a'),
  t('--tok-bg', '#e2ebf4', '#263e57'),
  t('--toast-link', '#a9c9e6', '#9fcaf0'),
  t('--tip-bg', '#1a1f25', '#3a4552'),
  t('--tip-ink', '#ffffff', '#f2f5f8'),
  t('--page-ink', '#111111'),
  t('--canvas-word', '#e4e7eb', '#10151a'),
  t('--canvas-ppt', '#e6e8eb', '#10151a'),
  t('--canvas-xlsx', '#ffffff', '#10151a'),
  t('--white', '#ffffff'),
  t('--glass-rgb', '250, 251, 252', '32, 39, 47'),
  t('--docket-bg', 'rgba(248, 249, 250, .9)', 'rgba(30, 37, 45, .94)'),
  t('--props-bg', 'rgba(255, 255, 255, .7)', 'rgba(35, 42, 51, .85)'),
  t('--scan-veil', 'rgba(238, 241, 244, .6)', 'rgba(16, 21, 26, .6)'),
  t('--scrim', 'rgba(40, 50, 60, .28)', 'rgba(5, 8, 12, .55)'),
  t('--tone-rgb', '20, 30, 40', '225, 235, 245'),
  t('--edge-rgb', '24, 34, 44', '215, 225, 235'),
  t('--desk-tint', 'rgba(20, 30, 40, .045)', 'rgba(0, 0, 0, .22)'),
  t('--fare', '#b42828', '#f08b7d'),
  t('--rod', '#d2453b', '#e5675c'),
  t('--rod-tekst', '#c23b32', '#f08b7d'),
  t('--radius', '10px'),
  t('--radius-sm', '7px'),
  t('--shadow-sm', '0 1px 2px rgba(20, 30, 40, .06), 0 1px 1px rgba(20, 30, 40, .04)', '0 1px 2px rgba(0, 0, 0, .3), 0 1px 1px rgba(0, 0, 0, .2)'),
  t('--shadow', '0 1px 2px rgba(20, 30, 40, .05), 0 8px 24px rgba(20, 30, 40, .08)', '0 1px 2px rgba(0, 0, 0, .3), 0 8px 24px rgba(0, 0, 0, .35)'),
  t(
    '--shadow-lg',
    '0 2px 4px rgba(20, 30, 40, .05), 0 18px 48px rgba(20, 30, 40, .14)',
    '0 2px 4px rgba(0, 0, 0, .3), 0 18px 48px rgba(0, 0, 0, .5), 0 0 0 .5px rgba(205, 220, 235, .12)',
  ),
]);

/** Set in dark mode only; light mode uses its own fallbacks where these are read. */
export const MØRKE_EKSTRA: Readonly<Record<string, string>> = Object.freeze({
  '--slipp-bg': 'rgba(14, 22, 34, .86)',
  '--kommentar-bg': 'rgba(244, 196, 48, .1)',
  '--stripe-ink': '#e7ebef',
  '--stripe-ink-2': '#bcc5ce',
  '--stripe-ink-3': '#8f9aa6',
  '--stripe-line': 'rgba(205, 220, 235, .22)',
  '--stripe-tint': 'rgba(255, 255, 255, .04)',
  '--desk-ink-3': '#8f9aa6',
});

export const SKRIFTER: Readonly<Record<string, string>> = Object.freeze({
  '--display': '"Schibsted Grotesk", "Avenir Next", "Helvetica Neue", sans-serif',
  '--serif': '"Literata", "Iowan Old Style", Georgia, serif',
  '--mono': '"IBM Plex Mono", "SF Mono", ui-monospace, Menlo, monospace',
  '--office': '"Carlito", "Calibri", "Helvetica Neue", Arial, sans-serif',
  '--mail': '-apple-system, "Helvetica Neue", Helvetica, Arial, sans-serif',
});

/** Document surfaces that keep the light look in dark mode, so documents read as on paper. */
export const DOKUMENTFLATER = ['.pdf-side', '.vis-word-omslag>section', '.pptx-lysbilde', '.xlsx', '.ml', '.vis-ark', '.ap', '.rt-ark'];

const LYSE_FAMILIER = /^--(surface|ink|line|accent|chosen|warn|ok|is|wash|hatch|sjekk|keep|msel|amber|tok|tip|tone|edge)/;
export const DOKUMENTTOKENS = TOKENS.filter((k) => LYSE_FAMILIER.test(k.navn));

export type Tema = 'lys' | 'mørk';

/** The value in effect for a token in a theme, with or without the readable class. */
export function verdi(navn: string, tema: Tema, lesbar: boolean): string | undefined {
  const k = TOKENS.find((x) => x.navn === navn);
  if (!k) return tema === 'mørk' ? MØRKE_EKSTRA[navn] : undefined;
  if (tema === 'lys') return (lesbar && k.lesbarLys) || k.lys;
  return (lesbar && k.lesbarMørk) || k.mørk;
}

function blokk(velger: string, linjer: [string, string][], innrykk = ''): string {
  return `${innrykk}${velger} {\n${linjer.map(([n, v]) => `${innrykk}  ${n}: ${v};`).join('\n')}\n${innrykk}}\n`;
}

/** The generated sheet of tokens and themes. */
export function tokenCss(): string {
  const dok = DOKUMENTFLATER.join(',\n');
  const dokLesbar = DOKUMENTFLATER.map((s) => ':root.lesbar ' + s).join(',\n    ');
  const deler = [
    '/* Generated by bygg-tokens.mjs from tokens.ts; do not edit by hand. */\n',
    blokk(':root', [['color-scheme', 'light dark'], ...TOKENS.map((k) => [k.navn, k.lys] as [string, string]), ...Object.entries(SKRIFTER)]),
    blokk(':root.lesbar', TOKENS.filter((k) => k.lesbarLys).map((k) => [k.navn, k.lesbarLys!])),
    '@media (prefers-color-scheme: dark) {\n' +
      blokk(':root', [['color-scheme', 'dark'], ...TOKENS.filter((k) => k.mørk !== k.lys).map((k) => [k.navn, k.mørk] as [string, string]), ...Object.entries(MØRKE_EKSTRA)], '  ') +
      blokk(':root.lesbar', TOKENS.filter((k) => k.lesbarMørk).map((k) => [k.navn, k.lesbarMørk!]), '  ') +
      blokk(dok.replace(/\n/g, '\n  '), [['color-scheme', 'light'], ...DOKUMENTTOKENS.map((k) => [k.navn, k.lys] as [string, string])], '  ') +
      blokk(dokLesbar, DOKUMENTTOKENS.filter((k) => k.lesbarLys).map((k) => [k.navn, k.lesbarLys!]), '  ') +
      '}\n',
  ];
  return deler.join('\n');
}
