/*
 * Walks a chosen folder and sorts what it finds into two lists: the documents that can be read,
 * and lines telling the user what was left out and why. Both lists use the same walk, which
 * decides the order and follows no links below the root, while each list's own callback decides
 * which folders to enter. File types are judged by name alone, and no file is opened. Paths are
 * kept as raw bytes on the way and made valid UTF-8 when they go into a list.
 */
#include "files/liste.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <optional>

#include "core/filer.h"

namespace nivra::files {

namespace {

// Lower case and without the dot, as names are lowered before the lookup. The count must match the
// entries: a larger one would leave empty texts at the end, and "navn." with its empty extension
// would then be taken for a document.
constexpr std::array<std::string_view, 31> LESBARE = {
    "txt",  "md",  "docx", "pdf",  "png",  "jpg",  "jpeg", "tif",  "tiff", "eml",  "xlsx",
    "xls",  "xlsm", "csv", "pptx", "ppt",  "json", "rtf",  "msg",  "emlx", "mbox", "docm",
    "dotx", "dotm", "xltx", "xltm", "pptm", "ppsx", "ppsm", "potx", "potm"};

// Endings of folders that count as one item and are not entered; the same rules for case and count
// hold as above.
constexpr std::array<std::string_view, 22> PAKKER = {
    "app",    "pkg",      "key",      "kext",     "mpkg",      "rtfd",        "dsym",          "appex",
    "scptd",  "pages",    "bundle",   "plugin",   "numbers",   "prefpane",    "workflow",      "download",
    "framework", "component", "xcodeproj", "qlgenerator", "photoslibrary", "systemextension"};

// Changes A to Z and leaves other bytes alone, so UTF-8 letters such as "Å" stay whole and the
// locale has no say.
std::string sma_ascii(std::string_view s) {
  std::string ut(s);
  for (char& c : ut)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ut;
}

bool er_gyldig_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length of the character; 0 marks a byte that cannot
    // begin one.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xc0) != 0x80) return false;
      // Each following byte adds six bits: C3 B8 gives 3, then 3 * 64 + 56 = 248, which is "ø".
      cp = (cp << 6) | (c & 0x3f);
    }
    // Refuses values written with more bytes than they need (C0 80 for zero), values past the end
    // of Unicode, and surrogates.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += n;
  }
  return true;
}

// The text after the last dot of the file name; none for names without a dot or with
// only a leading one (".profile").
std::optional<std::string> endelse(std::string_view navn) {
  auto p = navn.rfind('.');
  if (p == std::string_view::npos || p == 0) return std::nullopt;
  return std::string(navn.substr(p + 1));
}

template <size_t N>
bool blant(const std::array<std::string_view, N>& liste, const std::string& s) {
  return std::find(liste.begin(), liste.end(), s) != liste.end();
}

// Compares the paths as text, without asking the disk. The root itself comes out as "." and is
// made empty, which callers use to recognise it.
std::string relativ(const fs::path& root, const fs::path& sti) {
  std::string rel = utf8_lossy(sti.lexically_relative(root).string());
  if (rel == ".") rel.clear();
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return rel;
}

enum class Type { fil, mappe, lenke, annet };

struct Oppforing {
  fs::path sti;
  Type type;
};

// A path that cannot be examined is `annet`, so a missing folder simply fails the test for
// `mappe`. With `folg` a link is judged by its target and never comes out as `lenke`.
Type type_av(const fs::path& sti, bool folg) {
  struct stat st {};
  int r = folg ? ::stat(sti.c_str(), &st) : ::lstat(sti.c_str(), &st);
  if (r != 0) return Type::annet;
  if (S_ISLNK(st.st_mode)) return Type::lenke;
  if (S_ISDIR(st.st_mode)) return Type::mappe;
  if (S_ISREG(st.st_mode)) return Type::fil;
  return Type::annet;
}

// Walks `root` depth first, the root itself first (followed when it is a link, since the
// user chose it), below it no link is followed. `besok` answers whether to enter a folder.
// A folder that cannot be read is handed to `ulest` with the reason, when it is given.
void gaa(const fs::path& root, const std::function<bool(const Oppforing&)>& besok,
         const std::function<void(const Oppforing&, const std::error_code&)>& ulest = {}) {
  // A stack of its own instead of recursion, so a deep tree cannot exhaust the call stack.
  std::vector<Oppforing> stabel{{root, type_av(root, true)}};
  while (!stabel.empty()) {
    Oppforing o = std::move(stabel.back());
    stabel.pop_back();
    // The visitor sees the folder before its contents are read, so a refused folder is never
    // opened.
    if (!besok(o) || o.type != Type::mappe) continue;
    std::error_code ec;
    fs::directory_iterator it(o.sti, ec), slutt;
    if (ec) {
      if (ulest) ulest(o, ec);
      continue;
    }
    std::vector<Oppforing> barn;
    for (; it != slutt; it.increment(ec)) {
      if (ec) {
        if (ulest) ulest(o, ec);
        break;
      }
      const fs::path& p = it->path();
      barn.push_back({p, type_av(p, false)});
    }
    // Reversed onto the stack so the folder's entries are visited in name order.
    std::sort(barn.begin(), barn.end(), [](const Oppforing& a, const Oppforing& b) { return a.sti > b.sti; });
    // The last one pushed is taken first: with a, b and c in the folder they go on as c, b, a.
    // What lies inside a is then pushed on top and visited before b.
    for (auto& b : barn) stabel.push_back(std::move(b));
  }
}

// "/a/b/" names the folder b as "/a/b" does; the walk wants its name.
fs::path uten_skraastrek(fs::path p) {
  while (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
  // "/" has no relative path and is left as it is; its parent is itself, so the loop would
  // otherwise never end.
  return p;
}

}  // namespace

std::string utf8_lossy(std::string_view s) {
  if (er_gyldig_utf8(s)) return std::string(s);
  std::string ut;
  size_t i = 0;
  while (i < s.size()) {
    size_t best = 0;
    // The shortest valid piece is exactly one character, as a shorter cut of it is not valid.
    for (size_t n = 1; n <= 4 && i + n <= s.size(); ++n) {
      if (er_gyldig_utf8(s.substr(i, n))) {
        best = n;
        break;
      }
    }
    if (best) {
      ut.append(s.substr(i, best));
      i += best;
    } else {
      // One mark for each bad byte: a three-byte character cut after two bytes becomes two marks.
      ut.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return ut;
}

nlohmann::json til_json(const ListedFile& f) {
  return {{"path", f.path}, {"name", f.name}, {"ext", f.ext}, {"size", f.size}, {"relative", f.relative}};
}

bool er_systemfil(std::string_view navn) {
  // These prefixes win over the extension, so "~$Rapport.docx" is not a document. The whole names
  // below are compared without regard to case.
  if (navn.size() >= 2 && (navn.substr(0, 2) == "._" || navn.substr(0, 2) == "~$")) return true;
  if (navn.size() >= 7 && navn.substr(0, 7) == ".~lock.") return true;
  std::string s = sma_ascii(navn);
  return s == ".ds_store" || s == "thumbs.db" || s == "desktop.ini" || s == "icon\r";
}

bool is_doc(const fs::path& sti) {
  std::string navn = sti.filename().string();
  if (er_systemfil(navn)) return false;
  auto ext = endelse(navn);
  if (!ext || !er_gyldig_utf8(*ext)) return false;
  return blant(LESBARE, sma_ascii(*ext));
}

bool is_package(const fs::path& sti) {
  auto ext = endelse(sti.filename().string());
  if (ext && blant(PAKKER, sma_ascii(*ext))) return true;
  // A folder with an unlisted ending, or none, is still a package when it holds this file.
  return type_av(sti / "Contents" / "Info.plist", true) == Type::fil;
}

Result<std::vector<ListedFile>> list_documents(const fs::path& valgt) {
  const fs::path root = uten_skraastrek(valgt);
  if (type_av(root, true) != Type::mappe) return feil("Mappen finnes ikke.");
  std::vector<ListedFile> ut;
  // The walk cannot be stopped from the visitor, so after an error the visitor turns down
  // everything that remains and the error is returned at the end.
  std::optional<Feil> galt;
  gaa(root, [&](const Oppforing& o) {
    if (galt) return false;
    // A package is not entered, not even when it is the chosen folder; the list is then empty.
    if (o.type == Type::mappe) return !is_package(o.sti);
    if (o.type != Type::fil || !is_doc(o.sti)) return false;
    struct stat st {};
    // The file was there when the walk examined it but may have vanished since. That fails the
    // whole listing instead of giving a file without a size.
    if (::lstat(o.sti.c_str(), &st) != 0) {
      galt = Feil{os_feiltekst(errno)};
      return false;
    }
    std::string navn = o.sti.filename().string();
    // The extension can be taken without a check because is_doc has already found one.
    ut.push_back(ListedFile{utf8_lossy(o.sti.string()), utf8_lossy(navn), sma_ascii(*endelse(navn)),
                            static_cast<std::uint64_t>(st.st_size), relativ(root, o.sti)});
    return false;
  });
  if (galt) return *galt;
  // Not the order of the walk: that visits the folder "a" before "a.txt", while as text "a.txt"
  // comes before "a/b", since "." sorts before "/".
  std::stable_sort(ut.begin(), ut.end(), [](const ListedFile& a, const ListedFile& b) { return a.relative < b.relative; });
  return ut;
}

Result<std::vector<std::string>> list_ukjente(const fs::path& valgt) {
  const fs::path root = uten_skraastrek(valgt);
  if (type_av(root, true) != Type::mappe) return feil("Mappen finnes ikke.");
  std::vector<std::string> ut;
  gaa(root, [&](const Oppforing& o) {
    std::string navn = utf8_lossy(o.sti.filename().string());
    std::string rel = relativ(root, o.sti);
    if (o.type == Type::mappe && navn.starts_with(".")) return false;
    if (navn.starts_with(".")) {
      // The length check also keeps the subtraction below from going under zero.
      // ".Rapport.docx.icloud" has 20 characters, and the 12 after the first dot are
      // "Rapport.docx".
      if (navn.size() > 7 && navn.ends_with(".icloud")) {
        auto skraa = rel.rfind('/');
        std::string forelder = skraa == std::string::npos ? "" : rel.substr(0, skraa + 1);
        ut.push_back(forelder + navn.substr(1, navn.size() - 8) + " (ligger bare i iCloud, ikke lastet ned)");
      }
      return false;
    }
    if (er_systemfil(navn)) return false;
    if (o.type == Type::lenke) {
      // The target is not examined, so a link to a readable document is listed here too.
      ut.push_back(rel + " (lenke, ikke fulgt)");
      return false;
    }
    if (o.type == Type::mappe) {
      if (!is_package(o.sti)) return true;
      // The chosen folder itself is not a file left out; it is simply not read.
      if (!rel.empty()) ut.push_back(rel + " (pakke, kan ikke leses)");
      return false;
    }
    if (o.type == Type::fil && !is_doc(o.sti)) ut.push_back(rel + " (filtypen leses ikke)");
    // A pipe, socket or device is never opened: reading one could wait for ever.
    if (o.type == Type::annet) {
      // `annet` covers both special files and entries that could not be examined; asking once more
      // tells which, and gives the reason.
      struct stat st {};
      ut.push_back(rel + (::lstat(o.sti.c_str(), &st) != 0 ? " (kan ikke leses: " + os_feiltekst(errno) + ")"
                                                            : std::string(" (ikke en vanlig fil)")));
    }
    return false;
  }, [&](const Oppforing& o, const std::error_code& ec) {
    // The chosen folder itself cannot be listed: that is the folder error, not a line here.
    if (std::string rel = relativ(root, o.sti); !rel.empty()) ut.push_back(rel + " (mappen kan ikke leses: " + os_feiltekst(ec) + ")");
  });
  // Sorted as whole lines, since the walk's order differs from text order.
  std::sort(ut.begin(), ut.end());
  return ut;
}

}  // namespace nivra::files
