/*
 * Tests key packages through their whole life: sealed, opened, picked out of surrounding text,
 * kept as the waiting one, offered and taken into use. The plain tests work on package texts
 * alone, and the helpers cut such a text at the magic and the first full stop so that one part can
 * be swapped while the rest stays as sealed. The MedMappe tests put keys of a given role in a data
 * folder, run the intake there and read the store back. The waiting package is shared by the whole
 * process, so its test starts by clearing it.
 */
#include "organisation/nokkelpakke.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/lager.h"
#include "keys/samarbeid.h"
#include "keys/testhjelp.h"
#include "organisation/tekster.h"

namespace nivra::organisation::nokkelpakke {
namespace {

using keys::Hemmelig;
using keys::Meta;
using keys::test::MedDatamappe;
using ojson = nlohmann::ordered_json;

const std::string ODELAGT(tekster::pakke_odelagt);
const std::string FEIL_KODE(tekster::kode_stemmer_ikke);

// A root key is 32 bytes, here one letter repeated, so a test can name its keys by letter and
// compare roots or ids to tell which key ended up where.
Hemmelig rot_av(char c) { return Hemmelig::fra(std::string(32, c)); }
std::string id_av(char c) { return *nokkel_id(rot_av(c)); }

// A cheap package (the KDF at its floor) for the tests that do not measure the KDF.
Laget billig(char c, const std::string& virksomhet) { return *lag_av(rot_av(c), virksomhet, 8, 1); }

// The header runs from the end of the magic to the first full stop; it is returned decoded, as the
// exact JSON bytes that were sealed.
std::string hode_av(const std::string& pakke) {
  auto rest = pakke.substr(MAGI.size());
  return *base64_dekod(rest.substr(0, rest.find('.')));
}
// Stays base64url text, so it can be put behind another header without being encoded again.
std::string forseglet_av(const std::string& pakke) {
  auto rest = pakke.substr(MAGI.size());
  return rest.substr(rest.find('.') + 1);
}
// Joins a new header to the old sealed part. The seal covers the header bytes, so a header that
// differs in a single byte no longer fits it.
std::string med_hode(const std::string& pakke, const std::string& hode) {
  return std::string(MAGI) + base64url_kod(hode) + "." + forseglet_av(pakke);
}

// Seals any plaintext under a header of the package's shape, so a right code meets a
// wrong content.
std::string forsegl(const std::string& virksomhet, const std::string& nokkel_id_tekst, const std::string& klar,
                    std::string_view kode) {
  // The KDF floor again, 8 KiB and one round. The same numbers go into the header below, since
  // opening derives the key from what the header says.
  auto kdf = *keys::Kdf::ny(8, 1, 1);
  auto nonce = keys::tilfeldig(12).verdi();
  ojson k = {{"navn", kdf.navn}, {"minneKib", kdf.minneKib}, {"runder", kdf.runder}, {"parallell", 1}, {"salt", kdf.salt}};
  ojson h = {{"v", 1}, {"virksomhet", virksomhet}, {"nokkelId", nokkel_id_tekst}, {"kdf", k}, {"nonce", base64_kod(nonce.view())}};
  // Dumped once and used both as associated data and as the carried header; the two must be the
  // same bytes or the seal would not open.
  const std::string hj = h.dump();
  auto nokkel = keys::avled(kode, kdf).verdi();
  // The associated data is the magic followed by the header JSON before base64url, not the encoded
  // text.
  auto ct = *keys::gcm_krypter(nokkel.view(), nonce.view(), std::string(MAGI) + hj, klar);
  return std::string(MAGI) + base64url_kod(hj) + "." + base64url_kod(keys::som_tekst(ct));
}

TEST(Nokkelpakke, AFreshPackageOpensWithItsOwnCodeHoweverTypedAndWithNoOther) {
  // The real cost once: the package a custodian makes.
  auto laget = lag_av(rot_av('r'), "Øst kommune");
  ASSERT_TRUE(laget.ok()) << laget.feiltekst();
  EXPECT_EQ(laget->pakke.rfind(MAGI, 0), 0u);
  // Twelve characters in three groups of four with two hyphens: 12 + 2 = 14.
  EXPECT_EQ(laget->kode.size(), 14u);
  // The search starts after the magic because its "Ø" lies outside this alphabet. It takes two
  // bytes in UTF-8, so the magic is 21 bytes long though it shows 20 characters.
  EXPECT_EQ(laget->pakke.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.", MAGI.size()),
            std::string::npos);
  auto hode = nlohmann::json::parse(hode_av(laget->pakke));
  EXPECT_EQ(hode["kdf"]["minneKib"], 65536);
  EXPECT_EQ(hode["kdf"]["runder"], 3);
  // Parsed as ordered_json, which keeps the order of the text. The plain json type sorts its keys
  // and would give "kdf" first whatever the header looked like.
  EXPECT_EQ(ojson::parse(hode_av(laget->pakke)).begin().key(), "v");

  // The code as a hurried reader might type it, in small letters and without hyphens; it has to
  // open the package as well as the shown form does.
  std::string liten;
  for (char c : laget->kode)
    if (c != '-') liten += char(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& kode : {laget->kode, liten}) {
    auto a = apne(laget->pakke, kode);
    ASSERT_TRUE(a.ok()) << a.feiltekst();
    EXPECT_TRUE(a->rot == rot_av('r'));
    EXPECT_EQ(a->meta.rolle, "medlem");
    EXPECT_EQ(a->meta.virksomhet, "Øst kommune");
    EXPECT_EQ(a->hode.nokkelId, id_av('r'));
  }
  // Has the form of a code but is not the one drawn, so the refusal comes from the seal and not
  // from the typing.
  auto feil = apne(laget->pakke, "0000-0000-0000");
  ASSERT_FALSE(feil.ok());
  EXPECT_EQ(feil.feiltekst(), FEIL_KODE);
}

// Codes and texts must differ even though key and organisation are the same; that both packages
// hold one key shows only after opening each with its own code.
TEST(Nokkelpakke, TwoMakingsOfOneKeyHaveIndependentCodesAndTexts) {
  auto a = billig('r', "Etaten"), b = billig('r', "Etaten");
  EXPECT_NE(a.kode, b.kode);
  EXPECT_NE(a.pakke, b.pakke);
  EXPECT_TRUE(apne(b.pakke, b.kode)->rot == apne(a.pakke, a.kode)->rot);
}

TEST(Nokkelpakke, AChangedOrMalformedPackageSaysWhatIsWrong) {
  auto l = billig('r', "Etaten");
  const std::string h = hode_av(l.pakke);
  // Kept as ordered_json so that dumping it again leaves the other fields in their old order, and
  // a case differs from the real header only where it means to.
  auto j = ojson::parse(h);
  // Each change works on a fresh copy of the header, so changes do not add up from one case to the
  // next.
  auto endret = [&](auto f) {
    ojson k = j;
    f(k);
    return med_hode(l.pakke, k.dump());
  };
  const std::string rest = l.pakke.substr(MAGI.size());
  const std::string hode64 = rest.substr(0, rest.find('.'));
  // The changed name leaves a well-formed header, so it fails first at the seal and gets the
  // wrong-code text: the seal cannot tell a changed header from a wrong code. The doubled key is
  // added as text, since a JSON object cannot hold it twice. The sealed part must have at least 48
  // bytes, 32 for the root and 16 for the tag, so 47 is one too few.
  struct Tilfelle {
    const char* hva;
    std::string pakke;
    std::string tekst;
  } tilfeller[] = {
      {"navnet endret i hodet", endret([](ojson& k) { k["virksomhet"] = "Vest kommune"; }), FEIL_KODE},
      {"versjon 2", endret([](ojson& k) { k["v"] = 2; }), std::string(tekster::pakke_nyere)},
      {"versjon 0", endret([](ojson& k) { k["v"] = 0; }), std::string(tekster::pakke_nyere)},
      {"en nøkkel for mye", endret([](ojson& k) { k["ekstra"] = 1; }), ODELAGT},
      {"uten nonce", endret([](ojson& k) { k.erase("nonce"); }), ODELAGT},
      {"nonce på 11 byte", endret([](ojson& k) { k["nonce"] = base64_kod(std::string(11, 'n')); }), ODELAGT},
      {"en nøkkel to ganger", med_hode(l.pakke, h.substr(0, h.size() - 1) + ",\"v\":1}"), ODELAGT},
      {"forseglet del under 48 byte", med_hode(l.pakke, h).substr(0, MAGI.size() + hode64.size() + 1) +
                                          base64url_kod(std::string(47, 'x')),
       ODELAGT},
      {"utfylling i hodet", std::string(MAGI) + hode64 + "=." + forseglet_av(l.pakke), ODELAGT},
      {"utfylling i den forseglede delen", l.pakke + "==", ODELAGT},
      {"to punktum", std::string(MAGI) + hode64 + ".." + forseglet_av(l.pakke), ODELAGT},
      {"uten punktum", std::string(MAGI) + hode64, ODELAGT},
      {"uten magi", l.pakke.substr(1), std::string(tekster::ingen_pakke)},
      {"ukjent KDF", endret([](ojson& k) { k["kdf"]["navn"] = "scrypt"; }), ODELAGT},
  };
  // The code is the right one throughout, so each refusal is due to the package.
  for (const auto& t : tilfeller) {
    auto a = apne(t.pakke, l.kode);
    ASSERT_FALSE(a.ok()) << t.hva;
    EXPECT_EQ(a.feiltekst(), t.tekst) << t.hva;
  }
}

// Here the seal opens, and the checks on what lies inside must refuse. A member's package has to
// hold the root followed by metadata with the role "medlem", the header's organisation and no
// salt, and the root must give the header's key id.
TEST(Nokkelpakke, ARightCodeOverAWrongContentIsABrokenPackage) {
  const std::string kode = "ABCDEFGHJKMN";
  const std::string rot(32, 'r');
  auto medlem = [](const char* rolle, const char* v) {
    Meta m;
    m.rolle = rolle;
    m.virksomhet = v;
    return m.json();
  };
  // Right in role and organisation, so the salt alone is what gets it refused.
  Meta med_salt;
  med_salt.rolle = "medlem";
  med_salt.virksomhet = "Etaten";
  med_salt.salt = "c2FsdA==";
  struct Tilfelle {
    const char* hva;
    std::string nokkel_id_tekst, klar;
  } tilfeller[] = {
      {"rollen eier", id_av('r'), rot + medlem("eier", "Etaten")},
      {"en annen virksomhet", id_av('r'), rot + medlem("medlem", "Vest")},
      {"nøkkel-ID-en stemmer ikke", id_av('s'), rot + medlem("medlem", "Etaten")},
      {"bare nøkkelen", id_av('r'), rot},
      {"ikke JSON bak nøkkelen", id_av('r'), rot + "{"},
      {"med salt", id_av('r'), rot + med_salt.json()},
  };
  for (const auto& t : tilfeller) {
    auto a = apne(forsegl("Etaten", t.nokkel_id_tekst, t.klar, kode), kode);
    ASSERT_FALSE(a.ok()) << t.hva;
    EXPECT_EQ(a.feiltekst(), ODELAGT) << t.hva;
  }
  // The control: the same helper with matching contents opens, so the refusals above come from the
  // one thing each case changes.
  EXPECT_TRUE(apne(forsegl("Etaten", id_av('r'), rot + medlem("medlem", "Etaten"), kode), kode).ok());
}

TEST(Nokkelpakke, APackageIsFoundInAnyTextByTheFirstPlaceThatLooksLikeOne) {
  auto l = billig('r', "Etaten");
  const std::string lop = l.pakke.substr(MAGI.size());
  // Links carry the "Ø" percent-encoded as its two UTF-8 bytes, C3 98. The result is still
  // expected with a plain "Ø", equal to the package as made.
  const std::string lenke = "nivra://aktiver?nokkel=NIVRA-N%C3%98KKELPAKKE-1." + lop;
  // Broken after five characters of the header, so the run ends before the full stop that parts
  // header and sealed part.
  const std::string brudd_hode = std::string(MAGI) + lop.substr(0, 5) + "\n" + lop.substr(5);
  // Full stops that end a sentence are not part of the package, nor is what follows an "&" or a
  // space. In the case where the first place decides, the magic is followed by a space; the search
  // does not go on to the whole package later in the text.
  struct Tilfelle {
    const char* hva;
    std::string tekst;
    std::optional<std::string> ventet;
  } tilfeller[] = {
      {"lenke", lenke, l.pakke},
      {"lenke med liten c", "nivra://aktiver?nokkel=NIVRA-N%c3%98KKELPAKKE-1." + lop, l.pakke},
      {"punktum etter", "Her er den: " + l.pakke + "...", l.pakke},
      {"& etter", lenke + "&x=1", l.pakke},
      {"mellomrom etter", l.pakke + " hilsen IT", l.pakke},
      {"forleddet med små bokstaver", "nivra-nØkkelpakke-1." + lop, std::nullopt},
      {"kkelpakke med små bokstaver", "NIVRA-NØkkelpakke-1." + lop, std::nullopt},
      {"første sted avgjør", std::string(MAGI) + " og så " + l.pakke, std::nullopt},
      {"linjeskift i hodet", brudd_hode, std::nullopt},
      {"ingenting", "Hei", std::nullopt},
  };
  for (const auto& t : tilfeller) EXPECT_EQ(finn_pakke(t.tekst), t.ventet) << t.hva;
  // A break in the sealed part leaves a package that does not open.
  auto kuttet = finn_pakke(l.pakke.substr(0, l.pakke.size() - 10) + "\n" + l.pakke.substr(l.pakke.size() - 10));
  // A package is found because the header and the full stop are whole; only the last ten
  // characters are lost, and that shows at opening.
  ASSERT_TRUE(kuttet);
  EXPECT_FALSE(apne(*kuttet, l.kode).ok());
}

TEST(Nokkelpakke, TheWaitingPackageIsTheLastReadableOneThatArrived) {
  // Another test in the same process may have left a package waiting.
  glem_ventende();
  auto a = billig('a', "A-etaten"), b = billig('b', "B-etaten");
  EXPECT_EQ(merk("nivra://aktiver?nokkel=" + a.pakke), "A-etaten");
  EXPECT_EQ(merk(a.pakke), "A-etaten");
  EXPECT_EQ(ventende(), a.pakke);
  // A text without a readable package answers nothing and leaves the waiting one in place, as the
  // check below confirms.
  EXPECT_EQ(merk("ingen pakke her"), std::nullopt);
  EXPECT_EQ(merk(std::string(MAGI) + "ikke.gyldig"), std::nullopt);
  EXPECT_EQ(ventende(), a.pakke);
  EXPECT_EQ(merk(b.pakke), "B-etaten");
  EXPECT_EQ(ventende(), b.pakke);
  // Package b arrived after a, so finishing with a must not throw away b.
  glem_ventende_om(a.pakke);
  EXPECT_EQ(ventende(), b.pakke);
  glem_ventende_om(b.pakke);
  EXPECT_EQ(ventende(), std::nullopt);
}

// Gives each test a data folder of its own, with m as the key folder inside the store's layout.
// The setup helpers return void because ASSERT macros require it; a failure there ends the helper,
// not the test that called it.
class MedMappe : public ::testing::Test, public MedDatamappe {
 protected:
  void SetUp() override { m = *keys::lager::mappe(); }
  // Used on a folder without a key. The default metadata makes it a personal key, read back with
  // the role "eier".
  void eier(char c) { ASSERT_TRUE(keys::lager::skriv_ny_nokkel_med(m, rot_av(c), Meta{}).ok()); }
  // Installs over whatever key is there, so a test can move the same machine from one role to
  // another.
  void med_rolle(char c, const char* rolle, const char* virksomhet) {
    Meta meta;
    meta.rolle = rolle;
    meta.virksomhet = virksomhet;
    ASSERT_TRUE(keys::installer_med(m, rot_av(c), meta).ok());
  }
  // Reads the store anew on each call, so a check sees what the code under test wrote and not an
  // earlier copy.
  Gjeldende gjeldende() { return keys::lager::les_nokkel_med_meta(m).verdi(); }
  std::string gjeldende_id() { return *nokkel_id(gjeldende()->rot); }
  fs::path m;
};

// In this test rot is the fixture's folder, standing in for the policy folder, and not a root key.
TEST_F(MedMappe, TheItFileIsReadUpToItsLimitAndMayHoldOtherText) {
  auto l = billig('r', "Etaten");
  auto skriv = [&](const std::string& innhold) { std::ofstream(rot / IT_FILNAVN, std::ios::binary) << innhold; };
  EXPECT_EQ(fra_it_i(rot), std::nullopt);
  skriv("Til alle: " + l.pakke + ". Hilsen IT\n");
  EXPECT_EQ(fra_it_i(rot), l.pakke);
  // Fills the file to exactly 65536 bytes, which is still read; one more space makes 65537 and the
  // file counts as holding nothing.
  std::string fyll(IT_GRENSE - l.pakke.size(), ' ');
  skriv(l.pakke + fyll);
  EXPECT_EQ(fra_it_i(rot), l.pakke);
  skriv(l.pakke + fyll + " ");
  EXPECT_EQ(fra_it_i(rot), std::nullopt);
  // The byte FF cannot occur in UTF-8, and it rules out the whole file even though a complete
  // package stands before it.
  skriv(l.pakke + "\xFF");
  EXPECT_EQ(fra_it_i(rot), std::nullopt);
}

TEST_F(MedMappe, ThePackageOfferedDependsOnTheKeyInUse) {
  auto lenke = billig('l', "Lenke-etaten"), it = billig('i', "IT-etaten");
  // Shows the choice as source and organisation, so one comparison covers both which package won
  // and where it came from.
  auto valgt = [&](const Gjeldende& g, std::optional<std::string> a, std::optional<std::string> b) {
    auto v = velg_blant(g, a, b);
    return v ? v->kilde + ":" + v->hode.virksomhet : std::string("ingen");
  };
  EXPECT_EQ(valgt(std::nullopt, lenke.pakke, it.pakke), "lenke:Lenke-etaten");
  // A waiting package that cannot be read does not block the one from IT.
  EXPECT_EQ(valgt(std::nullopt, std::string(MAGI) + "x.y", it.pakke), "it:IT-etaten");
  eier('i');
  EXPECT_EQ(valgt(gjeldende(), std::nullopt, it.pakke), "ingen") << "nøkkelen er alt i bruk";
  // With a personal key in use the other package is still offered, and the link goes before IT.
  EXPECT_EQ(valgt(gjeldende(), lenke.pakke, it.pakke), "lenke:Lenke-etaten");
  // Once the machine is a member, neither package is offered.
  med_rolle('m', "medlem", "Etaten");
  EXPECT_EQ(valgt(gjeldende(), lenke.pakke, it.pakke), "ingen");

  // A member offered another key can only take it as a collaboration key, and its own key too.
  EXPECT_TRUE(trengs_som_samarbeid(m, gjeldende(), id_av('l')));
  EXPECT_TRUE(trengs_som_samarbeid(m, gjeldende(), gjeldende_id()));
  ASSERT_TRUE(*keys::legg_til_samarbeid(m, rot_av('l'), "Lenke-etaten"));
  EXPECT_FALSE(trengs_som_samarbeid(m, gjeldende(), id_av('l')));
  // Without a key of its own the machine can take the package as its main key, so there is nothing
  // to add it beside.
  EXPECT_FALSE(trengs_som_samarbeid(m, std::nullopt, id_av('l')));
}

TEST_F(MedMappe, TakingAPackageIntoUseFollowsTheRoleOfTheMachine) {
  auto pakke = billig('p', "Pakke-etaten");
  using O = std::optional<std::string>;
  // The custodian's key is never replaced here: without a choice the package is added beside it,
  // so something changed but the role stays "ansvarlig"; asking for "medlem", or running at
  // start-up, is refused. A personal key gives way to the package unless "samarbeid" is chosen. At
  // start-up that choice writes nothing.
  struct Tilfelle {
    const char* hva;
    std::function<void()> oppsett;
    O som;
    bool oppstart;
    std::string ventet;  // "endret", "uendret" or the error text
    std::string rolle_etter;
  } tilfeller[] = {
      {"uten nøkkel", [] {}, O{}, false, "endret", "medlem"},
      {"personlig nøkkel, uten valg", [&] { eier('e'); }, O{}, false, "endret", "medlem"},
      {"personlig nøkkel, som medlem", [&] { eier('e'); }, O{"medlem"}, false, "endret", "medlem"},
      {"ansvarlig, uten valg", [&] { med_rolle('a', "ansvarlig", "Egen"); }, O{}, false, "endret", "ansvarlig"},
      {"ansvarlig, som medlem", [&] { med_rolle('a', "ansvarlig", "Egen"); }, O{"medlem"}, false,
       tekster::ansvarlig_byttes_ikke("Egen"), "ansvarlig"},
      {"ansvarlig ved oppstart", [&] { med_rolle('a', "ansvarlig", "Egen"); }, O{}, true,
       tekster::ansvarlig_byttes_ikke("Egen"), "ansvarlig"},
      {"medlem av en annen, som medlem", [&] { med_rolle('a', "medlem", "Annen"); }, O{"medlem"}, false,
       tekster::har_alt_nokkelen("Annen"), "medlem"},
      {"medlem med samme nøkkel", [&] { med_rolle('p', "medlem", "Pakke-etaten"); }, O{}, false, "uendret", "medlem"},
      {"samme nøkkel som samarbeid", [&] { med_rolle('p', "medlem", "Pakke-etaten"); }, O{"samarbeid"}, false,
       std::string(tekster::egen_nokkel), "medlem"},
      {"samarbeid ved oppstart", [&] { eier('e'); }, O{"samarbeid"}, true, "uendret", "eier"},
      {"samarbeid på en personlig nøkkel", [&] { eier('e'); }, O{"samarbeid"}, false, "endret", "eier"},
  };
  for (const auto& t : tilfeller) {
    // Starts from an empty store, so no key or role from the case before can affect this one.
    std::filesystem::remove_all(m);
    m = *keys::lager::mappe();
    t.oppsett();
    auto u = ta_i_bruk_i(m, pakke.pakke, pakke.kode, t.oppstart, t.som);
    // Folds both outcomes and the error text into one string, so a single column in the table
    // covers them.
    std::string fikk = u.ok() ? (*u ? "endret" : "uendret") : u.feiltekst();
    EXPECT_EQ(fikk, t.ventet) << t.hva;
    // Checked after refusals too, where the role must be as the setup left it.
    EXPECT_EQ(gjeldende()->meta.rolle, t.rolle_etter) << t.hva;
  }
  // The personal key that was replaced lies in the archive; the collaboration key in its folder.
  std::filesystem::remove_all(m);
  m = *keys::lager::mappe();
  eier('e');
  // A request waiting in the folder must survive the change of key.
  std::ofstream(m / "foresporsel.bin") << "ventende";
  ASSERT_TRUE(*ta_i_bruk_i(m, pakke.pakke, pakke.kode, false, std::nullopt));
  EXPECT_EQ(*les_fil(m / "foresporsel.bin"), "ventende") << "forespørselen venter fortsatt";
  EXPECT_EQ(gjeldende_id(), id_av('p'));
  EXPECT_EQ(gjeldende()->meta.virksomhet, "Pakke-etaten");
  ASSERT_EQ(keys::tidligere_mapper(m)->size(), 1u);
  med_rolle('a', "ansvarlig", "Egen");
  ASSERT_TRUE(*ta_i_bruk_i(m, pakke.pakke, pakke.kode, false, std::nullopt));
  ASSERT_EQ(keys::samarbeidsnokler(m).size(), 1u);
  EXPECT_EQ(keys::samarbeidsnokler(m)[0].virksomhet, "Pakke-etaten");
  // The key is already among the collaboration keys, so a second round writes nothing and answers
  // false.
  EXPECT_FALSE(*ta_i_bruk_i(m, pakke.pakke, pakke.kode, false, std::optional<std::string>("samarbeid")));
}

// The wrong code must be caught before the old key is moved, hence the check that the archive is
// still empty.
TEST_F(MedMappe, AWrongCodeOrAnUnreadableStoreAtStartUpWritesNothing) {
  auto pakke = billig('p', "Pakke-etaten");
  eier('e');
  auto u = ta_i_bruk_i(m, pakke.pakke, "0000-0000-0000", false, std::nullopt);
  ASSERT_FALSE(u.ok());
  EXPECT_EQ(u.feiltekst(), FEIL_KODE);
  EXPECT_EQ(gjeldende_id(), id_av('e'));
  EXPECT_TRUE(keys::tidligere_mapper(m)->empty());

  // Overwrites the store with bytes that are no key. At start-up nobody is there to decide, so
  // this is an error and the damaged file is left where it is.
  std::ofstream(m / keys::lager::FILNAVN, std::ios::binary | std::ios::trunc) << "skadet";
  EXPECT_FALSE(ta_i_bruk_i(m, pakke.pakke, pakke.kode, true, std::nullopt).ok());
  EXPECT_TRUE(keys::tidligere_mapper(m)->empty());
  // Interactively the package is installed and the unreadable store archived.
  EXPECT_TRUE(*ta_i_bruk_i(m, pakke.pakke, pakke.kode, false, std::nullopt));
  EXPECT_EQ(gjeldende_id(), id_av('p'));
  EXPECT_EQ(keys::tidligere_mapper(m)->size(), 1u);
}

TEST_F(MedMappe, TheItPackageAtStartUpIsTakenOnceAndReportsEveryRefusal) {
  auto pakke = billig('p', "IT-etaten");
  // Builds a policy with or without a code; an empty argument leaves the key out altogether, which
  // is not the same as giving an empty code.
  auto politikk = [](const std::string& kode) -> retningslinjer::Utfall {
    return *retningslinjer::tolk(kode.empty() ? R"({"versjon":1})"
                                              : R"({"versjon":1,"nokkelkode":")" + kode + "\"}");
  };
  const Result<fs::path> mappe = m;
  // No policy, a policy without a code, and a code without a package are ordinary states and give
  // no line. From there on a refusal is reported with its reason.
  EXPECT_EQ(ved_oppstart_med(std::monostate{}, pakke.pakke, mappe), std::nullopt);
  EXPECT_EQ(ved_oppstart_med(politikk(""), pakke.pakke, mappe), std::nullopt);
  EXPECT_EQ(ved_oppstart_med(politikk(pakke.kode), std::nullopt, mappe), std::nullopt);
  EXPECT_EQ(ved_oppstart_med(politikk("0000-0000-0000"), pakke.pakke, mappe),
            "nøkkelpakken fra IT ble ikke tatt i bruk: Koden stemmer ikke.");
  eier('e');
  EXPECT_EQ(ved_oppstart_med(politikk(pakke.kode), pakke.pakke, mappe), "nøkkelpakken fra IT er tatt i bruk");
  EXPECT_EQ(gjeldende_id(), id_av('p'));
  EXPECT_EQ(ved_oppstart_med(politikk(pakke.kode), pakke.pakke, mappe), std::nullopt) << "bare én gang";
  // A custodian's machine keeps its key, and the line names its organisation.
  med_rolle('a', "ansvarlig", "Egen");
  EXPECT_EQ(ved_oppstart_med(politikk(pakke.kode), pakke.pakke, mappe),
            "nøkkelpakken fra IT ble ikke tatt i bruk: Denne maskinen er nøkkelansvarlig for Egen. Nøkkelen her byttes ikke.");
}

TEST_F(MedMappe, OnlyTheCustodianMakesAPackageAndThePolicyComesFirst) {
  retningslinjer::Utfall ingen = std::monostate{};
  auto uten_eksport = *retningslinjer::tolk(R"({"versjon":1,"nokkelEksport":false})");
  EXPECT_EQ(lag(m, "x", ingen).feiltekst(), tekster::ingen_nokkel_her);
  eier('e');
  // The policy forbids export here, yet the answer is about the role: the role is checked before
  // the export switch.
  EXPECT_EQ(lag(m, "x", uten_eksport).feiltekst(), tekster::bare_ansvarlig_deler);
  med_rolle('m', "medlem", "Etaten");
  EXPECT_EQ(lag(m, "x", ingen).feiltekst(), tekster::bare_ansvarlig_deler);
  Meta meta;
  meta.rolle = "ansvarlig";
  meta.virksomhet = "Etaten";
  // Neither value can be decoded, so reaching the passphrase check gives the damaged-role text.
  // That makes the two answers below show how far the command got.
  meta.salt = "ikke base64";
  meta.avtrykk = "ikke base64";
  ASSERT_TRUE(keys::installer_med(m, rot_av('a'), meta).ok());
  // The export switch is named before the passphrase is even looked at.
  EXPECT_EQ(lag(m, "x", uten_eksport).feiltekst(), tekster::eksport_av);
  EXPECT_EQ(lag(m, "x", ingen).feiltekst(), "Rollen er skadet.");
}

}  // namespace
}  // namespace nivra::organisation::nokkelpakke
