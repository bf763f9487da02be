// The terms of use: the text the interface shows. Its version and the record of acceptance,
// which command-line runs check too, are the organisation folder's (organisation/vilkar.ts).

import { VILKÅR_VERSJON } from '../organisation';

export { VILKÅR_VERSJON, VILKÅR_NØKKEL, godtatteVilkår, godtaVilkår } from '../organisation';

export function Vilkårstekst() {
  return (
    <div className="vilkår-tekst">
      <p className="vilkår-ingress">
        Les dette nøye før du bruker Nivra. Når du godtar vilkårene, bekrefter du at du forstår hva programmet kan og
        ikke kan gjøre, og at ansvaret for resultatet er ditt.
      </p>
      <div className="vilkår-lokalt">
        <p>
          <strong>Nivra kjører bare på maskinen din.</strong> Programmet har ingen innebygd internettforbindelse,
          språkmodellen kjører lokalt, og ingenting du åpner i programmet, sendes ut av det.
        </p>
      </div>

      <h3>1. Hva Nivra er</h3>
      <p>
        Nivra er et hjelpemiddel for å finne og fjerne personopplysninger i dokumenter. Programmet bruker regler og en
        lokal språkmodell, i tillegg til dine egne merkinger. Det skriver nye kopier der det som er merket, er fjernet
        eller byttet ut. Kopiene kan fortsatt inneholde personopplysninger.
      </p>
      <p>
        Gjenkjenningen er automatisk og bygger på sannsynligheter. Den kan finne for lite, og den kan finne for mye.
      </p>
      <p>Det som ikke kan renses, tas ut av kopien i stedet for å bli stående:</p>
      <ul>
        <li>vedlegg i e-postfiler som ikke er tekst (rens dem som egne filer),</li>
        <li>makroer, innebygde objekter og forhåndsvisningsbilder i Word-, Excel- og PowerPoint-filer,</li>
        <li>EMF- og WMF-bilder, som byttes ut med et tomt bilde.</li>
      </ul>
      <p>
        Hver kopi leses i sin helhet før den lagres. Står noe av det som ble funnet, fortsatt der, lagres ikke kopien,
        og rapporten nevner filen. Også denne siste lesingen kan overse noe.
      </p>

      <h3>2. Alt skjer på maskinen din</h3>
      <p>
        Nivra har ingen nettverksklient. Programmet sender ingen data, henter ingen oppdateringer og har ingen sporing
        eller bruksstatistikk. Språkmodellen følger med programmet og snakker med det over en lokal kanal, ikke over en
        nettverksport. Vinduet er låst mot å hente eller sende noe over nettet, og hver versjon kontrolleres for
        nettverkskode. Du kan selv kontrollere dette med nettverket slått av eller med en brannmur.
      </p>
      <p>Dette kan ikke beskytte mot:</p>
      <ul>
        <li>endrede eller forfalskede kopier av programmet (bruk bare kopier du har fått fra utgiveren),</li>
        <li>skadevare eller fjernstyring på maskinen,</li>
        <li>lagringstjenester som synkroniserer mapper,</li>
        <li>funksjoner i operativsystemet som programmet ikke rår over.</li>
      </ul>

      <h3>3. Ingen garanti for resultatet</h3>
      <p>
        Det er ingen garanti for at alle personopplysninger blir funnet eller fjernet. Programmet kan overse direkte
        identifiserende opplysninger, opplysninger i bilder, skannede sider, håndskrift, tabeller, kommentarer,
        metadata, vedlegg og innebygde filer, og opplysninger som bare identifiserer noen sammen med andre. Det kan
        også fjerne for mye. Like dokumenter kan gi ulike resultater.
      </p>
      <p>
        At ingenting blir funnet, betyr ikke at dokumentet er fritt for personopplysninger. Risikovurderingen er et
        automatisk anslag og ikke noe grunnlag for å dele, publisere eller utlevere.
      </p>

      <h3>4. Ditt ansvar</h3>
      <ul>
        <li>Hvert dokument må kontrolleres manuelt før det deles eller brukes videre.</li>
        <li>
          Du eller virksomheten din er behandlingsansvarlig etter personvernforordningen og personopplysningsloven.
        </li>
        <li>Dokumenter med merkelapper eller koder er som hovedregel pseudonymisert, ikke anonymisert.</li>
        <li>Du trenger et rettslig grunnlag for behandlingen.</li>
        <li>
          Den automatiske skanningen er et hjelpemiddel, ikke en kontroll, og skal ikke være den eneste kontrollen der
          feil kan få alvorlige følger.
        </li>
        <li>Dine egne merkinger og valg er ditt ansvar.</li>
      </ul>

      <h3>5. Dine filer</h3>
      <p>
        Originalene blir bare lest. De blir aldri endret, flyttet eller slettet. Programmet skriver bare i en ny mappe
        det lager ved siden av originalene; finnes navnet fra før, lages en nummerert mappe, så ingenting blir
        overskrevet. Før du åpner en mappe, bekrefter du at du har en egen kopi av den.
      </p>
      <p>
        Som en ekstra sikring kopieres de valgte filene til en kryptert sikkerhetskopi i programmets egen mappe før
        skanningen. Dette kan slås av før skanningen og i innstillingene. Sikkerhetskopien inneholder originalene med
        alle personopplysninger, kan bare åpnes på denne maskinen og blir liggende til du sletter den under
        «Sikkerhetskopier». Sikkerhetskopier eldre enn 30 dager blir du minnet om.
      </p>
      <p>
        De rensede kopiene er laget for å mangle opplysninger, så ta vare på originalene. Du er ansvarlig for å
        oppbevare og slette originaler, kopier og sikkerhetskopier på riktig måte.
      </p>

      <h3>6. Ikke juridisk rådgivning</h3>
      <p>
        Ingenting i programmet, i rapportene eller i denne teksten er juridisk rådgivning. Er du i tvil, spør
        personvernombudet, Datatilsynet eller en advokat.
      </p>

      <h3>7. Ansvarsbegrensning</h3>
      <p>
        Nivra leveres uten garantier av noe slag. Så langt loven tillater det, er utgiveren ikke ansvarlig for direkte
        eller indirekte tap, heller ikke tap som følger av opplysninger som ikke ble fjernet, av at for mye ble
        fjernet, av avvik, bøter eller krav fra andre, eller av tapt fortjeneste eller tapte data.
      </p>

      <h3>8. Endringer og lovvalg</h3>
      <p>
        Vilkårene kan endres i nye versjoner av Nivra, og må da godtas på nytt. Norsk rett gjelder.
      </p>

      <p className="vilkår-versjon">Versjon {VILKÅR_VERSJON} · Nivra, lokal rensing av norske personopplysninger</p>
    </div>
  );
}
