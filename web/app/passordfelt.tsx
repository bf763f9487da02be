// The passphrase input every key screen uses: hidden by default, with an eye to show it,
// and none of the browser's spelling or completion help.
import { useState } from 'react';

/** The shortest passphrase a key file or a custodian may have. */
export const MIN_PASSFRASE = 12;

export function Passordfelt({
  value,
  onChange,
  autoFocus,
  id,
}: {
  value: string;
  onChange: (v: string) => void;
  autoFocus?: boolean;
  id?: string;
}) {
  const [vis, settVis] = useState(false);
  return (
    <span className="passordfelt">
      <input
        id={id}
        type={vis ? 'text' : 'password'}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        autoFocus={autoFocus}
        spellCheck={false}
        autoComplete="off"
        autoCapitalize="off"
        autoCorrect="off"
      />
      <button
        type="button"
        className="øye"
        aria-label={vis ? 'Skjul passordfrasen' : 'Vis passordfrasen'}
        title={vis ? 'Skjul' : 'Vis'}
        aria-pressed={vis}
        onClick={() => settVis((v) => !v)}
      >
        <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">
          <path
            d="M1.5 12s3.8-7 10.5-7 10.5 7 10.5 7-3.8 7-10.5 7S1.5 12 1.5 12z"
            fill="none"
            stroke="currentColor"
            strokeWidth="1.6"
          />
          <circle
            cx="12"
            cy="12"
            r="3.2"
            fill={vis ? 'currentColor' : 'none'}
            stroke="currentColor"
            strokeWidth="1.6"
          />
        </svg>
      </button>
    </span>
  );
}
