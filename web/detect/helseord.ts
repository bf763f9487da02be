// What clinical notes say of a person's body and function beyond the diagnoses and medicines:
// symptoms, findings, injuries of a body part, aids, and what the person can and cannot do,
// Bokmål and Nynorsk. Hand-made from ordinary clinical Norwegian (README, "Sources of the word
// lists"); each entry is a pattern source matched ignoring case as a whole-word phrase.

const KROPPSDEL =
  'rygg|korsrygg|nakke|skulder|kne|hofte|ankel|albue|håndledd|hånd|hand|arm|fot|legg|lår|hode|hovud|hjerne|bryst|mage|menisk|korsbånd|sene|muskel|øye|auge|øre|tann|tannkjøtt|tannkjøt|kjeve|kjeveledd|munn|leppe|gane|bekken|finger|tå';
// The body parts in their definite forms, as a note names the place of a pain or a wound.
const KROPPSDEL_BESTEMT =
  'hodet|hovudet|halsen|nakken|ryggen|korsryggen|skulderen|skuldra|armen|albuen|handa|hånda|hånden|fingeren|fingrane|fingrene|brystet|magen|hofta|hoften|låret|kneet|leggen|ankelen|foten|hælen|tåa|tærne|stortåa|stortåen|setet|øret|øyet|auget|tennene|tannkjøttet|tannkjøtet|kjeven|kjeva|underkjeven|overkjeven|kjeveleddet|munnen|tunga|tungen|ganen|leppa|leppene|kroppen|leddene|ledda|musklene|musklane';

// The ordinary body parts in every form a note writes them, Bokmål and Nynorsk: singular,
// definite, plural and definite plural ("kne", "kneet", "knær", "knærne"; "skulder", "skuldra",
// "skuldre", "skuldrene"), and the tissues a finding names ("muskelfester", "sener").
export const KROPPSDELER = [
  'hode|hodet|hovud|hovudet|ansikt|ansiktet|panne|panna|pannen|tinning|tinningen|nese|nesa|nesen|munn|munnen|kjeve|kjeven|kjeva|kinn|kinnet|lepper|leppene|leppa',
  'øye|øyet|øyne|øynene|auge|auget|augo|augene|auga|øre|øret|ører|ørene|øyra|øyro|tann|tanna|tannen|tenner|tennene|tenn|tennene',
  // The mouth and the teeth, as a dental record names them: the teeth by kind, the gums, the
  // palate, the tongue and the jaw and its joint. The bare "tunge" and "svelg" are left out:
  // they are also "heavy" and "swallow".
  'tannkjøtt|tannkjøttet|tannkjøt|tannkjøtet|tannrot|tannrota|tannroten|tannrøtter|tannrøttene|tannhals|tannhalsen|tannhalser|tannhalsene|tannhalsar|tannhalsane',
  'fortann|fortanna|fortannen|fortenner|fortennene|jeksel|jekselen|jeksler|jekslene|jekslar|jekslane|hjørnetann|hjørnetanna|hjørnetannen|hjørnetenner|hjørnetennene|visdomstann|visdomstanna|visdomstannen|visdomstenner|visdomstennene|melketann|melketanna|melketannen|melketenner|melketennene',
  'tunga|tungen|tungespiss|tungespissen|tungerot|tungerota|tungeroten|gane|ganen|gana|drøvel|drøvelen|munnhule|munnhula|munnhulen|munnvik|munnvika|munnviken|munnvikene|munnvikane|leppe|leppen|underleppa|underleppen|overleppa|overleppen',
  'kjever|kjevene|underkjeve|underkjeven|underkjeva|overkjeve|overkjeven|overkjeva|kjeveledd|kjeveleddet|kjeveledda|kjeveleddene|kjake|kjaken',
  'hals|halsen|nakke|nakken|nakken|skulder|skulderen|skuldra|skuldre|skuldrer|skuldrene|skuldrane|skulderblad|skulderbladet|skulderblada|skulderbladene',
  'arm|armen|armer|armene|armar|armane|overarm|overarmen|underarm|underarmen|underarmene|albue|albuen|albuer|albuene|albogen|olboge|olbogen|olbogane',
  'håndledd|håndleddet|håndleddene|handledd|handleddet|hånd|hånda|hånden|hand|handa|hender|hendene|hendane|fingrer|fingrene|fingrar|fingrane|finger|fingeren|fingrer|tommel|tommelen|tommelfinger|tommelfingeren',
  'bryst|brystet|brysta|brystene|brystkasse|brystkassen|brystkassa|ribbein|ribbeina|ribbeinene|ribben|mage|magen|buk|buken|lyske|lysken|lyska|kropp|kroppen',
  'rygg|ryggen|korsrygg|korsryggen|hofte|hofta|hoften|hofter|hoftene|hoftene|bekken|bekkenet|setet|halebein|halebeinet|haleben',
  'lår|låret|lårene|låra|kne|kneet|knær|knærne|knea|kneskål|kneskåla|kneskålen|legg|leggen|legger|leggene|leggar|leggane|ankel|ankelen|ankler|anklene|anklar|anklane',
  'bein|beinet|beina|beinene|ben|benet|bena|fot|foten|føtter|føttene|føter|føtene|hæl|hælen|hæler|hælene|fotsåle|fotsålen|fotsålene|tå|tåa|tåen|tær|tærne|tærne|stortå|stortåa|stortåen',
  'ledd|leddet|leddene|ledda|muskel|muskelen|muskler|musklene|musklar|musklane|muskelfeste|muskelfester|muskelfestene|sene|sena|senen|sener|senene|senane|hud|huden|huda',
  'hjerte|hjertet|hjarte|hjartet|lunge|lunga|lungen|lunger|lungene|nyre|nyra|nyren|nyrer|nyrene|blære|blæra|blæren|tarm|tarmen|tarmene|leveren|levra',
].join('|');
// "høyre kne", "begge skuldre", "hele ryggen", "nedre del av ryggen".
const SIDEN =
  '(?:(?:venstre|høyre|høgre|begge|hele|heile|den|det|nedre|øvre|indre|ytre)[ ]){0,2}(?:(?:del|delen)[ ]av[ ])?';
const STED = `(?:${SIDEN})(?:${KROPPSDELER})(?:[ ](?:og|eller)[ ](?:${SIDEN})(?:${KROPPSDELER}))?`;
// The adjectives of a symptom in all their inflections: "vond, vondt, vonde, vont", "stiv",
// "øm", "hoven", "sår", "verkende", "nummen", "kraftløs".
const SYMPTOMORD =
  'vond|vondt|vonde|vont|vone|stiv|stivt|stive|øm|ømt|ømme|hoven|hovent|hovne|hovna|sår|sårt|såre|verkende|verkande|verkjande|nummen|nummet|numne|nummne|kraftløs|kraftløse|kraftlaus|kraftlause|stram|stramt|stramme|rød|rødt|røde|raud|raudt|raude|tørr|tørt|tørre|flassende|flassande';
const GRAD =
  '(?:(?:litt|lett|noe|noko|svært|veldig|meget|mykje|kraftig|sterkt|tydelig|tydeleg|moderat|betydelig|betydeleg|fortsatt|framleis|stadig|ofte)[ ])?';
// What an examination says of a function, with the place it was found: "Redusert bevegelighet
// i nakken", "Normal kraft i armene", "god rørsle i kneet".
const FUNKSJONSORD =
  'kraft|kraften|bevegelighet|bevegeligheten|bevegelse|bevegelsen|bevegelsesutslag|rørsle|rørsla|rørsleutslag|rørsleevne|sensibilitet|sensibiliteten|funksjon|funksjonen|førlighet|stabilitet|styrke|styrken|sirkulasjon|sirkulasjonen|reflekser|refleksar|bøying|bøyning|strekk|fleksjon|ekstensjon|hevelse|ømhet|ømheit|trykkømhet|trykkømheit|rødme|smerte|smerter|smertar|ubehag|stivhet|stivleik';
const FUNNORD =
  'redusert|nedsatt|nedsett|normal|normalt|normale|god|godt|gode|full|fullt|fri|fritt|lett|svekket|svekka|økt|auka|økende|aukande|manglende|manglande|ingen|ikke|ikkje|uten|utan';
// A compound's first part that says where or what the trouble is: a body part ("nakkesmerter",
// "kneplager", "ryggproblemer") or an ordinary health word ("belastningsplager", "søvnvansker").
const PLAGEHODE =
  '(?:hode|hovud|nakke|skulder|arm|albue|hånd|hand|håndledds?|finger|bryst|mage|buk|rygg|korsrygg|hofte|bekken|lår|kne|legg|ankel|fot|hæl|tå|ledd|muskel|sene|kjeve|kjeveledd|tann|tannkjøtt|munn|øre|øye|auge|hals|hjerte|hjarte|lunge|nyre|tarm|blære|bein|nerve|belastning|slitasje|overbelastning|skade|smerte|muskelskjelett|søvn|pust|puste|svelg|svelge|konsentrasjon|hukommelse|minne|lære|lese|skrive|tale|hørsel|syn|fordøyelse|vannlating|avføring|balanse|gange|angst|stress)s?';
const PLAGEHALE =
  '(?:plager|plagene|plage|plagen|plagar|plagane|smerter|smertene|smerte|smerten|smertar|smertane|vansker|vanskene|vanskar|vanskane|problem|problemer|problema|problemene|besvær|besværet)';

/**
 * Productive rules for what a note says of a body part: a symptom adjective and a body part in
 * either order ("stive og vonde skuldre", "vondt i nakken", "knærne er hovne"), a compound of
 * trouble with a body part or a health word and its place ("Belastningsplager i nakke og
 * skuldre"), and an examination's finding with its place ("Redusert bevegelighet i nakken",
 * "Ømme muskelfester over begge skulderblad"). Matched before the vocabulary, so that the whole
 * statement is one finding.
 */
// What a note finds at a place of the body: "nummenhet i stortåen", "hevelse over ankelen",
// "brudd i håndleddet", "blåmerker på leggene".
const SYMPTOMNAVN =
  'nummenhet|nummenheit|numenheit|prikking|prikkinger|prikkingar|smerte|smerten|smerter|smertene|smertar|smertane|verk|verken|verking|murring|hevelse|hevelsen|hevelser|ømhet|ømheten|ømheit|stivhet|stivheten|stivheit|stivleik|kløe|kløen|kløa|utslett|utslettet|rødme|rødmen|rødhet|raudme|sår|såret|sårene|svie|sviing|brenning|brennende|brennande|krampe|kramper|krampar|lammelse|lammelser|kraftløshet|kraftløyse|svakhet|svakheit|ubehag|ubehaget|stikk|stikking|sting|blåmerke|blåmerker|blåmerket|blåmerka|hematom|hematomet|ødem|ødemer|ødemet|brudd|bruddet|brot|brotet|forstuing|forstuving|strekk|strekkskade|kutt|kuttet|rift|skrubbsår|brannskade|brannsår|infeksjon|infeksjonen|betennelse|betennelsen|skade|skaden|skader|skadene';
export const KROPPSUTSAGN: readonly string[] = [
  `(?:${SYMPTOMORD})(?:[ ](?:og|eller)[ ]${GRAD}(?:${SYMPTOMORD}))?[ ](?:(?:i|over|på|rundt|langs|ved|under)[ ])?${STED}(?:[ ](?:i|over|på|rundt|langs|ved)[ ]${STED})?`,
  `(?:${SIDEN})(?:${KROPPSDELER})[ ](?:er|var|blir|ble|vart|kjennes|kjennest|føles|føltes|verker|verkjer|verkar)[ ]${GRAD}(?:${SYMPTOMORD})(?:[ ](?:og|eller)[ ]${GRAD}(?:${SYMPTOMORD}))?`,
  // A body part and what it does ("kneet verker", "hodet dunker", "armen sovner",
  // "kneet låser seg", "ryggen gjør vondt"), with a degree after it.
  `(?:${SIDEN})(?:${KROPPSDELER})[ ](?:verker|verkjer|verkar|verka|verket|murrer|murrar|dunker|dunkar|svir|sved|klør|klødde|svulmer|svulmar|stivner|stivnar|sovner|sovnar|(?:hovner|hovnar|hovna|hovnet)[ ]opp|(?:låser|låste|låst)[ ]seg|(?:gjør|gjer|gjorde)[ ]vond?t)(?:[ ](?:mye|mykje|litt|kraftig|ofte|stadig))?`,
  `${PLAGEHODE}${PLAGEHALE}(?:[ ](?:i|fra|frå|over|rundt|ved)[ ]${STED})?`,
  `(?:${SYMPTOMNAVN})[ ](?:i|over|på|rundt|langs|ved)[ ]${STED}`,
  `(?:${FUNNORD})[ ](?:${FUNKSJONSORD})(?:[ ](?:og|eller)[ ](?:${FUNKSJONSORD}))?[ ](?:i|over|på|rundt|langs|ved)[ ]${STED}`,
];

/**
 * The words one of those rules cannot do without, as plain letters: a symptom's adjective or
 * noun, a function an examination names (at a word's start), or the trouble a compound ends
 * in (anywhere in a word, and first, since it may stand inside a word that also begins so). The rules are tried only at the few words before such a word, so that their long
 * lists of body parts cost nothing in a text that does not speak of the body.
 */
export const KROPPSUTLØSER =
  '(plage|plagar|plagen|smert|vansk|problem|besvær)|(vond|vont|vone|stiv|øm|hov|sår|verk|numm|numn|numen|kraftl|stram|rød|raud|prikk|smert|murr|hevel|kløe|kløa|utslett|rødm|rødh|raudm|svi|brenn|kramp|lamm|svakh|ubehag|stikk|sting|blåmerk|hematom|ødem|brudd|brot|forstu|strekk|kutt|rift|skrubb|brann|infek|betenn|skad|kraft|beveg|rørsl|sensib|funksj|førl|stabil|styrk|sirkul|reflek|bøy|fleks|ekst|trykkøm|stivh|stivl|dunk|svulm|låse|låste|klør|klødd|sovn)';

/**
 * Terms that are health data when they are about a person: found where a person or a person
 * word stands in the sentence, as the rest of the vocabulary.
 */
export const KROPP_OG_FUNKSJON: readonly string[] = [
  'hevelse\\p{L}*',
  'hoven',
  'hovent',
  'hovne',
  'opphovn\\p{L}*',
  // "vont" is the Nynorsk spelling.
  `vond?t[ ]i[ ](?:venstre[ ]|høyre[ ]|høgre[ ])?(?:${KROPPSDEL_BESTEMT})`,
  'vond?t[ ](?:ved|når|under|etter)[ ]\\p{L}{3,30}',
  `(?:trykk|tetthet|press|stikk|sting|ubehag|ømhet|ising)[ ](?:i|over|under)[ ](?:venstre[ ]|høyre[ ]|høgre[ ])?(?:${KROPPSDEL_BESTEMT})`,
  'verk(?:er|ar|te)[ ]i[ ]\\p{L}{3,20}',
  'smert(?:ene|ane|ar)',
  'smertefull\\p{L}*',
  'nummen\\p{L}*',
  'prikking(?:er|ar)?',
  'stivhet\\p{L}*',
  'utstråling(?:[ ](?:ned|opp|ut))?[ ](?:i|til|mot)[ ](?:venstre[ ]|høyre[ ]|høgre[ ])?\\p{L}{3,30}',
  'hjertebank',
  'hjartebank',
  'kortpust\\p{L}*',
  'pustebesvær\\p{L}*',
  // Nynorsk "-vanskar" beside the vocabulary's "-vansker"; the business words are no condition.
  '(?!(?:leverings|betalings|økonomiske|samarbeids|tekniske|oppstarts|rekrutterings|start))\\p{L}{3,30}vanskar',
  // "-liding" is the Nynorsk "-lidelse"; "utgliding" is a slide.
  '\\p{L}{1,29}[a-fh-zæøå]liding(?:a|ar|ane)?',
  '\\p{L}{2,30}lidelse(?:n|r|ne)?',
  'nedstemt\\p{L}*',
  'nedfor',
  'motløs\\p{L}*',
  'motlaus\\p{L}*',
  // Pregnancy care: the foetus and its movements, heart sounds and position.
  'foster(?:et|rørsl\\p{L}*|bevegels\\p{L}*|lyd\\p{L}*|hjertelyd\\p{L}*|hjartelyd\\p{L}*|stilling\\p{L}*|vekt\\p{L}*|vatn\\p{L}*|vann\\p{L}*)',
  // A quick test with its answer: "Urinstix negativ", "Strep A positiv".
  '(?:urinstix|stix|hurtigtest|strep[ -]?a|hemofec|graviditetstest|svangerskapstest|koronatest|covidtest|influensatest)[ ](?:var[ ]|er[ ])?(?:negativ|positiv|normal|u\\.a\\.)',
  'nedtrykt',
  'håpløshet\\p{L}*',
  '(?:redsel|redsle|frykt|angst)[ ]for[ ]å[ ](?:dø|døy|besvime|miste[ ]kontrollen)',
  '(?:dårlig|dårleg|urolig|uroleg|oppstykket|oppstykka|lite)[ ]søvn',
  'søvnløshet',
  '(?:lite|dårlig|dårleg|nedsatt|nedsett|redusert|ingen|økt|auka)[ ](?:matlyst|appetitt)',
  '(?:vekt(?:a|en)?[ ](?:har[ ]|er[ ])?)?(?:gått|gikk|gjekk)[ ](?:ned|opp)[ ]\\d{1,2}(?:[.,]\\d)?[ ]?(?:kg|kilo)(?:[ ]i[ ]vekt)?',
  'vekt(?:nedgang|tap|økning|auke)\\p{L}*',
  '(?:nedsatt|nedsett|redusert|svekket|svekka|manglende|manglande)[ ](?:kraft|førlighet|bevegelighet|rørsle|funksjon|funksjonsevne|balanse|sensibilitet|allmenntilstand|hukommelse|hukommelsen|minne|konsentrasjon|gangfunksjon|gange)',
  '(?:legg|trykk|brann|operasjons|fot)sår\\p{L}*',
  `sår(?:et|a|ene)?[ ](?:på|i)[ ](?:venstre[ ]|høyre[ ]|høgre[ ])?(?:${KROPPSDEL_BESTEMT}|${KROPPSDEL})`,
  `(?:${KROPPSDEL})skade\\p{L}*`,
  'skad(?:et|a|de)[ ]seg',
  'inkontinen\\p{L}*',
  'urinlekkasje\\p{L}*',
  'rullator\\p{L}*',
  'krykke(?:r|ne)?',
  'ganghjelpemidl\\p{L}*',
  'desorientert',
  'uorientert',
  '(?:blod|slim)[ ]i[ ](?:urinen|avføringa|avføringen|spyttet|oppkastet)',
  'tannpine',
  'øresus',
  'tinnitus',
  'dobbeltsyn',
  'hørselstap\\p{L}*',
  'nattesvette',
  'skjelving\\p{L}*',
  'kramper?',
  'lammelse\\p{L}*',
  'sår[ ]hals',
  'tannverk\\p{L}*',
  'kast(?:er|ar)[ ]opp',
  'diare',
  'løs[ ]mage',
  'sengeliggende',
  'kateter\\p{L}*',
  'stomi\\p{L}*',
  'medisin(?:en|er|ene|ar|ane)?',
  'medisinering(?:a|en)?',
  'medikament(?:et|er|ene|a)?',
  '(?:urin|avførings|hals|vevs|celle|graviditets|allergi|covid|korona)prøve\\p{L}*',
  '(?:artroskopi|endoskopi|biopsi|punksjon)\\p{L}*',
  // A dental treatment, a filling named by its tooth (11 to 48) since "fylling" alone fills
  // forms and tanks as well: "rotfylling av 36", "Fylling i 37", "bittskinne".
  '(?:rot)?fylling(?:a|en|er|ar|ene|ane)?[ ](?:i|på|av)[ ][1-4][1-8](?:[ ](?:og|,)[ ]?[1-4][1-8])*',
  'rotfylling\\p{L}*',
  'rotbehandling\\p{L}*',
  'tannuttrekking\\p{L}*',
  'bittskinne\\p{L}*',
  'tannregulering\\p{L}*',
  'tannprotese\\p{L}*',
  'tannimplantat\\p{L}*',
  // Vaccines given to a person, by the disease, a compound or what it protects against
  // ("Rotavirus og pneumokokk gitt", "influensavaksine", "vaksinert mot kikhoste"); the bare
  // word is a form's label as often.
  '\\p{L}{3,20}vaksine(?:n|r|ne|ar|ane)?',
  '(?:vaksinert|vaksine|vaksinen|vaksiner|vaksinar|vaksinering|vaksinasjon)[ ]mot[ ]\\p{L}{3,30}',
  'vaksinert(?:e)?',
  'rotavirus\\p{L}*',
  'pneumokokk\\p{L}*',
  'meningokokk\\p{L}*',
];

/**
 * Words that say something of a person's health only in a note about health: "urolig",
 * "sliten", "fall på badet", "kan ikke løfte" are everyday words elsewhere, so they are looked
 * for only in a health-dense document.
 */
export const I_HELSENOTAT: readonly string[] = [
  'forvirr\\p{L}*',
  // How the person sleeps: "sover urolig", "søv dårleg", "sov lite i natt".
  '(?:sover|sov|søv|sovnar|sovner)[ ](?:(?:litt|lett|noe|noko|svært|veldig|mykje|ofte)[ ])?(?:urolig|uroleg|urotleg|dårlig|dårleg|dårligere|dårlegare|lite|tungt|oppstykket|oppstykka|godt|bra|greit)',
  // Waking in the night: "vaknar fleire gonger", "våkner tidlig".
  '(?:våkner|våknet|våkna|vaknar|vakna|vaknet)[ ](?:ofte|tidlig|tidleg|stadig|flere[ ]ganger|fleire[ ]gonger|mange[ ]ganger|mange[ ]gonger)',
  'urolig\\p{L}*',
  'uroleg\\p{L}*',
  'urotleg\\p{L}*',
  'grubl\\p{L}*',
  'sliten',
  'slitne',
  'trøtt',
  'trøytt',
  'slapp',
  'affekt\\p{L}*',
  '(?:(?:lite|dårlig|dårleg|god|ingen|unnvikende|unnvikande)[ ])?(?:øye|auge)kontakt(?:en)?',
  '(?:u)?klar(?:ere|are)?[ ]i[ ](?:hodet|hovudet)',
  '(?:god|gradvis|rask|langsom|tydelig|tydeleg|klar|betydelig|betydeleg)[ ]bedring',
  'forverring\\p{L}*',
  'forverra',
  'forverret',
  // What the person can and cannot do: "kan" only with its negation ("Hun kan prøve lett arbeid"
  // is a plan), the verbs of managing and bearing with or without it.
  '(?:kan[ ](?:ikke|ikkje)|(?:klarer|klarar|greier|greiar|tåler|toler|orker|orkar|makter|maktar)(?:[ ](?:ikke|ikkje))?)(?:[ ]lenger)?[ ](?:å[ ])?(?:løfte|bære|bere|stå|gå|sitte|sitje|ligge|liggje|bøye|snu|strekke|gripe|holde|halde|spise|ete|sove|svelge|jobbe|arbeide|kjøre|køyre|trene|løpe|springe|lese|konsentrere|kle|dusje)',
  '(?:står|stod|sto)[ ]på[ ](?:ett|eitt|ei|en|eit|ein)[ ](?:bein|ben|fot)',
  '(?:fleksjon|ekstensjon|abduksjon|adduksjon|innadrotasjon|utadrotasjon|bevegelighet|bevegelsesutslag)(?:[ ](?:til[ ])?\\d{1,3}[ ]?(?:grader|°))?',
  'gru(?:er|r|ar|et|dde|a)[ ]seg',
  'fall(?:et)?[ ](?:på|fra|frå|av|ned)[ ]\\p{L}{3,20}',
  'falt[ ](?:på|fra|frå|av|ned|om)[ ]\\p{L}{3,20}',
  'tiss(?:a|et|er|ar)?[ ](?:i|på)[ ](?:senga|sengen|seg|buksa|buksen)',
  '(?:har|hadde|fikk|fekk|får|gjør|gjer|gjorde)[ ]vond?t',
  'vas[ ]?[:=]?[ ]?\\d{1,2}(?:[ ]?\\/[ ]?10)?',
  'bleie\\p{L}*',
  'oksygen(?:behandling|tilskudd|tilskot)?',
  'glemsk\\p{L}*',
  '(?:husker|hugsar|hugser)[ ](?:dårlig|dårleg|lite)',
  'lei[ ]seg',
  'gråt(?:er|ar|ende|ande)?',
  // The Nynorsk verb of crying, with how much: "grin mykje".
  '(?:grin|grein|gret)[ ](?:mykje|mye|ofte|lett|stadig)',
  // A child's length or a person's height: "67 cm lang", "høgd 112 cm".
  '\\d{2,3}(?:[.,]\\d)?[ ]?cm[ ](?:lang|høy|høg)',
  '(?:høyde|høgd|høgde|lengde|hodeomkrets|hovudomkrins)[ ]?:?[ ]?\\d{2,3}(?:[.,]\\d)?[ ]?cm',
  // What the person drinks and eats: "lite væske", "for lite mat".
  '(?:(?:svært|veldig|for)[ ])?(?:lite|nok|mykje|mye)[ ](?:væske|drikke|mat)(?:inntak)?',
  // Orientation: "visste ikkje kva dag det var", "vet ikke hvor hun bor", "kjente ikke igjen kona".
  '(?:visste|veit|vet|huskar|husker|hugsar|hugser|husket|hugsa)[ ](?:ikke|ikkje)[ ](?:(?:kva|hva)[ ](?:dag|år|tid|måned|månad|årstid)[ ](?:det[ ])?(?:var|er)|(?:kvar|hvor)[ ](?:han|hun|ho)[ ](?:var|er|bodde|budde|bor|bur))',
  '(?:kjente|kjende|kjenner|kjenner)[ ](?:ikke|ikkje)[ ]igjen[ ]\\p{L}{2,20}',
  // Smoking and snuff, with the negation that says the person does not.
  '(?:røyk(?:er|ar|te)|snus(?:er|ar|a|te))(?:[ ](?:ikke|ikkje))?',
  // Short statements of a symptom the note observes, Bokmål and Nynorsk, with a degree after the
  // verb ("hostet mye", "svetter kraftig") and a place of bleeding ("blør fra nesen").
  `(?:blør|bløder|blødde|blødd|blødde)(?:[ ](?:fra|frå|i|ved)[ ]${STED})?`,
  '(?:svett(?:er|ar|et|a)|kaldsvett\\p{L}*|klam|klamme|skjelv(?:er)?|skalv|klør|klødde)',
  '(?:halt(?:er|ar|et|a|ende|ande)|går[ ]haltende|går[ ]haltande)',
  '(?:puster|pustar|pustet|pusta)[ ](?:tungt|raskt|anstrengt|besværet|overfladisk|overflatisk)',
  '(?:spyr|spydde|spydd|kaster[ ]opp|kastar[ ]opp)',
  '(?:over|under)vektig(?:e)?',
  'adipøs(?:e)?',
  // A course for the worse ("ble verre etter et tungt løft", "har vorte dårlegare"); the verb
  // is the note's framing and is left out of the finding.
  '(?:ble|blei|vart|blitt|blir|vert|vorte)[ ](?:(?:mye|mykje|litt|noe|noko|gradvis|stadig)[ ])?(?:verre|dårligere|dårlegare)',
  // How a symptom goes ("smertene er verre om natta", "kvalmen har gitt seg", "hevelsen har
  // gått tilbake"): the symptom in its definite form, Bokmål and Nynorsk, and its course.
  '(?:smertene|smerten|smertane|smerta|verken|hevelsen|hevelsene|hosten|kvalmen|feberen|svimmelheten|svimmelheita|hodepinen|hodepina|hovudpina|kløen|kløa|utslettet|utslaget|såret|sårene|såra|plagene|plagane|plagen|nummenheten|nummenheita|stivheten|stivleiken|angsten|uroen|uroa|søvnen|matlysten|appetitten|pusten|tungpustheten|synet|hørselen|høyrsla|hukommelsen|minnet)[ ](?:(?:er|var|ble|blei|blir|vart|vert|har[ ]blitt|har[ ]vorte|har|hadde)[ ])?(?:(?:mye|mykje|litt|noe|noko|gradvis|stadig|klart|tydelig|tydeleg)[ ])?(?:verre|bedre|betre|verst|borte|uendret|uendra|mindre|sterkere|sterkare|tilbake|økt|auka|avtatt|minket|minka|gitt[ ]seg|gått[ ]over|gått[ ]ned|gått[ ]tilbake|forverret|forverra|dårligere|dårlegare)',
  // Findings of an image: "slitasjeforandringer", "degenerative forandringer".
  '(?:slitasje|artrose|betennelses|arr|degenerative[ ]|inflammatoriske[ ])forandring(?:er|ar|ene|ane|en)?',
  // What the person has stopped doing, avoids or keeps to, as a note says it of anxiety,
  // depression or pain ("slutta å gå på forelesingane", "unngår butikkar og buss", "held seg
  // mest heime", "går ikke ut").
  '(?:slutta|sluttet|slutter|sluttar)[ ](?:å|med)[ ]\\p{L}{2,20}(?:[ ](?:på|i|til|med|ut)[ ]\\p{L}{3,30})?',
  '(?:unngår|unngikk|unngjekk|unngått|unngå)[ ](?:å[ ]\\p{L}{2,20}(?:[ ](?:ut|inn|(?:på|i|til)[ ]\\p{L}{3,30}))?|\\p{L}{3,30}(?:[ ](?:og|eller)[ ]\\p{L}{3,30})?(?:[ ](?:i|på)[ ]\\p{L}{3,30})?)',
  '(?:held|holder|heldt|holdt)[ ]seg[ ](?:(?:mest|mykje|mye|stort[ ]sett|helst)[ ])?(?:inne|innendørs|heime|hjemme|i[ ]senga|i[ ]sengen|på[ ](?:rommet|hybelen|leiligheten|leilegheita|hytta))',
  '(?:isolerer|isolerte|isolert)[ ]seg',
  '(?:trekker|trekkjer|trekk|trakk)[ ]seg[ ](?:unna|tilbake)',
  '(?:går|gjekk|gikk)[ ](?:ikke|ikkje|lite|sjelden|sjeldan)[ ]ut',
];
