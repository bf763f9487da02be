// The local model services as the page uses them: the prompts, the readers of the answers,
// and the mapping of model hits into findings. The commands themselves go through the
// command client (`engineStatus`, `engineGenerate`, `vorleFinn`, …).
export * from './ledetekster';
export * from './lapper';
export * from './treff';
export type * from './typer';
