// A preview page of the first screens with sample data, for looking at the style sheet in a
// browser (screenshots at the window's default and minimum size, light and dark) without the
// back end. Built by bygg.mjs; not part of the application.
import { createRoot } from 'react-dom/client';
import { useState } from 'react';
import { Innstillingsvindu, UTEN_REGLER } from '../innstillinger';
import { Navngiving, Prosjektside, Startprosjekter, Savnet, type Prosjektkilder } from '../prosjekter';
import type { Prosjektvisning, Tekstrad } from '../prosjektvisning';
import { Nøkkelringvarsel, Påminnelse, Startkort, Startramme, Vilkårsmodal } from '../start';
import { installerTopp } from '../../boot/side';
import { godtaVilkår } from '../vilkar';

document.documentElement.classList.add('lesbar');
installerTopp(window, document);
const dag = (n: number) => new Date(Date.now() - n * 86_400_000).toISOString();
const rad = (id: string, felt: Partial<Prosjektvisning>): Prosjektvisning => ({
  id, ref: { kilde: id, pid: '0' }, kilde: '/home/kari/Dokumenter/' + id, som: 'mappe', tittel: id, filer: 4, brukt: dag(3), ...felt,
});
const rader = [
  rad('Innsynskrav 2026-114', { navn: 'Innsyn parten', fremdrift: { filer: 12, ferdig: 7 }, filer: 12, åpnet: dag(0), brukt: dag(0) }),
  rad('Barnevernssak Hansen', { kilde: '/home/kari/Skrivebord/Sak', tittel: 'Sak', fremdrift: { filer: 5, ferdig: 5 }, filer: 5, åpnet: dag(1), levert: dag(1), brukt: dag(1) }),
  rad('Sak', { kilde: '/home/kari/Nedlastinger/Sak', tittel: 'Sak', filer: 2, brukt: dag(6) }),
  rad('Klage på vedtak.docx', { som: 'dokument', filer: 1, fremdrift: { filer: 1, ferdig: 0 }, åpnet: dag(9), brukt: dag(9) }),
  rad('Personalmappe Olsen med et svært langt navn som må kuttes pent', { filer: 31, brukt: dag(20), åpnet: dag(20) }),
];
const tekster: Tekstrad[] = [{ id: 't1', navn: 'Svar til journalist', inn: 'Hei, her er svaret på spørsmålene dine om saken.', endret: dag(2) }];
const kilder: Prosjektkilder = {
  alleProsjekter: async () => rader,
  lagredeTekster: async () => tekster,
  slettTekst: async () => undefined,
  visIFilbehandler: async () => undefined,
};
const ingen = () => {};

function Visning() {
  const [skjerm] = useState(() => location.hash.slice(1) || 'start');
  if (skjerm === 'vilkar-godtatt') godtaVilkår();
  return (
    <>
    <Startramme onHjem={ingen} onNøkkel={ingen} onKopier={ingen} onVilkår={ingen} side={skjerm === 'prosjekter' ? 'Prosjekter' : undefined}>
      <main className="start start-inn">
        <h1 className="start-h">Hva vil du gjøre?</h1>
        <Startkort opptatt={false} tilbakeføring={null} onRens={ingen} onTilbakefør={ingen} onTekst={ingen} />
        <Påminnelse antall={2} størrelse="48,3 MB" onSeOver={ingen} onSenere={ingen} />
        {skjerm === 'start' && <Savnet p={rader[2]} onFinn={ingen} onGlem={ingen} onLukk={ingen} />}
        <Startprosjekter rader={rader} antall="5" opptatt={false} onÅpne={ingen} onGlem={ingen} onAlle={ingen} />
      </main>
    </Startramme>
    <Lag skjerm={skjerm} />
    </>
  );
}

// Layers sit beside the frame: the window card's backdrop blur would otherwise hold fixed layers inside it.
function Lag({ skjerm }: { skjerm: string }) {
  return (
    <>
      {skjerm.startsWith('vilkar') && <Vilkårsmodal onLukk={ingen} />}
      {skjerm === 'prosjekter' && <Prosjektside kilder={kilder} åpent={rader[0].ref} onÅpne={ingen} onGlem={ingen} onÅpneTekst={ingen} onLukk={ingen} />}
      {skjerm === 'innstillinger' && <Innstillingsvindu onLukk={ingen} onKopier={ingen} finderStatus={async () => ({ stottet: true, lagtInn: true, avAvRetningslinjer: false })} />}
      {skjerm === 'innstillinger-finder' && (
        <Innstillingsvindu
          onLukk={ingen}
          onKopier={ingen}
          regler={{ ...UTEN_REGLER, låsteGrupper: new Set(['helse']), kodeform: 'svart', sattAv: 'Satt av Bergen kommune' }}
          finderStatus={async () => ({ stottet: true, lagtInn: false, avAvRetningslinjer: false })}
        />
      )}
      {skjerm === 'navngi' && <Navngiving tittel="Nytt prosjekt for «Sak»" forklaring="Det nye prosjektet begynner på nytt med de samme filene. Det som allerede er skannet, leses ikke en gang til." forslag="Sak (2)" onAvbryt={ingen} onOpprett={ingen} />}
      {skjerm === 'nokkelring' && <Nøkkelringvarsel tilstand="før" onFortsett={ingen} />}
    </>
  );
}

createRoot(document.getElementById('root')!).render(<Visning />);
if (location.hash === '#innstillinger-finder') {
  setTimeout(() => (document.querySelectorAll('.innst-meny button')[2] as HTMLElement)?.click(), 50);
  setTimeout(() => (document.querySelector('[role=radio][aria-checked=false].mode') as HTMLElement)?.click(), 120);
}
