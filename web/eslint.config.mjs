// The linter: typescript-eslint's recommended rules and the React hooks rules, over every
// TypeScript module of the web side. Run by the test command (scripts/test.mjs) and CI.
// Each rule turned off carries its reason; turn one back on once the code keeps it.
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';

export default tseslint.config(
  { ignores: ['node_modules/**', 'dist/**', '.test-build/**', '**/*.generert.ts', '**/*.mjs'] },
  ...tseslint.configs.recommended,
  {
    files: ['**/*.ts', '**/*.tsx'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'warn',
      // Unused bindings are caught by `tsc` where they matter; names starting with "_" are
      // deliberate (a parameter kept for the signature).
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' }],
      // Control characters in patterns are the point of the text decoders and cleaners.
      'no-control-regex': 'off',
      // Regular expressions over user text escape characters a reader expects to see escaped.
      'no-useless-escape': 'off',
      // Norwegian case mapping is the root one, so toLocaleLowerCase('nb') gives what
      // toLowerCase gives (checked over every code point), but in the web view's engine it goes
      // through the locale road and costs some 40 times as much a call, on every word detected.
      'no-restricted-properties': [
        'error',
        { property: 'toLocaleLowerCase', message: 'Use toLowerCase(): the same result for Norwegian, 40x faster in JavaScriptCore.' },
        { property: 'toLocaleUpperCase', message: 'Use toUpperCase(): the same result for Norwegian, 40x faster in JavaScriptCore.' },
      ],
    },
  },
);
