// The vocabulary of special categories of personal data: health, trade-union membership,
// religion, origin, political opinion, sexual orientation and criminal matters. Hand-made
// from Norwegian usage (see README, "Sources of the word lists"); each entry is a pattern
// source without flags, matched as a whole-word phrase. Patterns of the main lists are matched
// ignoring case, so they must not rely on \p{Lu}; the exact list is matched with case.

const N1 = '(?:en|er|ene|a)?';
const N2 = '(?:et|a|er|ene)?';
const SIDE = '(?:(?:venstre|høyre)[ ])?';

const KROPP = 'rygg|korsrygg|nakke|skulder|skuldre|kne|hofte|ankel|albue|håndledd|mage|tarm|bryst|hjerte|hjarte|lunge|nyre|lever|galle|blindtarm|øye|øre|hode|ledd|muskel|bekken|hjerne|prolaps|kreft|brokk|menisk|korsbånd';
const BEIN = 'hånd|håndledd|arm|bein|ben|fot|ankel|lårhals|lårbein|hofte|rygg|kragebein|ribbein|nese|kjeve|finger|tå|skulder|albue|kne|legg|bekken|tann|tenner';

export const FAGFORBUND =
  'fagforbundet|fellesforbundet|utdanningsforbundet|sykepleierforbundet|handel og kontor|industri energi|fellesorganisasjonen|norsk tjenestemannslag|juristforbundet|legeforeningen|politiets fellesforbund|el og it forbundet|transportarbeiderforbundet|arbeidsmandsforbund(?:et)?' +
  '|negotia|tekna|econa|akademikerforbundet|elektromontørenes forening' +
  '|(?:norsk|den norske)[ ](?:sykepleier|transportarbeider|arbeidsmands|fysioterapeut|ergoterapeut|radiograf|lokomotivmanns|jernbane|sjømanns|flyger)forbund(?:et)?' +
  '|(?:den norske[ ])?(?:lege|tannlege|jordmor|psykolog|veterinær)foreningen?|norsk (?:lektorlag|journalistlag)(?:et)?';
const MEDLEMSKAP = '(?:medlem(?:skap(?:et)?)?[ ](?:i|av)|organisert[ ]i|(?:meldt|melder|melde)(?:[ ]seg)?[ ]inn[ ]i|(?:hoved|plass|klubb|foretaks)?tillitsvalgte?[ ](?:i|for|fra))';
const FORBUNDSROLLE = '(?:advokat|rådgiver|jurist|tillitsvalgt|hovedtillitsvalgt|representant|forhandlingsleder)(?:en|e|ene)?';

const LAND =
  'Somalia|Eritrea|Etiopia|Syria|Irak|Iran|Afghanistan|Pakistan|Polen|Litauen|Latvia|Estland|Romania|Bulgaria|Ukraina|Russland|Tyrkia|Vietnam|Filippinene|Thailand|Sri Lanka|India|Bosnia|Kosovo|Serbia|Albania|Kroatia|Marokko|Tunisia|Sudan|Kongo|Uganda|Kenya|Nigeria|Ghana|Myanmar|Burma|Kina|Chile|Colombia|Palestina|Libanon|Jemen|Gambia|Burundi|Rwanda|Liberia';

const PARTI =
  'arbeiderpartiet|høyre|fremskrittspartiet|frp|senterpartiet|sosialistisk venstreparti|sv|rødt|venstre|kristelig folkeparti|krf|miljøpartiet(?: de grønne)?|mdg|industri- og næringspartiet|pensjonistpartiet|ap';

const LEGEMIDLER =
  'sertralin|zoloft|cipralex|escitalopram|citalopram|fluoksetin|fontex|paroksetin|seroxat|venlafaxin|efexor|mirtazapin|remeron|bupropion|wellbutrin|vortioksetin|brintellix' +
  '|ritalin|concerta|medikinet|metylfenidat|elvanse|lisdeksamfetamin|strattera|atomoksetin|intuniv' +
  '|abilify|aripiprazol|olanzapin|zyprexa|quetiapin|seroquel|risperidon|risperdal|klozapin|leponex|haldol|haloperidol|litium|lithionit|lamictal|lamotrigin|orfiril|valproat|keppra|levetiracetam|tegretol|karbamazepin' +
  '|sobril|oksazepam|valium|vival|diazepam|stesolid|xanor|alprazolam|rivotril|klonazepam|imovane|zopiklon|stilnoct|zolpidem|atarax|melatonin|circadin' +
  '|oxycontin|oksykodon|oxynorm|targiniq|morfin|dolcontin|tramadol|nobligan|tramagetic|paralgin forte|pinex forte|kodein|fentanyl|metadon|subutex|buprenorfin|suboxone|lyrica|pregabalin|neurontin|gabapentin' +
  '|insulin(?:dose(?:n|r|ne)?)?|novorapid|humalog|lantus|levemir|tresiba|toujeo|metformin|glucophage|ozempic|wegovy|victoza|saxenda|trulicity|jardiance|forxiga' +
  '|albyl-e|marevan|warfarin|eliquis|apiksaban|xarelto|rivaroksaban|pradaxa|selo-zok|metoprolol|bisoprolol|emconcor|amlodipin|norvasc|atorvastatin|simvastatin|lipitor|zocor|cozaar|losartan|enalapril|ramipril|triatec|furix|furosemid|nitroglyserin' +
  '|ventoline|airomir|seretide|symbicort|pulmicort|flutide|bricanyl|spiriva|relvar|levaxin|euthyrox|prednisolon|prednison|medrol|methotrexat|humira|enbrel|remicade|imurel' +
  '|paracet|paracetamol|pamol|ibux|ibuprofen|naproxen|voltaren|diklofenak' +
  '|antibiotika(?:kur(?:en)?)?|penicillin|apocillin|amoxicillin|dicillin|ciprofloxacin|ciproxin|doksysyklin|doxylin|selexid|flagyl|klamydiabehandling' +
  '|blodtrykksmedisin(?:er|en)?|blodfortynnende|lykkepiller|sovepiller|smertestillende|antidepressiva|antidepressivum|nervemedisin(?:er)?|p-piller|angrepille(?:n)?';

/** Health: labels with a value, sick leave, injuries, treatment, conditions, medicines, social care. */
export const HELSE: readonly string[] = [
  // Labels with a value on the same line.
  `(?:allergi(?:er)?|medisiner|faste medisiner|legemidler|diagnoser?)[ ]?:[ ]?(?!(?:ingen|nei|ja|-)[ ]*(?:$|[.,;\\n])|(?:hovedtilstand|hoveddiagnose|bitilstand(?:er)?|bidiagnoser?|andre (?:tilstander|diagnoser)|kjent fra før))[^\\n]{2,90}`,
  // Sick leave and benefits.
  'syk(?:e)?meld\\p{L}*', 'sjukemeld\\p{L}*', 'egenmeld\\p{L}*', 'egenerklæring om sykefravær', 'arbeidsufør(?:het)?', 'sykepenger', 'sjukepengar',
  'delvis sykemeldt', 'gradert sykemelding', 'uføretrygd\\p{L}*', 'uførepensjon\\p{L}*', 'uførhet', 'arbeidsavklaringspenger', 'sykefravær\\p{L}*', 'langtidssykemeldt',
  // Injuries.
  `brudd i ${SIDE}(?:${BEIN})\\p{L}{0,3}`, `(?:${BEIN})brudd(?:et)?`, `brakk ${SIDE}(?:${BEIN})\\p{L}{0,3}`, 'hjernerystelse\\p{L}*', 'forstu(?:et|ing|ingen|vning)',
  '\\p{L}{3,20}ruptur\\p{L}*', `(?:sår|kutt|flenge|skade)\\p{L}{0,4}(?:[ ]\\p{L}{1,20}){0,3}[ ](?:limt|sydd|stiftet|gipset|stripset|renset|bandasjert|operert|røntget)`,
  'ble (?:sydd|gipset|røntget|stripset)', 'blåmerker', 'traume(?:r|ne|t)?', 'traumatisert',
  // Hospital and treatment.
  'innlagt (?:på|ved) (?:\\p{L}{1,20}[ ])?(?:sykehus\\p{L}*|sjukehus\\p{L}*|psykiatri\\p{L}*|avdeling\\p{L}*|akutten|legevakt\\p{L}*|intensiv\\p{L}*)',
  '(?:sykehus)?innleggelse\\p{L}*', 'sykehusopphold\\p{L}*', 'sjukehusopphald\\p{L}*', 'innlegging\\p{L}*', `operasjon(?:en)?(?: (?:i|av|på))? (?:${KROPP})\\p{L}*`, 'operasjon(?:en)? for',
  `operert (?:for|i) `, `(?:${KROPP})operasjon\\p{L}*`, 'rehabilitering\\p{L}*', 'cellegift\\p{L}*', 'kjemoterapi\\p{L}*', 'strålebehandling\\p{L}*', 'dialyse\\p{L}*', 'transplantasjon\\p{L}*',
  'blodprøve\\p{L}*', 'legetime\\p{L}*', 'legeerklæring\\p{L}*', 'legeattest\\p{L}*', 'helseattest\\p{L}*', 'epikrise\\p{L}*', 'resept\\p{L}*', 'diagnose(?:kode)?\\p{L}*', 'diagnostisert',
  'narkose', 'tvangsinnleggelse\\p{L}*', 'tvangsmedisinering\\p{L}*', 'tvangsvedtak\\p{L}*', 'lagt inn på tvang', 'psykiatrisk (?:behandling|avdeling|innleggelse)', 'poliklinisk\\p{L}*', 'henvist til \\p{L}*(?:poliklinikk|psykiatri|spesialist|nevrolog|kardiolog|BUP|DPS)\\p{L}*',
  // Conditions.
  '(?:bryst|prostata|lunge|tarm|hud|blære|bukspyttkjertel|eggstokk|livmorhals|testikkel|blod|bein|hjerne)?kreft(?:en|syk)?', 'svulst\\p{L}*', 'tumor\\p{L}*', 'leukemi\\p{L}*', 'lymfom\\p{L}*', 'hjerteinfarkt\\p{L}*', 'infarkt',
  'hjerneslag\\p{L}*', 'diabetes(?:[ ]type[ ][12])?', 'diabetiker\\p{L}*', 'epilepsi\\p{L}*', 'epileptisk\\p{L}*', 'epileptiker\\p{L}*', 'astma\\p{L}*', 'kols', 'demens\\p{L}*', 'dement', 'alzheimer\\p{L}*', 'parkinson\\p{L}*',
  'cøliaki', 'psoriasis', 'eksem(?:et|a|er|ene|ar|ane)?', 'migrene\\p{L}*(?:[ ](?:med|uten|utan)[ ]aura)?', 'covid(?:-19)?', 'korona(?:smittet|syk)', 'hepatitt(?:[ ][abc])?', 'hiv-positiv', 'kjønnssykdom\\p{L}*', 'klamydia', 'gonoré', 'syfilis', 'tuberkulose',
  '(?:multippel[ ])?sklerose', 'revmatisme', 'leddgikt', 'fibromyalgi', 'artritt', 'osteoporose', 'høyt blodtrykk', 'hypertensjon', 'hjertesvikt', 'nyresvikt', 'leversvikt', 'hjertefeil', 'atrieflimmer',
  'lungeemboli', 'blodpropp\\p{L}*', 'anemi', 'hypotyreose', 'lavt stoffskifte', 'stoffskiftesykdom\\p{L}*', 'pollenallergi\\p{L}*', 'nøtteallergi\\p{L}*', 'allergisk(?:e)? (?:mot|for) \\p{L}+',
  'allergi(?:er|en|ene)?(?: mot \\p{L}+)?', `smerter i ${SIDE}(?:${KROPP})\\p{L}{0,4}`, `(?:${KROPP})smerter`, `vond?t i ${SIDE}(?:${KROPP})\\p{L}{0,4}`, 'kroniske smerter',
  '\\p{L}{2,30}betennelse(?:n|r|ne)?', '\\p{L}{2,30}sykdom(?:men|mer|mene)?', '\\p{L}{2,30}-?syndrom(?:et|er|ene)?', '\\p{L}{0,30}artrose', '\\p{L}{2,30}allergi(?:en|er|ene)?', '\\p{L}{2,30}fobi(?:en|er)?',
  '(?!(?:leverings|betalings|økonomiske|samarbeids|tekniske|oppstarts|rekrutterings|start))\\p{L}{3,30}vansker',
  'hjerte(?:problem|lidelse)\\p{L}*', 'psykisk(?:e)? (?:syk(?:dom)?|helse(?:problem\\p{L}*|plager)|lidelse\\p{L}*|plager|uhelse)', 'psykisk utviklingshemmet',
  // Mental health.
  'depresjon\\p{L}*', 'deprimert', 'sosial(?:e)?[ ](?:angst|fobi)', 'angst\\p{L}*', 'panikkangst', 'panikkanfall', 'bipolar(?:[ ]lidelse)?', 'schizofreni\\p{L}*', 'psykose\\p{L}*', 'psykotisk\\p{L}*', 'ptsd', 'adhd', 'autisme\\p{L}*',
  'autist\\p{L}*', 'asperger\\p{L}*', 'tourettes?', 'spiseforstyrrelse\\p{L}*', 'anoreksi', 'bulimi', 'selvmordsforsøk\\p{L}*', 'selvmordstanker', 'selvmordsfare', 'selvskading\\p{L}*', 'suicidal\\p{L}*',
  'tanker om å ikke leve', 'utbrent(?:het)?', 'personlighetsforstyrrelse\\p{L}*', 'tvangslidelse\\p{L}*', 'tvangstanker',
  // Substance use.
  'rusmisbruk\\p{L}*', 'rusproblem\\p{L}*', 'rusavhengig\\p{L}*', 'avhengighet\\p{L}*', 'alkoholisme', 'alkoholiker\\p{L}*', 'alkoholproblem\\p{L}*', 'avrusning\\p{L}*', 'narkoman\\p{L}*', 'rusbehandling\\p{L}*', 'spilleavhengig\\p{L}*',
  'overdose\\p{L}*', 'alkoholmisbruk\\p{L}*', 'alkoholavhengig\\p{L}*', 'narkotikamisbruk\\p{L}*', 'stoffmisbruk\\p{L}*', 'sprøytenarkoman\\p{L}*', 'abstinens\\p{L}*',
  'heroin', 'kokain', 'amfetamin', 'metamfetamin', 'cannabis', 'hasj',
  // Pregnancy.
  'gravid\\p{L}*', 'svangerskap\\p{L}*', 'termindato(?:en)?', 'abort\\p{L}*', 'spontanabort\\p{L}*', 'keisersnitt\\p{L}*', 'ivf', 'prøverørsbehandling\\p{L}*',
  // Disability.
  'rullestol\\p{L}*', 'hørselshemmet', 'synshemmet', 'nedsatt (?:syn|hørsel|funksjonsevne|arbeidsevne)', 'dysleksi', 'dyslektiker\\p{L}*', 'høreapparat\\p{L}*', 'funksjonshemm\\p{L}*', 'utviklingshemm\\p{L}*', 'cerebral parese',
  // Measurements.
  'blodtrykk(?:et)?(?:[ ](?:på|er|var|målt til))?[ ]\\d{2,3}\\/\\d{2,3}', 'puls(?:en)?(?:[ ](?:på|er|var))?[ ]\\d{2,3}', 'blodsukker(?:et)?(?:[ ](?:på|er|var))?[ ]\\d{1,2}(?:[.,]\\d{1,2})?',
  'temperatur(?:en)?(?:[ ](?:på|er|var))?[ ](?:3[5-9]|4[0-2])(?:[.,]\\d)?[ ]?(?:grader|°c?)?', 'feber',
  // Medicines.
  `(?:${LEGEMIDLER})`,
  // Social care and violence.
  'krisesenter\\p{L}*', 'crisis cent(?:er|re)', 'anmeldte (?:ham|henne|dem) til politiet', 'reported (?:him|her|them) to the police', 'incest\\p{L}*', 'vold i nære relasjoner', 'familievold', 'domestic violence',
  'voldsalarm\\p{L}*', 'besøksforbud\\p{L}*', 'kontaktforbud\\p{L}*', 'voldsutsatt\\p{L}*', 'slo \\p{L}{1,20} i ansiktet', 'akuttplassering\\p{L}*', 'adressesperre', '(?:sperret|hemmelig|fortrolig) adresse',
  'enslig mindreårig\\p{L}*', 'flyktningbakgrunn', 'krigsopplevelser', 'kjønnslemlestelse\\p{L}*', 'omskåret', 'prøveløslatelse\\p{L}*', 'soning\\p{L}*',
];

/** The other special categories, from trade-union membership on. */
export const ANDRE: readonly string[] = [
  // Trade unions.
  'fagforening\\p{L}*', 'fagorganisert\\p{L}*', 'tillitsvalgt(?:e)?(?: i (?:lo|ys|unio|akademikerne|nho))?',
  `(?:${MEDLEMSKAP}[ ])?(?:${FAGFORBUND})`, `(?:${FAGFORBUND})s[ ]${FORBUNDSROLLE}`,
  // Religion.
  'muslim(?:er|en|sk|ske)?', 'jødisk(?:e)?', 'jøde(?:r|n)?', '\\(katolikk\\)|\\(katolsk\\)', '(?:er|var|ble)[ ](?:katolikk|katolsk)', 'katolsk[ ](?:tro|bakgrunn|oppdragelse)', 'pinsevenn\\p{L}*', 'humanetiker\\p{L}*', 'ateist\\p{L}*',
  'buddhist(?:isk)?\\p{L}*', 'hindu(?:isk)?\\p{L}*', 'ramadan(?:en)?', 'id al-fitr', 'fredagsbønn(?:en)?', 'hijab(?:en)?', 'av religiøse grunner', '(?:meldt|melde|meldte)(?:[ ]seg)?[ ](?:inn[ ]i|ut[ ]av)[ ]den norske kirke',
  '(?:medlem(?:[ ]av|[ ]i)|går[ ]i|går[ ]til)[ ](?:menighet\\p{L}*|moské\\p{L}*|moske\\p{L}*|kirke(?:n)?|\\p{L}{2,20}menighet(?:en)?)', 'jehovas vitne(?:r)?', 'indremisjon\\p{L}*', 'normisjon', 'islamsk råd', 'islamsk(?:e)? (?:menighet|trossamfunn)\\p{L}*',
  // Origin.
  '(?:opprinnelig|flyktet|flyktning)[ ]fra[ ]\\p{L}{3,30}',
  `(?:han|hun|ho|eg|jeg|vi|de|familien|foreldrene|mor|far|moren|faren|mora)[ ](?:kom|flyttet|flytta|innvandret)(?:[ ]til[ ]norge)?(?:[ ]\\p{L}{1,20}){0,2}[ ]fra[ ](?:${LAND})`,
  `kom[ ]fra[ ](?:${LAND})[ ]i[ ](?:19|20)\\d{2}`, 'flyktning(?:er|en)?', 'asylsøker\\p{L}*', 'innvandrerbakgrunn', '(?:jeg|han|hun|eg|ho)[ ]er[ ]same', 'samisktalende', 'snakker samisk',
  // Political opinion.
  `(?:medlem[ ](?:i|av)|aktiv[ ]i|stemte(?:[ ]på)?|stemmer(?:[ ]på)?|styremedlem[ ]i|leder[ ](?:i|av|for))[ ](?:${PARTI})(?:[ ](?:lokallag(?:et)?|ungdom|kvinner))?`,
  // Sexual orientation.
  'homofil\\p{L}*', 'lesbisk\\p{L}*', 'bifil\\p{L}*', 'skeiv\\p{L}*', 'transperson\\p{L}*', 'transkjønnet\\p{L}*', 'homoseksuell\\p{L}*', 'seksuell legning',
  // Criminal matters.
  'straffesak\\p{L}*', 'straffedømt\\p{L}*', 'rulleblad\\p{L}*', '(?:dømt|siktet|tiltalt|anmeldt|frifunnet|bøtelagt)[ ]for[ ]\\p{Ll}{2,30}', '(?:bot|forelegg)[ ]for[ ]\\p{L}{2,30}',
  'sonet[ ]\\d{1,3}[ ](?:dager|måneder|år)(?:[ ]for[ ]\\p{L}{2,30})?', 'soner(?:[ ]en)?[ ](?:dom|straff)', 'fengselsstraff\\p{L}*', '(?:i|til)[ ]fengsel(?:et)?', 'samfunnsstraff\\p{L}*', 'promillekjøring\\p{L}*', 'voldsdom\\p{L}*', 'narkotikadom\\p{L}*', 'domfellelse\\p{L}*',
];

const LAB = 'HbA1c|TSH|CRP|INR|PSA|MMSE|MoCA|PHQ-?9|GAD-?7|MADRS|BMI|eGFR|CDT|FEV1|CA-?125|FSIQ|VIQ|WISC|Krea';
const MEDLEMSKAP_STOR = '(?:[Mm]edlem(?:skap)?|[Oo]rganisert|[Mm]eldt(?:[ ]seg)?[ ]inn|[Mm]elder(?:[ ]seg)?[ ]inn|[Hh]ovedtillitsvalgt|[Tt]illitsvalgt)';

/** Abbreviations and codes whose lower-case forms are ordinary words: matched with case. */
export const EKSAKTE: readonly string[] = [
  `${MEDLEMSKAP_STOR}[ ](?:i|av|for|fra)[ ](?:Delta|Parat|Lederne)`, `(?:Deltas|Parats)[ ]${FORBUNDSROLLE}`, '(?<=\\p{Lu}\\p{L}{0,30}[ ]?)\\((?:Delta|Parat|Lederne)\\)',
  '(?<=(?<![\\p{L}])(?!(?:Det|Dette|Alt|Dei|De|Me|Vi|Du|Alle|Mange|Ingen|Noen|Nokon|Flere|Fleire)[ ])\\p{Lu}\\p{Ll}{1,30}[ ])er[ ](?:same(?=[ ]?[.,;:!?)]|[ ]og[ ]snakk|[ ]*(?:\\n|$))|samisktalende)',
  'AAP', 'HIV', 'ME\\/CFS', 'LO', 'YS', 'NITO', 'NTL', 'Rødt(?![ ](?:lys|kort|flagg|nivå|felt|område|tall|varsel))', 'FrP', 'KrF', 'MDG', 'MS(?![ ]+\\p{Lu}|[ ]?365)', 'ALS', 'CP', 'OCD', 'LAR(?:-lege)?',
  'EKG(?:-svar)?', 'PCOS', 'ME(?!-format)',
  `(?:${LAB})[ ]?[:=]?[ ]?[<>]?[ ]?\\d{1,4}(?:[.,]\\d{1,3})?[ ]?(?:%|mmol\\/mol|mmol\\/l)?`,
  '(?:ny|til|tatt)[ ](?:MR|CT)(?:-\\p{L}{1,20})?',
  '[A-TV-Z]\\d{2}\\.\\d{1,2}', '[A-Z]\\d{2}(?:\\.\\d{1,2})?(?=[ ]?\\(|[ ](?:i|etter)[ ](?:ICD|ICPC))',
  '(?<=(?:^|\\n)[ \\t]{0,10}A[ ]?:[ ]?)[A-Z]\\d{2}(?:\\.\\d{1,2})?(?:[ ]\\p{Lu}[\\p{L} ,-]{2,60})?',
  '(?<=(?:^|\\n)[ \\t]{0,10}Vurdering[ ]?:[ ]?)(?![^\\n]{0,200}[ ](?:er|var|har|hadde|blir|ble|skal|kan|må|bør)[ ])[ABDFHKLNPRSTUWXYZ]\\d{2}(?:[ ]\\p{Lu}[\\p{L} ,-]{2,60})?',
  // After those two line labels, a diagnosis in words with its code in brackets: "Vurdering: Tennisalbue (L93)".
  '(?<=(?:^|\\n)[ \\t]{0,10}(?:A|Vurdering)[ ]?:[ ]?)\\p{Lu}[\\p{L} ,-]{1,59}[ ]?\\([A-Z]\\d{2}(?:\\.\\d{1,2})?\\)',
  '(?<=(?:ICPC|ICD|[Dd]iagnosekode)(?:-?\\d{1,2})?[ ]?:[ ]?)[A-Z]\\d{2}(?:\\.\\d{1,2})?',
  // A condition named after a person, in the genitive: "Downs syndrom", "Crohns sykdom", "Bechterews
  // sjukdom". A possessive before the noun is no such name ("Hans sykdom").
  '(?!(?:Hans|Hennes|Dens|Dets|Deres|Hvis|Alles|Ingens|Andres|Begges|Dagens|Årets)[ ])\\p{Lu}\\p{Ll}{2,20}(?:-\\p{Lu}\\p{Ll}{2,20})?s[ ](?:syndrom(?:et)?|sykdom(?:men)?|sjukdom(?:men)?)', 'Down[ -]syndrom(?:et)?',
  // A capitalised medicine with a dose.
  '\\p{Lu}\\p{Ll}{3,30}(?:-\\p{Lu}{1,3})?[ ]\\d{1,4}(?:[.,]\\d{1,2})?[ ]?(?:mg|mcg|mikrog|µg)(?:[ ]?[x×][ ]?\\d{1,2})?',
];

/** Heading words of the special categories. */
export const SÆRLIGE_ORD = new Set([
  'barnevern', 'barnevernet', 'barnevernstjenesten', 'epikrise', 'epikrisen', 'epikriser', 'epikrisene', 'bekymringsmelding', 'bekymringsmeldinga',
  'bekymringsmeldingen', 'bekymringsmeldinger', 'bekymringsmeldingene', 'spesialundervisning', 'spesialundervisninga', 'spesialundervisningen', 'allergi',
  'allergien', 'allergier', 'allergiene', 'ambulanse', 'ambulansen', 'ambulanser', 'ambulansene', 'legevakt', 'legevakta', 'legevakten', 'legeerklæring',
  'legeerklæringa', 'legeerklæringen', 'legeerklæringer', 'legeerklæringene', 'diagnose', 'diagnosen', 'diagnoser', 'diagnosene', 'fagforening',
  'fagforeninga', 'fagforeningen', 'fagforeninger', 'fagforeningene',
]);

export const ANDRE_KORT = /(?<![\p{L}])(?:Delta|Parat|Lederne|LO|YS|NITO|NTL|Unio|FrP|KrF|MDG|Rødt|same|samisk\p{L}*)(?![\p{L}])/u;

export { N1, N2 };
