/*
 * Sorts items opened from outside into documents and folders, own-markings files and possible key
 * packages, and tells the page about them by events. ta_imot tests in that order, so a file is
 * searched for a key package only when its path fits neither of the other kinds. Documents and
 * folders are gathered over the whole batch and announced together at the end, after the events of
 * the other kinds, which go out as the items are met.
 */
#include "shell/systemapning.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/filer.h"
#include "files/tilgang.h"
#include "organisation/nokkelpakke.h"

namespace nivra::shell::systemapning {

namespace {

constexpr std::array<std::string_view, 31> DOKUMENTTYPER = {
    "txt",  "pdf",  "png",  "docx", "md",   "jpg",  "jpeg", "tif",  "tiff", "eml",  "xlsx",
    "xls",  "xlsm", "csv",  "pptx", "ppt",  "json", "rtf",  "msg",  "emlx", "mbox", "docm",
    "dotx", "dotm", "xltx", "xltm", "pptm", "ppsx", "ppsm", "potx", "potm"};

// The dot is sought only after the last slash, so "/mappe.pdf/fil" has no extension. A name that
// merely starts with a dot, such as ".pdf", has none either.
std::string endelse(std::string_view sti) {
  auto n = sti.find_last_of('/');
  auto navn = n == std::string_view::npos ? sti : sti.substr(n + 1);
  auto p = navn.find_last_of('.');
  if (p == std::string_view::npos || p == 0) return {};
  std::string e(navn.substr(p + 1));
  for (auto& c : e)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return e;
}

// Paths that are not UTF-8 reach the page with the replacement character in their place.
std::string som_tekst(const std::string& s) {
  // Dumping with the replace handler swaps the bad bytes, and parsing the result back takes away
  // the quotes and escapes again.
  return json::parse(json(s).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
}

// With its default strict handler dump throws type_error on bytes that are not UTF-8, and that is
// the whole check.
bool er_utf8(const std::string& s) {
  try {
    (void)json(s).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

}  // namespace

bool er_dokumenttype(std::string_view sti) {
  auto e = endelse(sti);
  return !e.empty() && std::find(DOKUMENTTYPER.begin(), DOKUMENTTYPER.end(), e) != DOKUMENTTYPER.end();
}

bool er_egne_merkinger(std::string_view sti) { return endelse(sti) == "nivraord"; }

Mottak systemets_mottak(Skall* skall) {
  Mottak m;
  m.send = [skall](const std::string& navn, const json& data) {
    if (skall) skall->send_hendelse(navn, data, "main");
  };
  m.er_mappe = [](const std::string& sti) {
    std::error_code ec;
    // The overload with an error code answers false for a path that is missing or cannot be read,
    // where the other one would throw.
    return std::filesystem::is_directory(sti, ec);
  };
  m.nokkelpakke = [](std::string_view tekst) { return organisation::nokkelpakke::merk(tekst); };
  return m;
}

void ta_imot(const std::vector<plattform::Apnet>& batch, const Mottak& m) {
  std::vector<std::string> stier;
  auto sjekk_pakke = [&](std::string_view tekst) {
    if (!m.nokkelpakke) return;
    if (auto navn = m.nokkelpakke(tekst)) m.send("nokkelpakke-tilbud", json{{"virksomhet", *navn}});
  };
  for (const auto& a : batch) {
    if (a.sti && ((m.er_mappe && m.er_mappe(*a.sti)) || er_dokumenttype(*a.sti))) {
      stier.push_back(som_tekst(*a.sti));
    } else if (a.sti && er_egne_merkinger(*a.sti)) {
      auto sti = som_tekst(*a.sti);
      files::sett_egne_ventende(sti);
      m.send("egne-fil", json(sti));
    } else if (a.fil) {
      // Any other file may hold a key package as text; one that is too large, unreadable
      // or not UTF-8 counts as empty.
      std::string tekst;
      if (a.sti) {
        auto r = les_fil(*a.sti, PAKKEGRENSE);
        if (r.ok() && er_utf8(*r)) tekst = std::move(*r);
      }
      sjekk_pakke(tekst);
    } else {
      sjekk_pakke(a.uri);
    }
  }
  // A batch without documents or folders ends here, so paths still waiting from an earlier batch
  // are kept.
  if (stier.empty()) return;
  // A new batch replaces what still waits: the page opens one selection at a time.
  (void)files::apne_ventende();
  files::legg_til_apne_ventende(stier);
  m.send("apne-stier", json(stier));
}

}  // namespace nivra::shell::systemapning
