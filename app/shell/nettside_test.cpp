/*
 * Checks svar_pa against small in-memory file sets instead of the embedded files. kontekst builds
 * the set with two fixed script hashes, and hode and direktiv pick a header and a policy directive
 * out of the answer. Between them the tests cover the nonces, the policy, the content types and
 * which paths are looked up at all.
 */
#include "shell/nettside.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace nivra::shell;

namespace {

// A missing header gives "", which is how the tests below check that no policy was sent.
std::string hode(const nivra::plattform::Nettsvar& s, const std::string& navn) {
  for (const auto& [n, v] : s.hoder)
    if (n == navn) return v;
  return "";
}

// The files are copied into the lambda, but lest is a bare pointer and must outlive the context.
// ny_nonce stays unset, so svar_pa falls back to tilfeldig_nonce.
Nettkontekst kontekst(std::map<std::string, std::string> filer, std::vector<std::string>* lest = nullptr) {
  Nettkontekst k;
  k.skripthasher = {"'sha256-AAAA'", "'sha256-BBBB'"};
  k.les = [filer, lest](const std::string& sti) -> std::optional<std::string> {
    if (lest) lest->push_back(sti);
    auto it = filer.find(sti);
    if (it == filer.end()) return std::nullopt;
    return it->second;
  };
  return k;
}

// Returns the value without name and semicolon. In "a 'self'; b x" the name "a" is found at 0 and
// the semicolon at 8, so six characters from position 2 give "'self'". The last directive has no
// semicolon and runs to the end.
std::string direktiv(const std::string& policy, const std::string& navn) {
  auto i = policy.find(navn + " ");
  if (i == std::string::npos) return "";
  auto j = policy.find(';', i);
  return policy.substr(i + navn.size() + 1, j == std::string::npos ? std::string::npos : j - i - navn.size() - 1);
}

}  // namespace

TEST(Nettside, StartsidenFarFerskNonceIStilOgSammeNonceIPolicy) {
  auto k = kontekst({{"/index.html", "<style nonce=\"%NIVRA_STIL_NONCE%\">a{}</style>"}});
  k.ny_nonce = tilfeldig_nonce;
  auto a = svar_pa(k, "/");
  auto b = svar_pa(k, "/index.html");
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(a.kropp.find("%NIVRA_STIL_NONCE%"), std::string::npos);
  // Skips the 7 characters of nonce=" and takes 24, the Base64 length of 16 bytes.
  std::string na = a.kropp.substr(a.kropp.find("nonce=\"") + 7, 24);
  std::string nb = b.kropp.substr(b.kropp.find("nonce=\"") + 7, 24);
  EXPECT_NE(na, nb) << "hver lasting skal ha sin egen nonce";
  auto stil = direktiv(hode(a, "Content-Security-Policy"), "style-src");
  EXPECT_NE(stil.find("'nonce-" + na + "'"), std::string::npos) << stil;
  // The first answer's policy must not admit the nonce of the second.
  EXPECT_EQ(stil.find(nb), std::string::npos);
  EXPECT_EQ(hode(a, "Content-Type"), "text/html; charset=utf-8");
}

TEST(Nettside, PolicyHarSkripthashereneOgStengerAltAnnet) {
  auto k = kontekst({{"/index.html", "<p>"}});
  auto p = hode(svar_pa(k, "/index.html"), "Content-Security-Policy");
  EXPECT_EQ(direktiv(p, "script-src"), "'self' 'wasm-unsafe-eval' 'sha256-AAAA' 'sha256-BBBB'");
  EXPECT_EQ(direktiv(p, "object-src"), "'none'");
  EXPECT_EQ(direktiv(p, "frame-src"), "'none'");
  EXPECT_EQ(direktiv(p, "form-action"), "'none'");
  EXPECT_EQ(direktiv(p, "connect-src"), "'none'");
  EXPECT_EQ(direktiv(p, "img-src"), "'self' data: blob:");
  // Both searches find the first hit, and "wasm-" is 5 characters long. The positions differ by 5
  // only if the first unsafe-eval is the one inside wasm-unsafe-eval.
  EXPECT_EQ(p.find("unsafe-eval'"), p.find("wasm-unsafe-eval'") + 5) << "bare wasm-unsafe-eval er lov";
  // No nonce placeholder in the page: no nonce in the policy.
  EXPECT_EQ(p.find("'nonce-"), std::string::npos);
}

TEST(Nettside, SkriptOgAndreFilerHarRiktigTypeOgIngenPolicy) {
  // The cases include a name with several dots, where the last one counts, an ending in capitals,
  // and an unknown ending.
  struct Tilfelle {
    const char* sti;
    const char* type;
  } tilfeller[] = {
      {"/assets/index-AB12cd_-.js", "text/javascript; charset=utf-8"},
      {"/assets/pdf.worker.min.mjs", "text/javascript; charset=utf-8"},
      {"/assets/App-x.css", "text/css; charset=utf-8"},
      {"/assets/Literata.woff2", "font/woff2"},
      {"/vinter.JPG", "image/jpeg"},
      {"/lasting.mp4", "video/mp4"},
      {"/ukjent.bin", "application/octet-stream"},
  };
  std::map<std::string, std::string> filer;
  for (auto& t : tilfeller) filer[t.sti] = "x";
  auto k = kontekst(filer);
  for (auto& t : tilfeller) {
    auto s = svar_pa(k, t.sti);
    EXPECT_EQ(s.status, 200) << t.sti;
    EXPECT_EQ(hode(s, "Content-Type"), t.type) << t.sti;
    EXPECT_EQ(hode(s, "X-Content-Type-Options"), "nosniff") << t.sti;
    EXPECT_EQ(hode(s, "Content-Security-Policy"), "") << t.sti;
    EXPECT_EQ(s.kropp, "x");
  }
}

TEST(Nettside, BareRenestierSlasOppResten404) {
  std::vector<std::string> lest;
  auto k = kontekst({{"/index.html", "<p>"}, {"/a/b.js", "x"}}, &lest);
  // Seven paths break a rule: dot segments, empty segments at the start or end, no leading slash,
  // or a backslash. The last one is well formed but missing, so it alone may reach les.
  for (const char* sti : {"/../meta/skripthasher.txt", "/a/../index.html", "//index.html", "/a/./b.js", "/a/b.js/",
                          "a/b.js", "/a\\b.js", "/finnes-ikke.js"}) {
    auto s = svar_pa(k, sti);
    EXPECT_EQ(s.status, 404) << sti;
    EXPECT_EQ(hode(s, "Content-Security-Policy"), "");
  }
  // The status alone could not tell a refused path from a missing file; the recorded lookups can.
  EXPECT_EQ(lest, std::vector<std::string>{"/finnes-ikke.js"}) << "urene stier skal aldri slås opp";
}
