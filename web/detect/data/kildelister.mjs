// Hand-made source lists of the word-resource generator: what the public sources do not
// hold in a usable form. Edit here, then run bygg-ordlister.mjs.

// Norwegian towns, municipalities, districts and regions.
export const STEDER = `
oslo bergen trondheim stavanger tromsø kristiansand drammen fredrikstad sandnes bodø ålesund
sarpsborg skien porsgrunn haugesund tønsberg moss sandefjord arendal hamar larvik halden lillehammer
molde harstad gjøvik kongsberg horten grimstad steinkjer narvik alta kristiansund hønefoss askøy
lillestrøm jessheim ski ås asker bærum sandvika lørenskog nittedal kolbotn nesodden frogn drøbak
vestby råde rygge våler hobøl spydeberg askim mysen eidsberg marker aremark rakkestad skiptvet
indre-østfold ullensaker eidsvoll nannestad gjerdrum hurdal nes aurskog-høland lillestrøm rælingen
enebakk sørum fet skedsmo strømmen hvaler røyken hurum lier øvre-eiker nedre-eiker modum sigdal
krødsherad flå nesbyen gol hemsedal ål hol rollag flesberg nore uvdal jevnaker lunner gran hadeland
ringerike hole kongsvinger elverum trysil åmot stor-elvdal rendalen tynset tolga os alvdal folldal
løten stange ringsaker brumunddal moelv nord-odal sør-odal eidskog grue åsnes våler engerdal
østre-toten vestre-toten raufoss lena land søndre-land nordre-land dokka gausdal øyer ringebu
fåberg sør-fron nord-fron vinstra sel otta dovre lesja skjåk lom vågå valdres fagernes nord-aurdal
sør-aurdal etnedal vestre-slidre øystre-slidre vang holmestrand re hof andebu stokke nøtterøy tjøme
færder svelvik sande notodden bø sauherad seljord kviteseid tokke vinje tinn hjartdal nome drangedal
kragerø bamble siljan tvedestrand risør gjerstad vegårshei åmli froland lillesand birkeland
vennesla songdalen søgne mandal lindesnes farsund lyngdal kvinesdal flekkefjord sirdal hægebostad
audnedal åseral evje bygland valle bykle iveland eigersund egersund hå bryne klepp time sola
randaberg strand jørpeland hjelmeland suldal sauda vindafjord tysvær karmøy kopervik bokn utsira
kvitsøy finnøy rennesøy forsand gjesdal ålgård bjerkreim lund sokndal stord leirvik fitjar bømlo
sveio etne kvinnherad husnes tysnes austevoll fjell sund øygarden os bjørnafjorden osøyro samnanger
voss vaksdal modalen osterøy alver knarvik meland lindås radøy masfjorden fedje gulen austrheim
kvam norheimsund ullensvang odda eidfjord ulvik granvin jondal fusa ølen florø kinn førde sunnfjord
sogndal lærdal årdal aurland luster vik balestrand leikanger høyanger hyllestad solund askvoll
fjaler gloppen stryn stad nordfjordeid selje vågsøy måløy bremanger ørsta volda hareid ulstein
herøy sande vanylven stranda sykkylven ørskog sula giske vigra haram vestnes rauma åndalsnes
aukra hustadvika fræna eide averøy gjemnes tingvoll sunndal sunndalsøra surnadal rindal aure
smøla heim hitra frøya orkland orkanger skaun melhus midtre-gauldal holtålen røros os tydal selbu
malvik stjørdal meråker frosta levanger verdal inderøy snåsa lierne røyrvik namsskogan grong
høylandet overhalla namsos flatanger osen åfjord indre-fosen ørland bjugn rissa leka nærøysund
rørvik kolvereid bindal sømna brønnøy brønnøysund vega vevelstad herøy alstahaug sandnessjøen
leirfjord vefsn mosjøen grane hattfjelldal dønna nesna hemnes rana mo lurøy træna rødøy meløy
gildeskål beiarn saltdal rognan fauske sørfold steigen hamarøy tysfjord lødingen ballangen
evenes tjeldsund vestvågøy leknes vågan svolvær flakstad moskenes værøy røst hadsel stokmarknes
bø øksnes sortland andøy andenes kvæfjord ibestad gratangen lavangen salangen bardu målselv
sørreisa dyrøy senja finnsnes balsfjord karlsøy lyngen storfjord kåfjord skjervøy nordreisa
kvænangen loppa hasvik hammerfest kvalsund måsøy honningsvåg nordkapp porsanger lakselv karasjok
lebesby gamvik berlevåg tana deatnu nesseby vadsø vardø båtsfjord sør-varanger kirkenes kautokeino
longyearbyen svalbard jan-mayen
grünerløkka frogner majorstuen grorud stovner alna østensjø nordstrand søndre-nordstrand
sagene gamle-oslo st.hanshaugen ullern vestre-aker nordre-aker bjerke tøyen grønland
holmlia mortensrud furuset romsås ammerud vinderen røa bøler lambertseter manglerud
ryen hauketo bekkelaget sinsen torshov kampen vålerenga ekeberg bygdøy skøyen lysaker
fornebu kjelsås tåsen ila bislett majorstua blindern sandaker nydalen løren økern helsfyr
bryn hellerud haugerud trosterud lindeberg tveita oppsal ulsrud bogerud skullerud
arna fana laksevåg fyllingsdalen ytrebygda åsane årstad bergenhus sandviken nordnes
møhlenpris loddefjord nesttun paradis landås kronstad danmarksplass minde
heimdal byåsen lade moholt tiller charlottenlys saupstad kattem ranheim strinda
midtbyen østbyen lerkendal nardo singsaker ila elgeseter
madla hinna tasta hundvåg storhaug eiganes våland hillevåg
østlandet vestlandet sørlandet nord-norge midt-norge trøndelag innlandet viken vestland agder
rogaland nordland troms finnmark vestfold telemark østfold akershus buskerud hedmark oppland
hordaland sogn fjordane møre romsdal sunnmøre nordmøre hallingdal numedal gudbrandsdalen
østerdalen romerike hadeland toten solør odalen lofoten vesterålen helgeland salten ofoten
jæren ryfylke dalane lister setesdal hardanger sunnhordland nordhordland sogn nordfjord
sunnfjord fosen namdalen innherred gauldal orkdal
norge noreg sverige danmark finland island europa
`.trim().split(/\s+/);

// Prefixes of words the 2048-word list must never hold: insults, slurs, sex, violence,
// drugs and the like. A user reads these words aloud from a key sheet.
export const KRENKENDE = `
faen fanden helvet satan djevel jævl dritt drite drit møkk piss pisse kuk pikk fitte hore
horer puler pule knull rype tisse tiss ræv rumpe bæsj neger nigger sigøyn svarting pakkis
homo soper lesbe transe idiot tulling fjols dust teit kødd kjerring tispe kåt naken sex
porno onani voldt drap drep mord myrd dreper terror bombe skyt skudd kule våpen gevær pistol
kniv blod lik død dø selvmord henge hengt kreft syk sykdom smitt virus aids hiv narko kokain
heroin hasj dop spleis fyll full drukn rus alkohol øl vin sprit tortur slave nazi hitler
fange fengs straff krig angrep fiende hat hate sint jævel idio dumm stygg feit fett tjukk
ereksjon orgasme vagina penis kondom runke ludder homse lesbisk psykopat junkie ecstasy
muslim indianer rasist pervers avskum henrett morfin svulst diabetes urin hurpe purk tyster
kujon feiging gissel kidnapp bordell strippe prostit suger kline slikk gravid abort
samleie sæd sperm bryst rumpa naken nake erotisk sexy kåthet pornograf dildo brystvort
pupp rævhull hjerneskad kreft leukemi epilep schizo psykose depress angst selvskad
skjelett grav begrav kiste likkiste lik hengsl likhus krematori aske mordbrann ran raner
stjel tyv tyveri innbrudd svindl bedrag smugl dopet hasj marihuana amfeta piller overdos
rasisme jøde jødisk katolikk bibel koran religion kristen hedning ateist satanist islam
asiatisk arabisk afrikansk britisk svensk tysk kinesisk russisk polsk irsk fransk engelsk
spansk sovjet nasjon england amerika fiasko tosk tufs dust narr klovn idiot galning gamling
skurk svin gris kvalm spy spytt snørr bæsj fis rape pølse kvinnesak mann kvinne jente gutt
pike dame frue datter sønn mor far onkel tante farfar farmor morfar mormor kusine fetter
baby barn pedofil bastard orgie neseblod valium gambl game hill horse dodge devon boston
hamlet dominion madonna apollo pentagon buddha judas talbot barbie empire khan mustang pope
pink yard mail business baseball bridge blues date dane duke fair safe times timing toast
audition grand lord madam manager porter gant griff kinamat kineser indisk japansk norsk
rabbi katolsk gubbe pingle basket band mutant knerte tyste skeis forgifte revolver rifle
hagle kaliber torpedo dynamitt demon tiltalt lovbrudd arrest kausjon migrene infisert
ekskone eksmann ugift amen amok fanken pokker herregud jaggu
`.trim().split(/\s+/);

// Names that are ordinary words: months, seasons, weather and the like.
export const NAVN_SOM_ORD = `
August April Juni Juli Mai Sommer Vinter Dag Vår Høst Sol Storm Lykke Frost Snø Regn Vind
Skog Fjell Elv Bekk Stein Berg Rose Lilje Fiol Linn Hans Finn Stig Ask Bjørk Eik Lind Ørn
Ulv Bjørn Rev Falk Glimt Fred Ære Tro Håp Kjær Liv Vil Tor Solveig Siv Ravn Sky Lerke Mild
`.trim().split(/\s+/);

// First names that read as other words in running text.
export const TVETYDIGE = `
Andre Endre Kalle Arve Gard Gjerde Luke Ruta Bo Dag Eli Eva Ina Kai Kim Lo Mie Nils Per
Pia Rolf Sara Sander Sindre Stian Tore Trine Unni Vidar Ola Kari Siri Tone Toril Tove Ulla
Ada Alma Anne Aud Bente Berit Dina Edel Else Elin Emma Gro Hege Hedda Ida Inga Iris Janne
Lena Lise Maja Mari Maren Nora Oda Randi Rita Signe Silje Tea Tiril Vera Vibeke Åse
Have Hilde Erle Brit Trym Leif Frode Gaute Sjur Sølve Are Asle Eirik Inge Ivar Knut Odd
`.trim().split(/\s+/);

// Given names and surnames common among Norway's residents born abroad and in the news from
// abroad, which the statistics lists hold too seldom (fewer than 200 bearers): Arabic, Somali,
// Eritrean and Ethiopian, Afghan and Iranian, Turkish and Kurdish, Polish, Lithuanian and other
// Slavic, Vietnamese, Thai and Filipino, Japanese and Chinese, English, French, German, Dutch,
// Spanish and Italian names, written from ordinary usage. A name that is also a Norwegian word
// is only weaker evidence (the generator checks the lemmas).
export const FREMMEDE_FORNAVN = `
Abdallah Abdelaziz Abdelkader Abdirahman Abdirizak Abdiaziz Abdulkadir Abdullahi Abdulrahman
Abdiqani Abshir Adnan Ahmad Ahmed Aisha Amal Amina Amira Anas Asma Ayaan Ayan Ayman Aziz Basma
Bilal Fadumo Faisal Farah Fardowsa Farhan Faris Fatima Fawzia Ghada Habiba Hafsa Hamid Hamza
Hanan Hani Hassan Hawa Hibaaq Hodan Hussein Ibrahim Idil Ilham Iman Ismail Jamal Jamila Karim
Khadija Khalid Layla Leyla Laila Lina Mahmoud Majid Malik Mariam Maryam Marwa Mohamed Mohammed
Mohammad Muhammad Mona Mustafa Nabil Nadia Najib Nasra Nasir Nour Nur Omar Osman Qamar Rahma
Rami Rania Rashid Rasha Reem Safiya Sahra Salah Salim Samir Samira Sana Sara Shukri Sumaya
Tariq Ubah Walid Yasin Yasmin Yusra Yusuf Zahra Zainab Zakaria Zeinab Warsame Deqa Filsan
Abraham Aklilu Almaz Amanuel Aster Awet Berhane Bereket Biniam Dawit Elsa Eyob Filmon Freweini
Genet Haben Habtom Haile Helen Henok Kidane Lidya Mebrahtu Mehari Merhawi Meron Mulu Natnael
Robel Samuel Saron Selam Semhar Senait Solomon Tekle Tesfay Tesfaye Tigist Tsegay Yonas
Yohannes Yosef Yordanos Zewdi Abebe Alemayehu Bekele Desta Girma Kebede Mekonnen Tadesse Yomif
Ahmadshah Ali Arash Azadeh Babak Dariush Farid Farzana Farzad Fereshteh Golnaz Hamed Hossein
Javad Laleh Mahsa Mahnaz Masoud Mehdi Mina Mohsen Nasrin Parisa Parviz Reza Roya Saeed Shabnam
Shirin Soraya Zahir Zarmina Homayoun Wahid Naveed Sadia Hina Imran Asif Bushra Faiza Ayşe Burak
Cem Elif Emine Emre Fatma Hakan Hatice Kemal Mehmet Murat Serkan Zeynep Özlem Agnieszka
Aleksander Aleksandra Andrzej Anna Barbara Bartosz Dariusz Dorota Ewa Grzegorz Iwona Jacek
Jakub Jan Joanna Kamil Karolina Katarzyna Krzysztof Łukasz Maciej Magdalena Małgorzata Marek
Mariusz Marta Mateusz Michał Monika Natalia Paweł Piotr Przemysław Rafał Sebastian Stanisław
Szymon Tadeusz Tomasz Wiktoria Witold Wojciech Zbigniew Zofia Żaneta Jolanta Beata Aušra Darius
Giedrius Ieva Jonas Jurgita Mindaugas Rasa Rūta Tomas Vaida Vilma Žygimantas Andrei Dmitri
Irina Ivan Nikolai Olga Sergei Svetlana Tatiana Vladimir Yulia Oksana Taras Anh Binh Chau Cuong
Dung Duc Hanh Hieu Hoa Hung Huong Khanh Linh Minh Ngoc Phuong Quang Thanh Thao Thuy Trang Trung
Tuan Tung Vinh Xuan Hoang Phuc Somchai Somsak Siriporn Malee Nittaya Kanya Arisa Ploy Jose
Maria Rodrigo Ramon Jocelyn Marites Haruki Hikaru Hiroshi Kenji Kenta Keiko Makoto Naoko
Satoshi Takashi Takeshi Yuki Yuko Yoshiko Wei Jing Ming Xiao Yan Ying Zhen Hui Andrew Anthony
Ashley Barry Brian Bruce Charles Charlotte Christopher Daniel David Deborah Donald Edward
Elizabeth Emily Gary George Gregory Harry Henry Jack James Jane Jason Jennifer Jessica Joe John
Jonathan Joseph Joshua Justin Karen Kate Kevin Kimberly Larry Laura Linda Margaret Matthew
Michael Nancy Nicholas Patricia Patrick Paul Peter Rachel Richard Robert Ronald Ryan Sarah
Scott Stephen Steven Susan Thomas Timothy Tyler William Keir Boris Rishi Theresa Kamala Hillary
Alain Amélie Antoine Camille Céline Christophe Claire Didier Emmanuel François Françoise
Frédéric Guillaume Hélène Isabelle Jacques Jean Julien Laurent Léa Louis Manon Marie Mathieu
Nicolas Olivier Philippe Pierre Sébastien Sylvie Thierry Valérie Yves Ségolène Marine Andreas
Angela Dieter Friedrich Gerhard Günter Hannelore Heinz Helmut Jürgen Karl Klaus Lukas Manfred
Olaf Ralf Sabine Stefan Ursula Uwe Wolfgang Annalena Pieter Jeroen Joost Sander Alejandro
Antonio Carlos Carmen Diego Dolores Fernando Francisco Isabel Javier Juan Luis Manuel Miguel
Pablo Pedro Rafael Raúl Sergio Alessandro Federica Francesca Giovanni Giorgia Giuseppe Lorenzo
Luca Marco Matteo Paolo Roberto Silvio Valentina Sofia Chiara
`.trim().split(/\s+/);

export const FREMMEDE_ETTERNAVN = `
Abdi Abdullahi Ahmed Ali Hassan Hussein Ibrahim Ismail Jama Mohamed Mohamud Mohammed Muse Nur
Omar Osman Warsame Yusuf Farah Egal Aden Hersi Dahir Elmi Gedi Guled Jibril Abdirahman Haji
Abdelrahman Haddad Khalil Mansour Nasser Saleh Suleiman Youssef Hamdan Darwish Mahmood
Tesfamariam Gebremedhin Gebremariam Gebru Ghebreyesus Habte Haile Kidane Mehari Tekle Tesfay
Tesfaye Weldemichael Berhane Asfaha Bahta Ghebremedhin Kahsay Negash Tsegay Woldu Yohannes
Ahmadi Azizi Habibi Hashemi Hosseini Jafari Karimi Mohammadi Mousavi Noori Rahimi Rezaei
Sadeghi Sultani Safi Haidari Nazari Amiri Akbari Rahmani Qureshi Chaudhry Hussain Iqbal Butt
Malik Aydın Arslan Çelik Demir Doğan Kaya Öztürk Özdemir Şahin Yıldırım Yıldız Yılmaz Koç Kurt
Nowak Kowalski Kowalska Wiśniewski Wiśniewska Wójcik Kowalczyk Kamiński Kamińska Lewandowski
Lewandowska Zieliński Zielińska Szymański Szymańska Woźniak Dąbrowski Dąbrowska Kozłowski
Jankowski Mazur Kwiatkowski Krawczyk Piotrowski Grabowski Nowakowski Pawłowski Michalski
Nowicki Nowicka Adamczyk Dudek Zając Wieczorek Jabłoński Król Majewski Olszewski Jaworski
Kazlauskas Jankauskas Petrauskas Stankevičius Vasiliauskas Žukauskas Butkus Paulauskas Ivanov
Petrov Smirnov Sidorov Popov Kuznetsov Sokolov Shevchenko Kovalenko Bondarenko Nguyen Tran Pham
Hoang Phan Vu Vo Dang Bui Ngo Duong Truong Dinh Watanabe Tanaka Suzuki Takahashi Sato Ito
Yamamoto Nakamura Kobayashi Kato Yoshida Yamada Smith Johnson Williams Jones Miller Davis
Wilson Taylor Clarke Clark Walker Wright Thompson Harris Martin Robinson Lewis Allen Scott
Baker Adams Campbell Mitchell Roberts Carter Phillips Evans Turner Parker Collins Edwards
Stewart Morris Murphy Rogers Morgan Cooper Peterson Bailey Kelly Howard Richardson Watson
Bennett Hughes Sanders Myers Foster Powell Jenkins Russell Sullivan Coleman Butler Henderson
Barnes Fisher Simmons Patterson Reynolds Hamilton Graham Wallace Owens Gibson Ellis Stevens
Murray Marshall Kennedy O'Brien O'Connor O'Neill Dubois Durand Lefebvre Moreau Laurent Simon
Michel Leroy Roux Fournier Girard Bonnet Dupont Lambert Fontaine Rousseau Vincent Müller
Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann Koch Richter Klein Schröder
Neumann Schwarz Zimmermann Braun Krüger Hartmann Lange Werner Krause Lehmann Köhler Maier Huber
Kaiser Fuchs Peters Jansen Bakker Visser Smit Mulder Bos Vos Dekker García Rodríguez González
Fernández López Martínez Sánchez Pérez Gómez Ruiz Hernández Díaz Moreno Álvarez Romero Navarro
Torres Rossi Russo Ferrari Esposito Bianchi Romano Colombo Ricci Marino Greco Gallo Conti Costa
Giordano Mancini Rizzo Lombardi Moretti
`.trim().split(/\s+/);
