// The older interface's own light style sheet. It is a constructed sheet, since the page's
// policy lets no inline style element in, and it is taken away with the interface.
import { useEffect } from 'react';

const CSS = `
.gm-app { color-scheme: light; --gm-aksent: #2d5f8b; --gm-segl: #b23f28; min-height: 100vh; background: #f6f4ef; color: #1a1f25;
  font: 14px/1.5 'Schibsted Grotesk', system-ui, sans-serif; }
.gm-topp { display: flex; align-items: center; gap: 16px; padding: 12px 24px; border-bottom: 1px solid #ddd8cc; background: #fff; }
.gm-merke { font-size: 18px; color: var(--gm-aksent); }
.gm-topp nav { margin-left: auto; display: flex; gap: 12px; }
.gm-prikk::before { content: ''; display: inline-block; width: 8px; height: 8px; border-radius: 50%; background: #aaa; margin-right: 6px; }
.gm-prikk.gm-lys::before { background: #3a9a5b; } .gm-prikk.gm-feil::before { background: var(--gm-segl); }
.gm-scene { padding: 24px; max-width: 1200px; margin: 0 auto; }
.gm-lenke { background: none; border: none; color: var(--gm-aksent); cursor: pointer; padding: 0 4px; font: inherit; text-decoration: underline; }
.gm-knapp { background: var(--gm-aksent); color: #fff; border: none; border-radius: 8px; padding: 8px 16px; font: inherit; cursor: pointer; }
.gm-knapp:disabled { opacity: .45; cursor: default; } .gm-knapp.gm-stille { background: #e6e1d6; color: #1a1f25; }
.gm-knapp.gm-stor { font-size: 16px; padding: 10px 22px; margin-top: 16px; }
.gm-vinger { display: grid; grid-template-columns: 1fr 1fr; gap: 24px; margin-top: 40px; }
.gm-vinge { background: #fff; border-radius: 14px; padding: 28px; box-shadow: 0 2px 10px rgba(0,0,0,.06); }
.gm-vinge h2 { margin: 0 0 8px; font-size: 22px; }
.gm-varsel { background: #fff4e5; border-radius: 10px; padding: 10px 14px; }
.gm-feiltekst { color: var(--gm-segl); } .gm-hint { color: #56606b; }
.gm-slor { position: fixed; inset: 0; background: rgba(20,24,30,.45); display: grid; place-items: center; transition: opacity .45s; z-index: 50; }
.gm-slor.gm-borte { opacity: 0; }
.gm-vilkar { background: #fff; border-radius: 14px; width: min(680px, 92vw); max-height: 88vh; display: flex; flex-direction: column; padding: 24px 28px; }
.gm-vilkar h2 { margin: 0; } .gm-under { margin: 2px 0 12px; color: #56606b; }
.gm-rulle { overflow: auto; max-height: 46vh; border: 1px solid #e3ded2; border-radius: 8px; padding: 12px 16px; font-family: Literata, serif; }
.gm-kryss { display: block; margin-top: 12px; } .gm-kryss.gm-av { opacity: .55; }
.gm-knapper { display: flex; gap: 10px; justify-content: flex-end; margin-top: 14px; }
.gm-mappehode { display: flex; align-items: baseline; gap: 12px; } .gm-mappehode h2 { margin: 0; }
.gm-filvelger { background: #fff; border-radius: 12px; padding: 14px 18px; margin: 14px 0; }
.gm-filhode { display: flex; gap: 8px; align-items: baseline; } .gm-antall { color: #56606b; margin-right: auto; }
.gm-søk { width: 100%; box-sizing: border-box; margin: 8px 0; padding: 6px 10px; border: 1px solid #d4cfc3; border-radius: 8px; font: inherit; }
.gm-filer { list-style: none; padding: 0; margin: 0; max-height: 220px; overflow: auto; }
.gm-valg { display: flex; gap: 12px; margin: 10px 0; }
.gm-valgkort { flex: 1; text-align: left; background: #fff; border: 2px solid #e3ded2; border-radius: 12px; padding: 10px 14px; font: inherit; cursor: pointer; display: flex; flex-direction: column; gap: 2px; }
.gm-valgkort.gm-på { border-color: var(--gm-aksent); }
.gm-grupper { display: flex; flex-wrap: wrap; gap: 8px; margin-bottom: 8px; }
.gm-gruppe { border: 1px solid #d4cfc3; background: #fff; border-radius: 16px; padding: 4px 12px; font: inherit; cursor: pointer; }
.gm-gruppe.gm-på { background: var(--gm-aksent); color: #fff; }
.gm-bryter { display: block; margin: 6px 0; }
.gm-tavle { display: grid; grid-template-columns: repeat(4, 1fr); gap: 12px; background: #fff; border-radius: 12px; padding: 14px; }
.gm-tavle b { font-size: 20px; display: block; }
.gm-bar { height: 6px; background: #e3ded2; border-radius: 3px; margin: 12px 0; overflow: hidden; } .gm-bar i { display: block; height: 100%; background: var(--gm-aksent); }
.gm-rader { list-style: none; padding: 0; } .gm-rader li { display: flex; justify-content: space-between; border-bottom: 1px solid #ebe6db; padding: 4px 0; }
.gm-gjennomgang { display: grid; grid-template-columns: 220px 1fr 300px; gap: 16px; align-items: start; }
.gm-filkolonne { background: #fff; border-radius: 12px; padding: 10px; }
.gm-filrad { display: flex; flex-direction: column; width: 100%; text-align: left; background: none; border: none; padding: 6px; border-radius: 6px; font: inherit; cursor: pointer; }
.gm-filrad.gm-på { background: #e8eef4; } .gm-filrad small { color: #56606b; }
.gm-ark { background: #fff; border-radius: 12px; padding: 16px 20px; min-height: 300px; }
.gm-arkhode { display: flex; justify-content: space-between; align-items: baseline; } .gm-arkhode h3 { margin: 0; }
.gm-dokument { white-space: pre-wrap; font-family: Literata, serif; font-size: 14px; }
.gm-dokument mark { border-radius: 3px; padding: 0 2px; cursor: pointer; background: #f3d9cf; }
.gm-dokument mark.gm-off { background: #eee; text-decoration: line-through; }
.gm-rett { background: #fff; border-radius: 12px; padding: 12px 14px; display: flex; flex-direction: column; gap: 8px; }
.gm-rett h3 { margin: 0; } .gm-rett textarea { font: inherit; border: 1px solid #d4cfc3; border-radius: 8px; padding: 6px 8px; resize: vertical; }
.gm-svar { background: #eef3f8; border-radius: 8px; padding: 8px 10px; margin: 0; }
.gm-lapper { list-style: none; padding: 0; margin: 0; } .gm-lapper code, .gm-treffrad code { font-family: 'IBM Plex Mono', monospace; color: var(--gm-segl); }
.gm-treffrad { display: block; width: 100%; text-align: left; background: none; border: none; font: inherit; padding: 3px 0; cursor: pointer; }
.gm-fot { grid-column: 1 / -1; display: flex; gap: 12px; align-items: center; flex-wrap: wrap; background: #fff; border-radius: 12px; padding: 10px 14px; }
.gm-fot .gm-knapper { margin: 0 0 0 auto; }
.gm-ferdig { background: #fff; border-radius: 14px; padding: 24px 28px; max-width: 760px; }
.gm-sti { font-family: 'IBM Plex Mono', monospace; color: #56606b; }
@media (max-width: 980px) { .gm-gjennomgang { grid-template-columns: 1fr; } .gm-vinger { grid-template-columns: 1fr; } }
@media (max-width: 560px) { .gm-tavle { grid-template-columns: 1fr 1fr; } }
.gm-intro { position: fixed; inset: 0; z-index: 60; background: #f6f3ec; display: grid; place-items: center; transition: opacity .6s; cursor: pointer; }
.gm-intro video { position: absolute; inset: 0; width: 100%; height: 100%; object-fit: cover; }
.gm-intro .gm-merke { position: relative; font-size: 40px; }
.gm-intro.gm-borte { opacity: 0; }
.gm-velkommen { position: fixed; inset: 0; z-index: 55; display: grid; place-items: center; pointer-events: none; animation: gm-velkommen 1.8s ease forwards; }
.gm-velkommen .gm-merke { font-size: 44px; }
@keyframes gm-velkommen { 0% { opacity: 0; transform: scale(.96); } 30% { opacity: 1; transform: none; } 100% { opacity: 0; } }
.gm-filvalg { cursor: pointer; user-select: none; padding: 3px 4px; border-radius: 6px; }
.gm-filvalg:focus-visible { outline: 2px solid var(--gm-aksent); }
.gm-filvalg input { pointer-events: none; }
.gm-utdrag { display: block; margin-left: 24px; color: #56606b; }
.gm-bilde { display: block; max-width: 100%; height: auto; margin: 0 0 12px; border: 1px solid #e4dfd4; border-radius: 6px; }
.gm-hva h4 { margin: 14px 0 6px; }
@media (prefers-reduced-motion: reduce) { .gm-slor, .gm-intro { transition: none; } .gm-velkommen { animation: none; opacity: 0; } }
`;

let ark: CSSStyleSheet | null = null;

/** Puts the sheet on the page while the interface is mounted. */
export function useEldreStil(): void {
  useEffect(() => {
    if (typeof CSSStyleSheet === 'undefined' || !('adoptedStyleSheets' in document)) return;
    try {
      ark ??= new CSSStyleSheet();
      ark.replaceSync(CSS);
    } catch {
      return;
    }
    const a = ark;
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, a];
    return () => {
      document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== a);
    };
  }, []);
}
