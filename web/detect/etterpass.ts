// Post passes that remove what only the context shows to be no personal data: the
// classified-ads site read as a first name, a car model read as a name, and a special-category
// word that stands as a heading rather than being said of anyone.
import type { Funn } from './kategorier';
import { erSærligOrd } from './saerlige';
import { entitetsnøkkel, lagFunn } from './overlapp';
import { GÅRDSNUMMER } from './adresse';
import { erEtternavn, erFornavn, erIkkeNavnOrd, erIStedslista, erOrdform, erStedsnavn } from './navn';
import { etterStart, fritest, medNye } from './spenn';
import { treff } from './monster';
import { ankret, løpFør } from './ankermonster';
import { utenOmIngen } from './helse';
import { erEngelskFalskPerson } from './engelsk';
import { cellePå, lagCelleindeks, type Celleblokk } from './kolonner';
import { lesCsv } from './tabeller';
import { erNavngittTing } from './navngitteting';

// "lagt ut på Finn", "solgt via Finn.": a listing verb, then up to 30 characters and "på" or "via".
const OPPFØRINGSVERB =
  /(?<![\p{L}])(?:lagt ut|ligger ute|ligger|annonsen|annonser|annonsert|annonse|solgt|selger|selges|selge|kjøpt|funnet|fant|søket|søk|sjekk)(?![\p{L}])[^\n]{0,30}?(?<![\p{L}])(?:på|via)[ \u00a0]+$/iu;
const FINN_SIDE = /^(?:\.no(?![\p{L}])|[ \u00a0-]?annonse)/iu;
const BILMERKER =
  'Renault Peugeot Citroën Citroen Toyota Nissan Hyundai Kia Volkswagen VW Skoda Škoda Seat Cupra Ford Opel Volvo BMW Audi Mercedes Mercedes-Benz Tesla Mazda Honda Fiat Suzuki Subaru Mitsubishi Dacia MG BYD Polestar Jaguar Porsche Lexus Jeep Chevrolet Smart Mini';
const BILMERKE = new RegExp(`(?<![\\p{L}])(?:${BILMERKER.split(' ').join('|')})(?![\\p{L}])[^\\n]{0,20}$`, 'u');
const OVERSKRIFT_FØR = /^[ \t]*(?:[-*•#>–—]+[ \t]*|\d+(?:\.\d+)*[.)]?[ \t]+)*$/u;
const OVERSKRIFT_ETTER = /^[ \t:*]*$/u;
// A title or a subject: bullets and labels before the word, a dash and names, a case number
// or a few capitalised words after it ("Emne: Diabetes – Kari Hansen", "Tittel: Rus, sak 12").
const TITTELLAPP = '(?:emne|subject|tittel|title|sak(?:[ ]+[\\p{L}\\d/-]*\\d[\\p{L}\\d/-]*)?|re|sv|vs|fw|fwd|aw|vedr\\.?)[ \\t]*:[ \\t]*';
const TITTEL_FØR = new RegExp(`^[ \\t]*(?:[-*•#>–—]+[ \\t]*)*(?:${TITTELLAPP})+$`, 'iu');
const CELLE_FØR = new RegExp(`^[ \\t"]*(?:[-*•#>–—]+[ \\t]*)*(?:${TITTELLAPP})*$`, 'iu');
const TITTEL_ETTER =
  /^(?:[ \t"]*|[ \t]*[-–—][ \t]*(?:[\p{Lu}\d][\p{L}\d/.-]*[ \t]*){1,5}|,[ \t]*(?:sak|saksnr|saksnummer)[ \t.:]*[\p{L}\d/-]*\d[\p{L}\d/-]*[ \t]*|[ \t]+til[ \t]+\p{L}+(?:[ \t]+\p{L}+)?[ \t]*|(?:[ \t]+\p{Lu}[\p{L}-]*){1,4}[ \t]*)\r?$/u;
const TITTELKOLONNE = /^(?:tittel|sakstittel|dokumenttittel|dokumentets tittel|emne|innhold|beskrivelse)$/u;
const SKILLE = /[;\t|]/u;
const utenAnførsel = (t: string): string => t.trim().replace(/^"(.*)"$/su, '$1').trim();

/** A special-category word that heads a line, a title, a column or a short list: about nobody. */
function erOverskriftsord(f: Funn, tekst: string): boolean {
  const [før, etter] = linjeRundt(tekst, f.start, f.end);
  if (OVERSKRIFT_FØR.test(før) && OVERSKRIFT_ETTER.test(etter)) return true;
  const skille = SKILLE.exec(før + etter)?.[0];
  const linjestart = f.start - før.length;
  const førsteLinje = linjestart === 0;
  if (!skille) {
    if (TITTEL_FØR.test(før) && TITTEL_ETTER.test(etter)) return true;
  } else {
    // A cell of a split line: a title only in a column the first line names as the title's.
    const celler = før.split(skille);
    const cellFør = celler[celler.length - 1];
    const cellEtter = etter.split(skille)[0];
    if (!førsteLinje && CELLE_FØR.test(cellFør) && TITTEL_ETTER.test(cellEtter)) {
      const hode = tekst.slice(0, tekst.indexOf('\n') < 0 ? tekst.length : tekst.indexOf('\n')).split(skille)[celler.length - 1];
      if (hode !== undefined && TITTELKOLONNE.test(utenAnførsel(hode).toLowerCase())) return true;
    }
  }
  // A whole cell of the first line, which names the columns.
  if (førsteLinje) {
    const celleFør = før.split(/[,;\t|]/u).pop() ?? '';
    const celleEtter = etter.split(/[,;\t|]/u)[0] ?? '';
    if (/^[ \t"]*$/u.test(celleFør) && /^[ \t"]*\r?$/u.test(celleEtter)) return true;
  }
  // An item of a short list under a "# " heading: "Diabetes, Astma, Kreft".
  const forrigeSlutt = linjestart - 1;
  if (forrigeSlutt > 0) {
    const forrige = tekst.slice(tekst.lastIndexOf('\n', forrigeSlutt - 1) + 1, forrigeSlutt);
    const linje = før + f.text + etter;
    if (/^#[ ]/u.test(forrige) && !/[.:][ \t]*\r?$/u.test(linje) && !linje.includes(':')) {
      const deler = linje.split(/[,;]/u).map((d) => d.trim()).filter(Boolean);
      const kort = deler.every((d) => /^\p{Lu}/u.test(d) && d.split(/\s+/u).length <= 4);
      if (kort && deler.includes(f.text.trim())) return true;
    }
  }
  return false;
}

function linjeRundt(tekst: string, start: number, end: number): [string, string] {
  const a = tekst.lastIndexOf('\n', start - 1) + 1;
  let b = tekst.indexOf('\n', end);
  if (b < 0) b = tekst.length;
  return [tekst.slice(a, start), tekst.slice(end, b)];
}

/** A person that is the site "Finn", a car model, a named thing (a trust, ship, club or work), English words, or a health word used as a heading: removed. */
export function erFalskPerson(f: Funn, tekst: string): boolean {
  if (f.type === 'person') {
    if (erNavngittTing(f, tekst)) return true;
    const ord = f.text.trim();
    const etter = tekst.slice(f.end, f.end + 12);
    if (/^finn$/iu.test(ord)) {
      if (FINN_SIDE.test(etter)) return true;
      const før = tekst.slice(Math.max(0, f.start - 40), f.start);
      if (OPPFØRINGSVERB.test(før) && /^(?:[ \u00a0]*[.,;:!?)]|[ \u00a0]*$|[ \u00a0]*\n)/u.test(etter)) return true;
    }
    if (/^(?:zoe|leon)$/iu.test(ord) && BILMERKE.test(tekst.slice(Math.max(0, f.start - 40), f.start))) return true;
    // English words in English text: a sentence's first word, a form label.
    return erEngelskFalskPerson(tekst, f.start, f.end, f.text, true);
  }
  if (f.type === 'health' && erSærligOrd(f.text)) return erOverskriftsord(f, tekst);
  return false;
}

/**
 * Removes the findings `erFalskPerson` names, and the special-category phrases that are said
 * of nobody (no person in their sentence, paragraph or row, now that every name is found).
 */
export function falskePersoner(
  funn: Funn[],
  tekst: string,
  rader: readonly (readonly { start: number; end: number }[])[] = [],
): Funn[] {
  const ut = utenOmIngen(
    funn.filter((f) => !erFalskPerson(f, tekst)),
    tekst,
    rader,
  );
  return ut.length === funn.length ? funn : ut;
}

// ---- Roles and relations ----------------------------------------------------------------------

const YRKESVERB =
  'jobber|jobbet|jobbe|arbeider|arbeidet|arbeide|ansatt|ansettes|tilsatt|virker|vikarierer|vikariat|begynte|begynner|startet|starter|utdannet|utdanner seg|engasjert|innleid|jobbar|jobba|arbeidar';
const YRKESFORLEDD =
  '(?:(?:daglig|assisterende|konstituert|fungerende|ledende|nærmeste|seksjons|avdelings)[ \\u00a0])?';
// Searched near their first words (ankermonster.ts): each verb begins with one of these.
const SOM_YRKE = ankret(
  new RegExp(
    `(?<![\\p{L}])(?:${YRKESVERB})[ \\u00a0]+som[ \\u00a0]+(${YRKESFORLEDD}\\p{Ll}[\\p{Ll}-]{2,40})(?![\\p{L}])`,
    'giu',
  ),
  /jobb|arbeid|ansatt|ansettes|tilsatt|virker|vikari|begyn|start|utdann|engasjert|innleid/iu,
  0,
);
const STILLING =
  /(?<![\p{L}])(?:Stilling|Stillingstittel|Yrke|Tittel|Stilling\/tittel)[ \t]*[:=][ \t]*([^\n,.;]{3,41}?)[ \t]*(?=$|[\n,.;])/gmu;
const YRKESHALE =
  'pleier|lærer|lege|sjåfør|arbeider|rådgiver|konsulent|ingeniør|terapeut|pedagog|fullmektig|sekretær|assistent|operatør|tekniker|snekker|elektriker|betjent|advokat|dommer|psykolog|psykiater|journalist|økonom|revisor|frisør|kokk|servitør|vekter|mekaniker|rørlegger|baker|fisker|bonde|prest|jordmor|tannlege|veterinær|farmasøyt|apotektekniker|bibliotekar|arkitekt|programmerer|utvikler|designer|selger|kasserer|renholder|vaktmester|sjef|direktør|saksbehandler|politibetjent|politimann|politikvinne|brannmann|soldat|offiser|pilot|student|lærling';
const ER_YRKE = new RegExp(
  `(?<![\\p{L}])(?:er|var|blir|ble|vart|vert)[ \\u00a0]+(?:(?:utdannet|utdanna)[ \\u00a0]+)?(?:(?:en|ei|ein|eit)[ \\u00a0]+)?(\\p{Ll}*(?:${YRKESHALE})(?:en|er|ene|ar|ane)?)(?![\\p{L}])`,
  'gu',
);
const EIENDOMSORD = 'hans|hennes|hennar|deres|dykkar|min|mi|mitt|mine|sin|si|sitt|sine|vår|våre|din|dine';
const FAMILIEORD =
  'mor|moren|mora|mamma|mammaen|far|faren|pappa|pappaen|foreldre|foreldrene|sønn|sønnen|datter|datteren|dattera|barn|barnet|barna|bror|broren|søster|søsteren|søstera|kone|konen|kona|ektemann|ektemannen|ektefelle|ektefellen|samboer|samboeren|kjæreste|kjæresten|verge|vergen|svigermor|svigerfar|svoger|svigerinne|bestemor|bestefar|besteforeldre|onkel|onkelen|tante|tanten|fetter|kusine|nevø|niese|stefar|stemor|fostermor|fosterfar|fosterforeldre|fosterbarn|halvbror|halvsøster|eksmann|ekskone';
const RELASJON = ankret(
  new RegExp(
    `(?<![\\p{L}])(?:(?:gift|forlovet|samboer|skilt|separert)[ \\u00a0]+(?:med|fra|frå)|(?:${EIENDOMSORD})[ \\u00a0]+(?:${FAMILIEORD})|(?:ektefellen?|samboeren|vergen?|enkemann|enke|nærmeste leder|nærmeste pårørende|pårørende))(?![\\p{L}])`,
    'giu',
  ),
  new RegExp(`gift|forlovet|samboer|skilt|separert|${EIENDOMSORD}|ektefelle|verge|enke|nærmeste|pårørende`, 'iu'),
  0,
);
const ordFør = løpFør('-');
// Searched near the blank before "til" or the possessive (the family words are too many to be a
// cheap anchor): before it stand blanks and the family word.
const FAMILIE_TIL = ankret(
  new RegExp(`(?<![\\p{L}])(${FAMILIEORD})(?=[ \\u00a0]+(?:til|${EIENDOMSORD})[ \\u00a0]+\\p{Lu})`, 'giu'),
  new RegExp(`[ \\u00a0](?:til|${EIENDOMSORD})[ \\u00a0]`, 'iu'),
  (tekst, q) => {
    let p = q;
    while (p > 0 && (tekst[p - 1] === ' ' || tekst[p - 1] === '\u00a0')) p--;
    return ordFør(tekst, p);
  },
);

// "er vanlege", "er moglege": Nynorsk adjectives end like "lege"; "det er arbeider på vegen" is
// road works. Only these compounds of the two are occupations.
const LEGE_OG_ARBEIDER =
  /^(?:lege|legen|legar|legane|leger|legene|(?:tann|fast|over|kommune|turnus|sjukehus|sykehus|bedrifts|skole|spesialist|assistent|lis|vakt|barne|hus|fastlegen)lege(?:n|r|ne)?|(?:fag|helsefag|miljø|sosial|bygnings|anleggs|lager|skogs|gårds|fabrikk|hjelpe|jern|metall|ufag)arbeider(?:en|e|ne)?)$/u;

/** Occupations and relations said of someone; a label or the whole text alone is none. */
export function roller(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (
    !/som|stilling|yrke|tittel|er |var |ble |blir |gift|forlovet|samboer|skilt|separert|ektefelle|verge|pårørende|enke|leder|mor|far|sønn|datter|bror|søster|kone|mann|barn/iu.test(
      tekst,
    )
  )
    return funn;
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  const hel = tekst.trim();
  const legg = (type: 'yrke' | 'relasjon', a: number, b: number): void => {
    if (b <= a || !fri(a, b) || nye.some((f) => f.start < b && a < f.end)) return;
    const verdi = tekst.slice(a, b);
    if (verdi.trim() === hel || /^[ \t]*[:|]/u.test(tekst.slice(b, b + 4))) return;
    nye.push(lagFunn({ type, text: verdi, start: a, end: b, confidence: 0.8, source: 'regel' }, fileId));
  };
  const gruppe = (re: RegExp, type: 'yrke' | 'relasjon', hele = false): void => {
    re.lastIndex = 0;
    for (const m of treff(re, tekst)) {
      if (hele) legg(type, m.index, m.index + m[0].length);
      else {
        if (re === ER_YRKE && /(?:lege|arbeider)(?:n|r|ne|en|e)?$/u.test(m[1]) && !LEGE_OG_ARBEIDER.test(m[1]))
          continue;
        const a = m.index + m[0].length - m[1].length;
        legg(type, a, a + m[1].length);
      }
    }
  };
  gruppe(STILLING, 'yrke');
  gruppe(SOM_YRKE, 'yrke');
  gruppe(ER_YRKE, 'yrke');
  gruppe(RELASJON, 'relasjon', true);
  gruppe(FAMILIE_TIL, 'relasjon');
  return nye.length ? medNye(funn, nye) : funn;
}

// ---- Offices and care services ------------------------------------------------------------------

const STEDSORD = '\\p{Lu}[\\p{Ll}-]+(?:[ \\u00a0](?:og|i)[ \\u00a0]\\p{Lu}[\\p{Ll}-]+)*';
// Both searched near the office's or the care word's name (ankermonster.ts), each try in the form
// JavaScriptCore compiles (with a look-behind it interprets them).
const KONTORER = ankret(
  new RegExp(
    `(?<![\\p{L}])(?:NAV|Nav|Statsforvalteren[ \\u00a0]i|Fylkesmannen[ \\u00a0]i|Fastlegehuset|Legekontoret|Legesenteret|Helsestasjonen|Tannlegesenteret|Barnevernet|Barneverntjenesten|Skatteetaten|Politiet[ \\u00a0]i)[ \\u00a0]+(${STEDSORD})`,
    'gu',
  ),
  /NAV|Nav|Statsforvalteren|Fylkesmannen|Fastlegehuset|Legekontoret|Legesenteret|Helsestasjonen|Tannlegesenteret|Barnevern|Skatteetaten|Politiet/u,
  0,
);
const OMSORGSORD =
  '(?:heimetenesta|heimetenesten|heimesjukepleia|heimesjukepleien|heimesjukepleie|hjemmetjenesten|hjemmetjenester|hjemmesykepleien|hjemmesykepleie|omsorgssenter|omsorgssenteret|sjukeheim|sjukeheimen|sykehjem|sykehjemmet|helsestasjon|helsestasjonen)';
// Case-sensitive for the place after the word: only the care word's first letter may be either case.
const OMSORGSORD_STOR = OMSORGSORD.replace(/(?<=[(|])(\p{Ll})/gu, (c) => `[${c.toUpperCase()}${c}]`);
// A care word stands first, or after one word and a blank.
const OMSORG = ankret(
  new RegExp(
    `(?<![\\p{L}])(?:(?:${OMSORGSORD_STOR})(?:[ \\u00a0]+(?:i[ \\u00a0]+|på[ \\u00a0]+)?\\p{Lu}[\\p{Ll}-]+(?:[ \\u00a0]\\p{Lu}[\\p{Ll}-]+)?)|\\p{Lu}[\\p{Ll}-]+[ \\u00a0](?:${OMSORGSORD_STOR}))`,
    'gu',
  ),
  new RegExp(OMSORGSORD_STOR, 'u'),
  // From the start of the word the care word stands in (a place never earlier than a later
  // care word's), then over one blank and the word before it.
  (tekst, q) => {
    const r = ordFør(tekst, q);
    return r > 0 && (tekst[r - 1] === ' ' || tekst[r - 1] === '\u00a0') ? ordFør(tekst, r - 1) : r;
  },
);
const OMSORG_I_TEKST = new RegExp(`(?<![\\p{L}])${OMSORGSORD}(?![\\p{L}])`, 'iu');

/**
 * Offices and care services named with their place ("NAV Lillehammer", "Statsforvalteren i
 * Oslo og Viken", "Fastlegehuset Sentrum", "Hjemmetjenesten Nord") are workplaces: a person
 * found over one becomes `virksomhet`, and a free one is added.
 */
export function virksomheter(funn: Funn[], tekst: string, fileId: string): Funn[] {
  const harKontor =
    /NAV|Nav |Statsforvalteren|Fylkesmannen|Fastlegehuset|Lege|Helsestasjon|Tannlege|Barnevern|Skatteetaten|Politiet/u.test(
      tekst,
    );
  const harOmsorg = OMSORG_I_TEKST.test(tekst);
  if (!harKontor && !harOmsorg) return funn;
  let endret = false;
  let ut = funn.map((f) => {
    if (f.type !== 'person' || !OMSORG_I_TEKST.test(f.text)) return f;
    endret = true;
    const { helhet: _helhet, ...resten } = f;
    return { ...resten, type: 'virksomhet' as const, entityKey: entitetsnøkkel('virksomhet', f.text) };
  });
  const nye: Funn[] = [];
  for (const re of [KONTORER, OMSORG]) {
    re.lastIndex = 0;
    let m: RegExpExecArray | null;
    while ((m = re.exec(tekst)) !== null) {
      const a = m.index;
      let b = a + m[0].length;
      // "Statsforvalteren i Oslo og Viken og Fastlegehuset": the place ends before the next office.
      const neste =
        /[ \u00a0]og[ \u00a0](?:NAV|Statsforvalteren|Fastlegehuset|Legekontoret|Legesenteret|Helsestasjonen)/u.exec(
          tekst.slice(a, b),
        );
      if (neste) {
        b = a + neste.index;
        re.lastIndex = b + 4;
      }
      const over = ut.filter((f) => f.start < b && a < f.end);
      // Persons inside the office's name ("Lillehammer" taken for a name) give way to the office.
      if (over.some((f) => f.type !== 'person' && f.type !== 'address' && f.type !== 'virksomhet')) continue;
      if (over.some((f) => f.type === 'virksomhet')) continue;
      if (over.some((f) => f.start < a || f.end > b)) continue;
      if (over.length) {
        ut = ut.filter((f) => !over.includes(f));
        endret = true;
      }
      if (nye.some((f) => f.start < b && a < f.end)) continue;
      while (b > a && /[\s,.]/u.test(tekst[b - 1])) b--;
      nye.push(
        lagFunn(
          { type: 'virksomhet', text: tekst.slice(a, b), start: a, end: b, confidence: 0.83, source: 'regel' },
          fileId,
        ),
      );
    }
  }
  if (!endret && nye.length === 0) return funn;
  return etterStart([...ut, ...nye]);
}

// ---- Streets glued to names, name suffixes and nicknames ----------------------------------------

const GATEHALE =
  /[ \u00a0\n](\p{Lu}[\p{Ll}-]*(?:veien|vegen|vei|veg|gata|gaten|gate|stien|allé|alleen|plassen|torget|svingen|kroken|løkka|stredet|tunet|ringen))$/u;
const HUSNUMMER = /^[ \u00a0](\d{1,4}[A-Za-z]?)(?![\p{L}\p{N}])/u;
// ", jr.", " d.y.", and an initial joined to a second surname: "Kari A.-Hansen".
const SUFFIKS = /^(?:,?[ \u00a0](?:jr|junior|sr|senior|d\.y|d\.e)\.?)(?![\p{L}])/iu;
const INITIAL_OG_NAVN = /^[ \u00a0]\p{Lu}\.-\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?(?![\p{L}])/u;
const KALLENAVN =
  /(?<![\p{L}])(\p{Lu}\p{Ll}+)[ \u00a0]([«"“(])(\p{Lu}\p{Ll}+)([»"”)])[ \u00a0](\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?)(?![\p{L}])/gu;
const PAR: Record<string, string> = { '«': '»', '"': '"', '“': '”', '(': ')' };

/**
 * A street taken into a name ("Kari Hansen Storgata 5") is split off as an address; a name
 * suffix ("jr.", "senior") joins its name; a nickname between first name and surname
 * ("Jon «Pelle» Hansen") makes one person, and the nickname with the surname elsewhere is
 * the same person.
 */
export function navnetillegg(funn: Funn[], tekst: string, fileId: string): Funn[] {
  let ut = funn;
  let endret = false;
  const nye: Funn[] = [];
  ut = ut.map((f) => {
    if (f.type !== 'person') return f;
    const g = GATEHALE.exec(f.text);
    if (g) {
      const nr = HUSNUMMER.exec(tekst.slice(f.end, f.end + 8));
      const navnSlutt = f.end - g[0].length;
      if (nr && navnSlutt - f.start >= 2) {
        const a = f.end - g[1].length;
        const b = f.end + nr[0].length;
        endret = true;
        if (!funn.some((x) => x.type === 'address' && x.start <= a && b <= x.end))
          nye.push(
            lagFunn(
              { type: 'address', text: tekst.slice(a, b), start: a, end: b, confidence: 0.85, source: 'regel' },
              fileId,
            ),
          );
        const { helhet: _helhet, ...resten } = f;
        const text = tekst.slice(f.start, navnSlutt);
        return { ...resten, id: `${f.id}-gate`, text, end: navnSlutt, entityKey: entitetsnøkkel('person', text) };
      }
    }
    const s = SUFFIKS.exec(tekst.slice(f.end, f.end + 12)) ?? INITIAL_OG_NAVN.exec(tekst.slice(f.end, f.end + 40));
    if (s && !funn.some((x) => x !== f && x.start < f.end + s[0].length && f.end < x.end)) {
      endret = true;
      const end = f.end + s[0].length;
      const text = tekst.slice(f.start, end);
      return { ...f, text, end, entityKey: entitetsnøkkel('person', text.replace(',', '')) };
    }
    return f;
  });
  if (/[«"“(]/u.test(tekst)) {
    KALLENAVN.lastIndex = 0;
    for (const m of tekst.matchAll(KALLENAVN)) {
      if (PAR[m[2]] !== m[4]) continue;
      const [a, b] = [m.index, m.index + m[0].length];
      const inni = ut.filter((f) => f.start < b && a < f.end);
      if (inni.some((f) => f.type !== 'person' || f.start < a || f.end > b)) continue;
      const [, fornavn, , kallenavn, , etternavn] = m;
      const nøkkel = entitetsnøkkel('person', `${fornavn} ${etternavn}`);
      const alias = entitetsnøkkel('person', `${kallenavn} ${etternavn}`);
      ut = ut
        .filter((f) => !inni.includes(f))
        .map((f) =>
          f.type === 'person' && f.entityKey === alias ? { ...f, entityKey: nøkkel, fastNøkkel: true as const } : f,
        );
      const hel = lagFunn({ type: 'person', text: m[0], start: a, end: b, confidence: 0.85, source: 'regel' }, fileId);
      nye.push({ ...hel, id: `${hel.id}-tilnavn`, entityKey: nøkkel, fastNøkkel: true });
      endret = true;
    }
  }
  // "Per Hansen (kalt Pelle)", "Per Hansen, som blir kalt «Pelle»,": the nickname is the person too.
  if (/kall|kalt/iu.test(tekst)) {
    for (const p of ut.filter((f) => f.type === 'person')) {
      const m = KALLES.exec(tekst.slice(p.end, p.end + 60));
      if (!m || (m[1] && PAR[m[1]] !== m[3]) || (!m[1] && m[3])) continue;
      const navn = m[2];
      if (erOrdform(navn) && !erFornavn(navn)) continue;
      const a = p.end + m[0].length - navn.length - m[3].length;
      const b = a + navn.length;
      const over = [...ut, ...nye].filter((f) => f.start < b && a < f.end);
      if (over.some((f) => f.type !== 'person' || f.start !== a || f.end !== b)) continue;
      ut = ut.filter((f) => !over.includes(f));
      const kalt = lagFunn({ type: 'person', text: navn, start: a, end: b, confidence: 0.8, source: 'regel' }, fileId);
      nye.push({ ...kalt, id: `${kalt.id}-kalles`, entityKey: p.entityKey, fastNøkkel: true });
      endret = true;
    }
  }
  return endret ? etterStart([...ut, ...nye]) : funn;
}

const KALLES =
  /^(?:[ \u00a0]\(|,[ \u00a0])(?:som[ \u00a0])?(?:også[ \u00a0])?(?:kalles|kalt|kalla|blir[ \u00a0]kalt|vert[ \u00a0]kalla)[ \u00a0]+([«"“]?)(\p{Lu}\p{Ll}+)([»"”]?)(?=[ ,.;:)!?])/u;

// ---- Farm and holding numbers near a person -------------------------------------------------------

const PLANORD = /(?:reguleringsplan|planområde|planforslag|detaljplan|områdeplan)\p{L}*[ \u00a0]+for[ \u00a0]*$/iu;
const EIERORD =
  /(?<![\p{L}])(?:sin|sitt|hans|hennes|hennar|eier|eiere|eigar|eigarar|eiendommen min|eigedomen min)(?![\p{L}])/iu;
const SETNINGSBRUDD = /[.!?](?:[ \t]+\p{Lu}|[ \t]*\n)|\n[ \t]*\n/u;

// ---- Sole proprietorships -------------------------------------------------------------------------

// The form in a cell of its own: "ENK", "Enk", "enk" or the word written out ("Enkeltpersonforetak").
const ENK_ORD = /(?<![\p{L}])(?:ENK|Enk|enk|[Ee]nkeltpersonforetak(?:et)?|[Ee]nkeltmannsforetak(?:et)?)(?![\p{L}])/u;
const ANNEN_FORM = /(?<![\p{L}])(?:AS|ASA|SA|ANS|DA|[Kk]ommune|[Ff]ylkeskommune|[Ee]tat)(?![\p{L}])/u;

/**
 * The organisation number of a sole proprietorship is its owner's: in a table row (the
 * sheet's row, the reader's row or the delimited record) that names the form and no other,
 * an organisation number is an identity number. A number on the same line as the form is the
 * rule detector's; this pass reads the rows whose cells are blocks or fields of their own.
 */
export function enkeltpersonforetak(
  funn: Funn[],
  tekst: string,
  blokker: readonly Celleblokk[],
  rader: readonly (readonly { start: number; end: number }[])[],
): Funn[] {
  if (!funn.some((f) => f.type === 'orgnr') || !/enk(?:elt(?:person|manns)foretak)?(?![\p{L}])/iu.test(tekst)) return funn;
  const indeks = lagCelleindeks(tekst, blokker);
  // The sheet's rows, made once: sheet and row number to the texts of the row's cells.
  let arkrader: Map<string, string[]> | undefined;
  const radnøkkel = (c: unknown): string | undefined => {
    const sted = c as { ark?: unknown; rad?: unknown } | undefined;
    return sted && sted.rad !== undefined ? `${String(sted.ark)}\u0000${String(sted.rad)}` : undefined;
  };
  const radAv = (a: number, b: number): string | undefined => {
    const celle = indeks && cellePå(indeks, a);
    const n = celle && radnøkkel(celle.celle);
    if (indeks && n !== undefined) {
      if (!arkrader) {
        arkrader = new Map();
        for (const x of indeks.celler) {
          const k = radnøkkel(x.celle);
          if (k === undefined) continue;
          const liste = arkrader.get(k) ?? [];
          liste.push(tekst.slice(x.start, x.end));
          arkrader.set(k, liste);
        }
      }
      return arkrader.get(n)?.join(' | ');
    }
    const r = rader.find((r) => r.some((x) => x.start <= a && b <= x.end));
    if (r) return r.map((x) => tekst.slice(x.start, x.end)).join(' | ');
    if (indeks) return undefined;
    const p = lesCsv(tekst)?.poster.find((p) => p.felt.some(([x, y]) => x <= a && b <= y));
    return p && p.felt.map(([x, y]) => tekst.slice(x, y)).join(' | ');
  };
  let endret = false;
  const ut = funn.map((f) => {
    if (f.type !== 'orgnr') return f;
    const rad = radAv(f.start, f.end);
    if (!rad || /\n/u.test(rad) || !ENK_ORD.test(rad) || ANNEN_FORM.test(rad)) return f;
    endret = true;
    return { ...f, type: 'idnr' as const, entityKey: entitetsnøkkel('idnr', f.text) };
  });
  return endret ? ut : funn;
}

/** Farm and holding numbers within 80 characters of a person or an address in the same sentence. */
export function gårdsnumre(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!/g\.?[ ]?nr|gårdsn/iu.test(tekst)) return funn;
  const ankre = funn.filter((f) => f.type === 'person' || f.type === 'address');
  if (ankre.length === 0) return funn;
  const fri = fritest(tekst.length, funn);
  const nye: Funn[] = [];
  GÅRDSNUMMER.lastIndex = 0;
  for (const m of tekst.matchAll(GÅRDSNUMMER)) {
    const [a, b] = [m.index, m.index + m[0].length];
    if (!fri(a, b)) continue;
    const nær = ankre.some((f) => {
      if (f.end <= a) {
        if (a - f.end > 80) return false;
        const mellom = tekst.slice(f.end, a);
        if (SETNINGSBRUDD.test(mellom)) return false;
        return f.type !== 'person' || !PLANORD.test(mellom) || EIERORD.test(mellom);
      }
      if (f.start >= b) return f.start - b <= 80 && !SETNINGSBRUDD.test(tekst.slice(b, f.start));
      return false;
    });
    if (nær)
      nye.push(lagFunn({ type: 'address', text: m[0], start: a, end: b, confidence: 0.8, source: 'regel' }, fileId));
  }
  return nye.length ? medNye(funn, nye) : funn;
}

// ---- Medicines with a dose -------------------------------------------------------------------------

const MEDISIN = new RegExp(
  '(?<![\\p{L}\\p{N}])(\\p{Lu}\\p{Ll}{3,}(?:-\\p{Lu}?\\p{Ll}+)?)(?:[ \\u00a0](?:depot|retard|mite|forte|comp|sc|iv))?' +
    '[ \\u00a0]+(?:\\d+(?:[.,]\\d+)?(?:\\/\\d+(?:[.,]\\d+)?)?[ \\u00a0]?(?:mg|mcg|µg|mikrog|ml|ie|dr|dråper|tbl|tabl|tablett|tabletter|pose|poser|kapsel|kapsler|puff|plaster)(?![\\p{L}])|(\\d{1,2}\\/\\d{1,2})(?![\\p{N}])|ved[ \\u00a0]behov(?![\\p{L}]))',
  'gu',
);

/** A compound of two lexicon words ("Blodtrykk"): a word of the language, no medicine's name. */
function erSammensattOrd(ord: string): boolean {
  const l = ord.toLowerCase();
  if (l.length < 8) return false;
  for (let i = 3; i <= l.length - 4; i++) {
    const [hode, hale] = [l.slice(0, i), l.slice(i)];
    if (!erOrdform(hale)) continue;
    if (erOrdform(hode) || (hode.length >= 4 && /[se]$/u.test(hode) && erOrdform(hode.slice(0, -1)))) return true;
  }
  return false;
}

/** Medicine names with a dose ("Metformin 500 mg", "Paracet ved behov") where a person is named. */
export function legemidler(funn: Funn[], tekst: string, fileId: string): Funn[] {
  if (!funn.some((f) => f.type === 'person') || !/\d|behov/u.test(tekst)) return funn;
  const nye: Funn[] = [];
  let endret = false;
  let ut = funn;
  MEDISIN.lastIndex = 0;
  for (const m of tekst.matchAll(MEDISIN)) {
    const ord = m[1];
    if (m[2]) {
      const [d, mnd] = m[2].split('/').map(Number);
      if (d >= 1 && d <= 31 && mnd >= 1 && mnd <= 12) continue;
    }
    if (
      erOrdform(ord) ||
      erFornavn(ord) ||
      erEtternavn(ord) ||
      erIkkeNavnOrd(ord) ||
      erStedsnavn(ord) ||
      erIStedslista(ord) ||
      erSammensattOrd(ord)
    )
      continue;
    const [a, b] = [m.index, m.index + ord.length];
    const over = ut.filter((f) => f.start < b && a < f.end);
    const samme = over.find((f) => f.type === 'health' && f.start === a && f.text !== ord);
    if (samme) {
      ut = ut.map((f) => (f === samme ? { ...f, skrivemåter: [...(f.skrivemåter ?? []), ord] } : f));
      endret = true;
      continue;
    }
    if (over.length || nye.some((f) => f.start < b && a < f.end)) continue;
    nye.push(lagFunn({ type: 'health', text: ord, start: a, end: b, confidence: 0.75, source: 'regel' }, fileId));
  }
  if (nye.length === 0 && !endret) return funn;
  return etterStart([...ut, ...nye]);
}
