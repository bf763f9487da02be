/*
 * Puts cleaning and restoring entries into the desktop's file manager and launcher menu, and turns
 * the program's JSON answers into notifications. A fixed table of services is expanded into paths,
 * texts and modes. The installer, the path listing and the installed check all walk that same
 * expansion, so they agree on which files count. At window start a background thread installs or
 * removes the files according to policy. Separately, a start notice is built from a path and a
 * verb, and a final notice from the answer, which may also show a path or open the app.
 */
#include "integration/finder.h"

#include <thread>

#include <nlohmann/json.hpp>

#include "core/filer.h"
#include "integration/tekster.h"
#include "integration/utf8.h"
#include "organisation/retningslinjer.h"
#include "platform/apning.h"
#include "platform/filbehandler.h"
#include "platform/varsling.h"

namespace nivra::integration::finder {

namespace {

using nlohmann::json;
namespace r = organisation::retningslinjer;

// Desktop entries hold key=value lines, so the launcher's marker takes that form, while the shell
// scripts carry MERKE.
constexpr std::string_view STARTERMERKE = "X-Nivra-Tjeneste=no.nivra.app";

std::string s(std::string_view v) { return std::string(v); }

// Only what Nivra wrote carries its marker line; a user's own file of the same name stays.
bool er_var(const std::string& innhold) {
  for (std::string_view m : {MERKE, STARTERMERKE}) {
    // The search goes on from p + 1 because a hit inside a longer line says nothing about a later
    // hit that fills a line of its own.
    for (std::size_t p = innhold.find(m); p != std::string::npos; p = innhold.find(m, p + 1)) {
      bool start = p == 0 || innhold[p - 1] == '\n';
      bool slutt = p + m.size() == innhold.size() || innhold[p + m.size()] == '\n';
      if (start && slutt) return true;
    }
  }
  return false;
}

// A word of a desktop entry's Exec line: quoted whole, the four reserved characters
// escaped, "%" doubled (field codes), and then the backslashes of the value escaped.
std::optional<std::string> exec_ord(const std::string& ord) {
  // First pass, the quoting of the Exec word: /a$b becomes "/a\$b" and 50% becomes "50%%". A
  // control character gives nullopt, since a line break would end the Exec line.
  std::string q = "\"";
  for (char c : ord) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    if (c == '%') q += '%';
    q += c;
  }
  q += '"';
  // Second pass, the escaping of the value itself: each backslash from the first pass is doubled,
  // so "/a\$b" is stored as "/a\\$b". Merging the passes would lose one of the two levels.
  std::string ut;
  for (char c : q) {
    if (c == '\\') ut += '\\';
    ut += c;
  }
  return ut;
}

struct Fil {
  fs::path sti;
  std::string innhold;
  unsigned modus;
};

// Expands one service into the files it needs. With an empty fil that is a single script in
// st.skript, named after the service. Otherwise it is a helper script plus a launcher whose Exec
// points at it. The paths don't depend on program, so callers that only want paths may pass an
// empty one.
std::vector<Fil> innhold(const Steder& st, const Tjeneste& t, const std::string& program) {
  if (t.fil.empty()) return {{st.skript / s(t.navn), filskript(t.navn, program, t.verb), 0700}};
  auto skript = st.hjelpere / s(t.fil);
  // Cuts the leading "tekst " (6 characters), so "tekst rens" gives "rens". A service with a fil
  // must therefore have a verb that begins that way.
  auto retning = t.verb.substr(std::string_view("tekst ").size());
  return {{skript, tekstskript(t.navn, program, retning), 0700},
          {st.startere / ("no.nivra.app." + s(t.fil) + ".desktop"), starter(t.navn, skript), 0600}};
}

// symlink_status doesn't follow links, so a symlink is not counted as a file, and an error gives
// false.
bool er_fil(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

}  // namespace

// Each row is name, verb and fil. The name doubles as the script's file name when fil is empty,
// and the installer visits only paths derived from this table, so after a rename or removal here
// the old file is no longer found.
const std::vector<Tjeneste>& tjenester() {
  static const std::vector<Tjeneste> t = {
      {"Rens med Nivra", "rens", ""},
      {"Tilbakefør med Nivra", "tilbake", ""},
      {"Rens tekst med Nivra", "tekst rens", "rens-tekst"},
      {"Tilbakefør tekst med Nivra", "tekst tilbake", "tilbakefor-tekst"},
  };
  return t;
}

// Makes one single-quoted shell word. A quote inside closes the string, adds an escaped quote and
// reopens it: it's becomes 'it'\''s'.
std::string sitat(std::string_view ord) {
  std::string ut = "'";
  for (char c : ord) {
    if (c == '\'') ut += "'\\''";
    else ut += c;
  }
  return ut + "'";
}

// Builds a script that runs the program once per selected file. Relative arguments get $PWD in
// front, and "--" keeps a file name from being read as an option. The verb goes in unquoted, so it
// must be plain words. The marker has to stay alone on its line, or er_var would no longer
// recognise the file.
std::string filskript(std::string_view navn, std::string_view program, std::string_view verb) {
  return "#!/bin/sh\n" + s(MERKE) + "\n" +
         "# " + s(navn) + ": lagt hit av Nivra, og skrevet på nytt når Nivra flyttes.\n"
         "# Det nye legges ved siden av det som er valgt, som i appen. Ingenting forlater maskinen.\n"
         "# Finnes ikke Nivra her, letes den ikke opp: Nivra skriver dette på nytt neste gang den starter.\n"
         "NIVRA=" + sitat(program) + "\n"
         "[ -x \"$NIVRA\" ] || exit 0\n"
         "for f in \"$@\"; do\n"
         "  case \"$f\" in\n"
         "    /*) ;;\n"
         "    *) f=\"$PWD/$f\" ;;\n"
         "  esac\n"
         "  \"$NIVRA\" " + s(verb) + " --finder --stille -- \"$f\" >/dev/null 2>&1\n"
         "done\n";
}

// Builds a script that pipes the clipboard through the program, using the first tool set found:
// wl-clipboard under Wayland, then xclip, then xsel. Command substitution strips trailing
// newlines, so an x is printed after the text and cut off again with %x. For UT the x is printed
// only if the program succeeds, so a failed run without output matches no case and nothing is
// written back.
std::string tekstskript(std::string_view navn, std::string_view program, std::string_view retning) {
  return "#!/bin/sh\n" + s(MERKE) + "\n" +
         "# " + s(navn) + ": lagt hit av Nivra, og skrevet på nytt når Nivra flyttes.\n"
         "# Teksten på utklippstavlen behandles på maskinen. Går noe galt, står den som den var.\n"
         "# Finnes ikke Nivra her, letes den ikke opp: Nivra skriver dette på nytt neste gang den starter.\n"
         "NIVRA=" + sitat(program) + "\n"
         "[ -x \"$NIVRA\" ] || exit 0\n"
         "if [ -n \"$WAYLAND_DISPLAY\" ] && [ -x /usr/bin/wl-paste ] && [ -x /usr/bin/wl-copy ]; then\n"
         "  les() { /usr/bin/wl-paste --no-newline; }\n"
         "  skriv() { /usr/bin/wl-copy; }\n"
         "elif [ -x /usr/bin/xclip ]; then\n"
         "  les() { /usr/bin/xclip -selection clipboard -out; }\n"
         "  skriv() { /usr/bin/xclip -selection clipboard -in; }\n"
         "elif [ -x /usr/bin/xsel ]; then\n"
         "  les() { /usr/bin/xsel --clipboard --output; }\n"
         "  skriv() { /usr/bin/xsel --clipboard --input; }\n"
         "else\n"
         "  exit 0\n"
         "fi\n"
         "INN=$(les && printf x) || exit 0\n"
         "INN=${INN%x}\n"
         "[ -n \"$INN\" ] || exit 0\n"
         "UT=$(printf '%s' \"$INN\" | \"$NIVRA\" tekst " + s(retning) + " --tjeneste --stille --frist 60 2>/dev/null && printf x)\n"
         "case \"$UT\" in\n"
         "  *x) printf '%s' \"${UT%x}\" | skriv ;;\n"
         "esac\n";
}

std::string starter(std::string_view navn, const fs::path& skript) {
  auto ord = exec_ord(skript.string());
  if (!ord) return {};
  // The name's prefix picks the Comment text, so a cleaning service must keep a name that starts
  // with "Rens".
  bool rens = navn.rfind("Rens", 0) == 0;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + s(navn) + "\n" +
         "Comment=" + (rens ? "Renser teksten på utklippstavlen, på maskinen" : "Gir teksten på utklippstavlen navnene tilbake") + "\n" +
         "Exec=" + *ord + "\n" +
         "Icon=no.nivra.app\n"
         "Terminal=false\n"
         "Categories=Utility;\n"
         "StartupNotify=false\n" +
         s(STARTERMERKE) + "\n";
}

std::vector<fs::path> filer(const Steder& st, const Tjeneste& t) {
  std::vector<fs::path> ut;
  for (auto& f : innhold(st, t, "")) ut.push_back(f.sti);
  return ut;
}

// Brings the files in line with legg_inn and returns how many were written or removed; a mended
// mode is not counted. One file that can't be handled doesn't stop the rest.
int installer(const Steder& st, const std::string& program, bool legg_inn) {
  int endret = 0;
  for (const auto& t : tjenester()) {
    for (const auto& f : innhold(st, t, program)) {
      std::error_code ec;
      auto status = fs::symlink_status(f.sti, ec);
      bool finnes = !ec && fs::exists(status);
      std::optional<std::string> gammelt;
      // A symlink or directory at the path leaves gammelt empty and is thus treated as not ours.
      if (finnes && fs::is_regular_file(status)) {
        if (auto l = les_fil(f.sti, 1 << 20)) gammelt = std::move(*l);
      }
      // Something there that is not ours (or cannot be read to tell) is left alone.
      if (finnes && (!gammelt || !er_var(*gammelt))) continue;
      if (!legg_inn) {
        if (finnes && fs::remove(f.sti, ec)) ++endret;
        continue;
      }
      if (f.innhold.empty()) continue;  // a path a launcher cannot name
      // The text contains the program's path, so a moved program gives a different text and the
      // file is rewritten below.
      if (gammelt && *gammelt == f.innhold) {
        // Same text: only the mode may need mending.
        std::error_code me;
        if ((fs::status(f.sti, me).permissions() & fs::perms::all) != static_cast<fs::perms>(f.modus))
          fs::permissions(f.sti, static_cast<fs::perms>(f.modus), me);
        continue;
      }
      if (f.sti.parent_path() == st.hjelpere) {
        if (!lag_privat_mappe(st.hjelpere).ok()) continue;
      } else {
        fs::create_directories(f.sti.parent_path(), ec);
      }
      if (skriv_atomisk(f.sti, f.innhold, f.modus).ok()) ++endret;
    }
  }
  return endret;
}

// True only if every file of every service exists and carries a marker. The text isn't compared,
// so a script naming an older program path still counts.
bool lagt_inn(const Steder& st) {
  for (const auto& t : tjenester())
    for (auto& f : innhold(st, t, "")) {
      if (!er_fil(f.sti)) return false;
      auto l = les_fil(f.sti, 1 << 20);
      if (!l || !er_var(*l)) return false;
    }
  return true;
}

bool tillatt_av_retningslinjer() {
  auto regler = r::gjeldende();
  if (auto* rl = std::get_if<r::Retningslinjer>(&regler)) return rl->kommandolinje;
  return true;
}

Steder steder() { return {plattform::filbehandlerskript(), plattform::startermappe(), datamappe() / "tjenester"}; }

void ved_vindusstart() {
  // Detached, so the window doesn't wait for the disk work. The thread captures nothing and makes
  // its own values, so it holds no reference to the caller's data.
  std::thread([] {
    bool legg_inn = tillatt_av_retningslinjer();
    auto program = plattform::eget_program();
    // Installing needs the program's path, which is written into the scripts; removal doesn't, and
    // goes on with an empty one.
    if (legg_inn && !program) return;
    installer(steder(), program.value_or(""), legg_inn);
  }).detach();
}

// Last part of a path for display: "/a/b//" gives "b". For "/" nothing follows the slash, so the
// whole path is used.
std::string navn(std::string_view sti) {
  std::string_view v = sti;
  while (v.size() > 1 && v.back() == '/') v.remove_suffix(1);
  auto p = v.rfind('/');
  std::string_view siste = p == std::string_view::npos ? v : v.substr(p + 1);
  if (siste.empty()) return utf8_eller_erstatning(sti);
  return utf8_eller_erstatning(siste);
}

Varsel startvarsel(std::string_view kilde, std::string_view verb) {
  if (verb == "tilbake") return {s(tekster::start_tilbake), tekster::tilbakeforer(navn(kilde))};
  return {s(tekster::start_rens), tekster::renser(navn(kilde))};
}

// Picks the notice from the answer's fields, or nullopt if the answer isn't a JSON object. The
// order of the branches matters, as several conditions can hold at once.
std::optional<Varsel> svarvarsel(std::string_view kilde, std::string_view svar) {
  json a = json::parse(svar, nullptr, false);
  if (a.is_discarded() || !a.is_object()) return std::nullopt;
  // Accepts a count or a list: 2 and ["a","b"] both give 2, and other types give 0.
  auto tall = [](const json& v) -> long long {
    if (v.is_array()) return static_cast<long long>(v.size());
    if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>();
    return 0;
  };
  auto tekst = [&](const char* k) -> std::optional<std::string> {
    if (a.contains(k) && a[k].is_string()) return a[k].get<std::string>();
    return std::nullopt;
  };
  // A missing, negative or non-integer kode stays 1 and ends in the general failure branch.
  long long kode = 1;
  if (a.contains("kode") && (a["kode"].is_number_unsigned() || (a["kode"].is_number_integer() && a["kode"].get<long long>() >= 0)))
    kode = a["kode"].get<long long>();
  long long skrevet = a.contains("skrevet") ? tall(a["skrevet"]) : 0;
  long long ikke_levert = a.contains("ikkeLevert") ? tall(a["ikkeLevert"]) : 0;
  auto mappe = tekst("kopimappe");
  auto kopi = tekst("kopi");
  std::string feil = tekst("feil").value_or(s(tekster::noe_gikk_galt));
  bool ved_siden = a.contains("vedSiden") && a["vedSiden"] == true;
  std::string kilden = navn(kilde);
  const std::string mappenavn = mappe ? navn(*mappe) : std::string();

  Varsel v;
  // Must be called after v is assigned, since that assignment replaces the whole notice, etter and
  // vis included. Without a path it changes nothing.
  auto vis = [&](const std::optional<std::string>& sti) {
    if (sti) {
      v.etter = Varsel::Etter::Vis;
      v.vis = *sti;
    }
  };
  if (tekst("kommando") == "tilbake") {
    std::string tillegg;
    if (a.contains("tilbakeført") && a["tilbakeført"].is_object()) {
      const auto& t = a["tilbakeført"];
      long long ikke = t.contains("ikke") ? tall(t["ikke"]) : 0;
      long long ukjente = t.contains("ukjenteKoder") ? tall(t["ukjenteKoder"]) : 0;
      if (ikke > 0) tillegg += tekster::ikke_tilbakefort(ikke);
      if (ukjente > 0) tillegg += tekster::ukjente_koder(ukjente);
    }
    // When restoring, kode is tested before kopi, so a failure is reported even if a copy is
    // named.
    if (kode == 3) {
      v = {s(tekster::godta_tilbake), tekster::ble_ikke_tilbakefort(kilden), Varsel::Etter::ApneNivra, {}};
    } else if (kode != 0) {
      v = {feil, tekster::ble_ikke_tilbakefort(kilden)};
    } else if (kopi) {
      v = {tekster::ligger_ved_siden(navn(*kopi)) + tillegg, tekster::er_tilbakefort(kilden)};
      vis(kopi);
    } else {
      long long filer = 0;
      if (a.contains("tilbakeført") && a["tilbakeført"].is_object() && a["tilbakeført"].contains("filer"))
        filer = tall(a["tilbakeført"]["filer"]);
      v = {tekster::i_mappen(tekster::filer(filer), mappenavn) + tillegg, tekster::er_tilbakefort(kilden)};
      vis(mappe);
    }
    return v;
  }
  // When cleaning, a named copy wins whatever kode says.
  if (kopi) {
    v = {tekster::ligger_ved_siden(navn(*kopi)), tekster::er_renset(kilden)};
    vis(kopi);
  } else if (ved_siden && kode == 2) {
    v = {s(tekster::kopien_holdt_tilbake), tekster::ble_ikke_renset(kilden)};
  } else if (kode == 0 && skrevet > 0) {
    v = {tekster::i_mappen(tekster::kopier(skrevet), mappenavn), tekster::er_renset(kilden)};
    vis(mappe);
  } else if (kode == 0) {
    v = {tekst("merknad").value_or(s(tekster::ingenting_a_kopiere)), "«" + kilden + "»"};
  } else if (kode == 2) {
    v = {tekster::delvis(skrevet, ikke_levert), tekster::er_delvis_renset(kilden)};
    vis(mappe);
  } else if (kode == 3) {
    v = {s(tekster::godta_rens), tekster::ble_ikke_renset(kilden), Varsel::Etter::ApneNivra, {}};
  } else if (kode == 4) {
    v = {tekster::opptatt_finder(feil), tekster::er_apen(kilden)};
  } else {
    v = {feil, tekster::ble_ikke_renset(kilden)};
  }
  return v;
}

void varsle_start(std::string_view kilde, std::string_view verb) {
  auto v = startvarsel(kilde, verb);
  plattform::varsle(v.undertittel, v.tekst);
}

// An answer that can't be parsed gives no notice at all. The notice is sent before the file
// manager or the app is opened.
void varsle_svar(std::string_view kilde, std::string_view svar) {
  auto v = svarvarsel(kilde, svar);
  if (!v) return;
  plattform::varsle(v->undertittel, v->tekst);
  if (v->etter == Varsel::Etter::Vis) (void)plattform::vis_i_filbehandler(v->vis);
  if (v->etter == Varsel::Etter::ApneNivra) plattform::apne_nivra();
}

}  // namespace nivra::integration::finder
