// What the model services' commands answer, as the page reads them.

/** The language-model server's state, from `engine_status` and every "engine" event. */
export interface EngineState {
  phase: 'starter' | 'klar' | 'feil' | 'av';
  detail: string;
  progress: number;
  available: boolean;
  model: string | null;
}

/** The larger model for the thorough track, or why none fits. */
export interface RentModell {
  path: string | null;
  label: string | null;
  grunn: string | null;
}

/** Whether the entity-recognition pieces are on the external disk. */
export interface VorleStatus {
  available: boolean;
  label: string | null;
  detalj: string;
}

/** One hit of the entity-recognition child. */
export interface VorleRatreff {
  type: string;
  text: string;
  score: number | null;
}
