// What clinical notes say of a person's body and function beyond the diagnoses and medicines:
// symptoms, findings, injuries of a body part, aids, and what the person can and cannot do,
// Bokmål and Nynorsk. Hand-made from ordinary clinical Norwegian (README, "Sources of the word
// lists"); each entry is a pattern source matched ignoring case as a whole-word phrase.

const KROPPSDEL =
  'rygg|korsrygg|nakke|skulder|kne|hofte|ankel|albue|håndledd|hånd|hand|arm|fot|legg|lår|hode|hovud|hjerne|bryst|mage|menisk|korsbånd|sene|muskel|øye|auge|øre|tann|kjeve|bekken|finger|tå';
// The body parts in their definite forms, as a note names the place of a pain or a wound.
const KROPPSDEL_BESTEMT =
  'hodet|hovudet|halsen|nakken|ryggen|korsryggen|skulderen|skuldra|armen|albuen|handa|hånda|hånden|fingeren|fingrane|fingrene|brystet|magen|hofta|hoften|låret|kneet|leggen|ankelen|foten|hælen|tåa|tærne|stortåa|stortåen|setet|øret|øyet|auget|tennene|kjeven|kroppen|leddene|ledda|musklene|musklane';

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
  `vond?t[ ]i[ ](?:venstre[ ]|høyre[ ])?(?:${KROPPSDEL_BESTEMT})`,
  'vond?t[ ](?:ved|når|under|etter)[ ]\\p{L}{3,30}',
  `(?:trykk|tetthet|press|stikk|sting|ubehag|ømhet|ising)[ ](?:i|over|under)[ ](?:venstre[ ]|høyre[ ])?(?:${KROPPSDEL_BESTEMT})`,
  'verk(?:er|ar|te)[ ]i[ ]\\p{L}{3,20}',
  'smert(?:ene|ane|ar)',
  'smertefull\\p{L}*',
  'nummen\\p{L}*',
  'prikking(?:er|ar)?',
  'stivhet\\p{L}*',
  'utstråling(?:[ ](?:ned|opp|ut))?[ ](?:i|til|mot)[ ](?:venstre[ ]|høyre[ ])?\\p{L}{3,30}',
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
  `sår(?:et|a|ene)?[ ](?:på|i)[ ](?:venstre[ ]|høyre[ ])?(?:${KROPPSDEL_BESTEMT}|${KROPPSDEL})`,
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
];

/**
 * Words that say something of a person's health only in a note about health: "urolig",
 * "sliten", "fall på badet", "kan ikke løfte" are everyday words elsewhere, so they are looked
 * for only in a health-dense document.
 */
export const I_HELSENOTAT: readonly string[] = [
  'forvirr\\p{L}*',
  'urolig\\p{L}*',
  'uroleg\\p{L}*',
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
  // Smoking and snuff, with the negation that says the person does not.
  '(?:røyk(?:er|ar|te)|snus(?:er|ar|a|te))(?:[ ](?:ikke|ikkje))?',
];
