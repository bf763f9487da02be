// The interface's pictures drawn as SVG, so they need no image files and follow the theme.

export function IkonRens({ stor = false }: { stor?: boolean }) {
  const s = stor ? 124 : 38;
  return (
    <svg className={stor ? 'ikon ikon-rens-start' : 'ikon ikon-rens'} width={s} height={s} viewBox="0 0 48 48" aria-hidden="true">
      <path d="M8 10h13l4 4h15v24H8z" fill="currentColor" opacity=".22" />
      <path d="M8 10h13l4 4h15v24H8z" fill="none" stroke="currentColor" strokeWidth="2" strokeLinejoin="round" />
      <rect x="15" y="22" width="18" height="4" rx="1" fill="currentColor" />
      <rect x="15" y="29" width="11" height="4" rx="1" fill="currentColor" opacity=".6" />
    </svg>
  );
}

export function IkonTekst({ stor = false }: { stor?: boolean }) {
  const s = stor ? 124 : 38;
  return (
    <svg className={stor ? 'ikon ikon-tekst-start' : 'ikon ikon-tekst'} width={s} height={s} viewBox="0 0 48 48" aria-hidden="true">
      <path d="M12 6h18l8 8v28H12z" fill="currentColor" opacity=".18" />
      <path d="M12 6h18l8 8v28H12z" fill="none" stroke="currentColor" strokeWidth="2" strokeLinejoin="round" />
      <path d="M17 20h16M17 26h16M17 32h10" stroke="currentColor" strokeWidth="2.4" strokeLinecap="round" />
    </svg>
  );
}

export function IkonTilbakefør() {
  return (
    <svg className="ikon ikon-tilbakefor-start" width={124} height={124} viewBox="0 0 48 48" aria-hidden="true">
      <path d="M12 6h18l8 8v28H12z" fill="currentColor" opacity=".18" />
      <path d="M12 6h18l8 8v28H12z" fill="none" stroke="currentColor" strokeWidth="2" strokeLinejoin="round" />
      <path d="M31 30a8 8 0 1 1-2.3-7.7M29 17v6h-6" fill="none" stroke="currentColor" strokeWidth="2.4" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

export function Logo() {
  return (
    <svg className="logo" width={26} height={26} viewBox="0 0 32 32" aria-hidden="true">
      <rect x="2" y="2" width="28" height="28" rx="8" fill="#0b4598" />
      <path d="M10 23V9l12 14V9" fill="none" stroke="#fff" strokeWidth="3" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}
