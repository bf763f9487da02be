// The scan: reads a folder or a choice of documents through the back end, runs the detection
// engine over them and keeps the projects' scan buffer; the desk's wrapper adds time limits
// and a file cache. It sits above the engine folders and the projects' stores.
// The desk's wrapper is a door of its own (scan/bord.ts), so that a run without the desk does
// not load it.
export * from './mappe';
export * from './filtilgang';
