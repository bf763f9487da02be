import { regresjon } from './felles';

regresjon('navn', [
  ['Møte med Kari Hansen i morgen.', ['Kari Hansen']],
  ['Johansen, Kari', ['Johansen, Kari']],
  ['Hei Per!', ['Per']],
  ['Hei alle sammen!', []],
  ['Anne-Lise Berg kommer.', ['Anne-Lise Berg']],
  ['Hansen AS leverer varer', []],
  ['Ola Hansen AS leverer varer', ['Ola Hansen']],
  ['Kari Nilsen rådgiver hos oss', ['Kari Nilsen']],
  ['Han bor i Karl Johans gate 5', []],
  ['Med vennlig hilsen\nIngrid Johansen\nSeniorrådgiver', ['Ingrid Johansen']],
  ['Torget ligger ved bakken', []],
  ['C:\\Users\\kari.hansen\\Dokumenter', ['kari.hansen']],
  ['Det var Ola og Kari som kom.', ['Ola', 'Kari']],
  // Names in capitals, turned round, over a line break, and with a middle initial.
  ['Søker: KARI NORDMANN', ['KARI NORDMANN']],
  ['Nordmann, Ola var der.', ['Nordmann, Ola']],
  ['Møtet ble ledet av Kari\nNordmann som sa lite.', ['Kari', 'Nordmann']],
  ['Carl I. Hagen talte.', ['Carl I. Hagen']],
  // Ordinary words at a sentence start stay out of the name; a place after a unit word is no person.
  ['Ifølge Hansen var det greit.', ['Hansen']],
  ['Både Hansen og Berg kom.', ['Hansen', 'Berg']],
  ['Ring Kari Nordmann i dag.', ['Kari Nordmann']],
  ['Bydel Frogner svarte.', []],
  ['Ifølge politiet var alt rolig.', []],
  ['Ifylgje Haugland var alt i orden.', ['Haugland']],
  ['Eg heiter Kari Nordmann og bur i Bergen.', ['Kari Nordmann']],
  // A name found whole lends its key to its first name standing alone later.
  ['Kari Nordmann kom. Senere sa Kari nei.', ['Kari Nordmann', 'Kari']],
  ['Signert mandag 3. Mai 2020 av May Olsen', ['May Olsen']],
  // JSON escapes are read as what they stand for, and the positions point into the raw text.
  ['{"notat": "Hei\\n\\nPer Hansen kom.\\tOla Nordmann ble med."}', ['Per Hansen', 'Ola Nordmann']],
  // A known surname that is no word stands for a person alone, at a sentence start too.
  ['Notatet er skrevet av Ola\n\nHansen kom sent.', ['Ola', 'Hansen']],
  ['Johansen ringte i går.', ['Johansen']],
  ['Berg er et fjell.', []],
  ['Dal og bakke.', []],
]);
