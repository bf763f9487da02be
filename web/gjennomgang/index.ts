// The review's rules as plain functions over plain records: no DOM, run in Node.

// The desk's rules (bord-*): each a function from a state and an action to a new state.
export * from './bord-angre';
export * from './bord-flervalg';
export * from './bord-historikk';
export * from './bord-merking';
export * from './bord-sok';
export * from './bord-tall';
export * from './bord-tur';
// End of the desk's rules.
