/*
 * Sends one HTTP request over a Unix-domain socket and turns the answer into a status, a body and
 * finally the model's text. generate_blocking runs the whole path: chat_kropp builds the JSON,
 * motor::ende gives the socket and key, request writes the head and body and reads until the
 * server closes, tolk_svar splits the bytes, and les_chatsvar takes out the text or an error
 * message. No connection is kept between calls, and failures travel back as Result values with
 * text for the user.
 */
#include "models/klient.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "models/motor.h"
#include "models/tekster.h"

namespace nivra::models {

using json = nlohmann::json;

namespace {

// Invalid UTF-8 replaced, as the texts that quote the server's bytes need.
std::string som_utf8(std::string_view b) {
  // Dumping with the `replace` handler swaps invalid bytes for U+FFFD instead of throwing. The
  // result is a quoted and escaped JSON string, not plain text.
  return json(std::string(b)).dump(-1, ' ', false, json::error_handler_t::replace).substr(0);
}

// Parsing the quoted string back removes the quotes and escapes, so valid input comes out
// unchanged.
std::string erstatt_ugyldig(std::string_view b) {
  auto j = json::parse(som_utf8(b));
  return j.get<std::string>();
}

std::string trim(std::string_view s) {
  size_t a = 0, z = s.size();
  while (a < z && std::isspace(static_cast<unsigned char>(s[a]))) a++;
  while (z > a && std::isspace(static_cast<unsigned char>(s[z - 1]))) z--;
  return std::string(s.substr(a, z - a));
}

// Changes ASCII letters alone, so header names compare the same whatever the locale.
std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool skriv_alt(int fd, std::string_view data) {
  while (!data.empty()) {
    // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return instead of a SIGPIPE that could end the process. On failure errno is
    // left for the caller's message.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// An unsigned number in the given base with an optional "+", within 64 bits.
std::optional<std::uint64_t> tall(std::string_view s, int base) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    if (d >= base) return std::nullopt;
    // Checked before multiplying, as unsigned arithmetic would wrap silently. In base 16, "1F"
    // goes 1, then 1 * 16 + 15 = 31.
    if (v > (UINT64_MAX - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return std::nullopt;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return v;
}

}  // namespace

std::string request_hode(std::string_view sti, const std::optional<std::string>& body, std::string_view nokkel) {
  std::string h;
  // The presence of a body decides the method, not its length: an empty string still gives a POST
  // with Content-Length 0.
  h += body ? "POST " : "GET ";
  h += sti;
  h += " HTTP/1.1\r\n";
  h += "Host: localhost\r\n";
  // request reads until the connection ends, so the server must be asked to close it after the
  // answer.
  h += "Connection: close\r\n";
  h += "Accept: application/json\r\n";
  h += "Authorization: Bearer ";
  h += nokkel;
  h += "\r\n";
  if (body) {
    h += "Content-Type: application/json\r\n";
    h += "Content-Length: " + std::to_string(body->size()) + "\r\n";
  }
  h += "\r\n";
  return h;
}

Result<Http> request(const Ende& ende, std::string_view sti, const std::optional<std::string>& body,
                     std::chrono::milliseconds tidsgrense) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return feil(tekst::svarer_ikke(std::strerror(errno)));
  // Closes the socket on every return below. The error texts are built before the destructor runs,
  // so close cannot disturb the errno they use.
  struct Lukk {
    int fd;
    ~Lukk() { ::close(fd); }
  } lukk{fd};
  sockaddr_un adr{};
  adr.sun_family = AF_UNIX;
  auto s = ende.socket.string();
  // `>=` keeps room for the terminating null byte that the memcpy below copies along.
  if (s.size() >= sizeof(adr.sun_path)) return feil(tekst::svarer_ikke(std::strerror(ENAMETOOLONG)));
  std::memcpy(adr.sun_path, s.c_str(), s.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&adr), sizeof(adr)) != 0)
    return feil(tekst::svarer_ikke(std::strerror(errno)));
  auto ms = tidsgrense.count();
  // Splits milliseconds into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs. A limit
  // of 0 ms would mean no time limit to the socket.
  timeval les{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
  timeval skriv{15, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &les, sizeof(les));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &skriv, sizeof(skriv));
  auto hode = request_hode(sti, body, ende.nokkel);
  if (!skriv_alt(fd, hode) || (body && !skriv_alt(fd, *body)))
    return feil(tekst::ikke_sendt(std::strerror(errno)));
  std::string rå;
  char buf[16384];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved at once, since later calls may overwrite errno. An expired SO_RCVTIMEO shows up as
      // EAGAIN or EWOULDBLOCK and gets the time-limit text.
      int e = errno;
      return feil(tekst::svarte_ikke_ferdig(e == EAGAIN || e == EWOULDBLOCK ? tekst::TIDSGRENSE : std::strerror(e)));
    }
    rå.append(buf, static_cast<size_t>(n));
  }
  return tolk_svar(rå);
}

// Decodes leniently: a size line that cannot be read, or a size of 0, ends the loop and what has
// been gathered so far is returned. Trailer lines after the last chunk are ignored.
std::string avkod_chunked(std::string_view rest) {
  std::string ut;
  while (rest.size() >= 2) {
    auto crlf = rest.find("\r\n");
    if (crlf == std::string_view::npos) break;
    auto linje = erstatt_ugyldig(rest.substr(0, crlf));
    auto semi = linje.find(';');
    // Anything after a semicolon is a chunk extension, so "5;x=1" counts as size 5.
    if (semi != std::string::npos) linje.resize(semi);
    auto str = tall(trim(linje), 16);
    if (!str || *str == 0) break;
    auto data = rest.substr(crlf + 2);
    // A cut-off last chunk yields the bytes that did arrive. The check also keeps a huge size from
    // overflowing the sum below.
    if (data.size() < *str) {
      ut.append(data);
      break;
    }
    ut.append(data.substr(0, *str));
    // Skips the size line, its CR LF, the data and the CR LF after it: for "5\r\nhallo\r\n" that
    // is 1 + 2 + 5 + 2 = 10 bytes.
    size_t bort = crlf + 2 + *str + 2;
    rest = bort >= rest.size() ? std::string_view() : rest.substr(bort);
  }
  return ut;
}

Result<Http> tolk_svar(const std::string& rå) {
  auto slutt = rå.find("\r\n\r\n");
  if (rå.size() < 4 || slutt == std::string::npos) return feil(tekst::UTEN_HODE);
  // Only the head is cleaned to valid UTF-8; the body keeps its bytes as received.
  auto hode = erstatt_ugyldig(std::string_view(rå).substr(0, slutt));
  std::string_view kropp = std::string_view(rå).substr(slutt + 4);
  std::vector<std::string> linjer;
  size_t i = 0;
  // `<=` lets an empty head still give one empty line, which then fails as a missing status line.
  while (i <= hode.size()) {
    auto lf = hode.find('\n', i);
    auto l = hode.substr(i, lf == std::string::npos ? std::string::npos : lf - i);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    linjer.push_back(l);
    if (lf == std::string::npos) break;
    i = lf + 1;
  }
  if (linjer.empty()) return feil(tekst::UTEN_STATUSLINJE);
  // The second word of the status line.
  std::vector<std::string> ord;
  {
    std::string w;
    for (char c : linjer[0]) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (!w.empty()) ord.push_back(w), w.clear();
      } else {
        w += c;
      }
    }
    if (!w.empty()) ord.push_back(w);
  }
  if (ord.size() < 2) return feil(tekst::UTEN_STATUSLINJE);
  auto st = tall(ord[1], 10);
  // The limit is what fits the 16-bit status field, not the range of HTTP codes.
  if (!st || *st > 65535) return feil(tekst::UTEN_STATUSLINJE);
  bool chunked = false;
  for (size_t n = 1; n < linjer.size(); n++) {
    auto kolon = linjer[n].find(':');
    // "transfer-encoding" has 17 characters, so the colon must stand at index 17. A space before
    // the colon moves it to 18 and the line is not recognised.
    if (kolon != 17) continue;
    if (lower(linjer[n].substr(0, 17)) != "transfer-encoding") continue;
    if (lower(linjer[n].substr(18)).find("chunked") != std::string::npos) chunked = true;
  }
  Http h;
  h.status = static_cast<std::uint16_t>(*st);
  // Content-Length is not consulted; without chunking the body is whatever follows the head.
  h.body = chunked ? avkod_chunked(kropp) : std::string(kropp);
  return h;
}

json chat_kropp(const std::string& prompt, bool rent, const std::optional<std::string>& form) {
  // Needs an exact match; other values, and no value, give the "funn" schema. `rent` matters in
  // that branch alone.
  bool handling = form && *form == "handling";
  json schema;
  std::string navn;
  if (handling) {
    navn = "handlinger";
    // Braced pairs that begin with a string become JSON objects; lists that must stay arrays are
    // built with json::array.
    json element = {{"properties",
                     {{"merke", {{"type", "string"}}}, {"nr", {{"type", "integer"}}}, {"til", {{"type", "string"}}}}},
                    {"required", json::array({"merke", "nr", "til"})},
                    {"type", "object"}};
    schema = {{"properties", {{"handlinger", {{"items", element}, {"type", "array"}}}}},
              {"required", json::array({"handlinger"})},
              {"type", "object"}};
  } else {
    navn = "funn";
    json typer = json::array({"person", "address", "health", "date", "secret"});
    if (rent)
      for (const char* t : {"yrke", "relasjon", "alder"}) typer.push_back(t);
    json element = {{"properties", {{"text", {{"type", "string"}}}, {"type", {{"enum", typer}, {"type", "string"}}}}},
                    {"required", json::array({"type", "text"})},
                    {"type", "object"}};
    schema = {{"properties", {{"funn", {{"items", element}, {"type", "array"}}}}},
              {"required", json::array({"funn"})},
              {"type", "object"}};
  }
  return json{{"cache_prompt", false},
              {"max_tokens", handling ? 256 : 1024},
              {"messages", json::array({json{{"content", prompt}, {"role", "user"}}})},
              {"response_format", {{"json_schema", {{"name", navn}, {"schema", schema}}}, {"type", "json_schema"}}},
              {"stream", false},
              {"temperature", 0.0}};
}

Result<std::string> les_chatsvar(const Http& svar) {
  if (svar.status == 200) {
    json j;
    try {
      j = json::parse(svar.body);
    } catch (const std::exception& e) {
      return feil(e.what());
    }
    const auto* p = &j;
    static const json::json_pointer peker("/choices/0/message/content");
    try {
      // `contains` is asked first, so an empty `choices` list or a null `content` falls through to
      // the unknown-format text.
      if (j.contains(peker) && j.at(peker).is_string()) return j.at(peker).get<std::string>();
    } catch (...) {
    }
    (void)p;
    return feil(tekst::UKJENT_FORMAT);
  }
  std::string melding;
  bool har = false;
  try {
    auto j = json::parse(svar.body);
    static const json::json_pointer peker("/error/message");
    if (j.contains(peker) && j.at(peker).is_string()) {
      melding = j.at(peker).get<std::string>();
      har = true;
    }
  } catch (...) {
  }
  // Without a string at /error/message the start of the raw body is quoted, so a plain-text error
  // still reaches the user.
  if (!har) {
    // The first 200 characters, not bytes.
    auto t = erstatt_ugyldig(svar.body);
    size_t tegn = 0, i = 0;
    while (i < t.size() && tegn < 200) {
      unsigned char c = static_cast<unsigned char>(t[i]);
      // The lead byte gives the character's length, which holds because erstatt_ugyldig has made
      // the text valid UTF-8. "å" begins with 0xC3 and advances two bytes but counts as one
      // character.
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      tegn++;
    }
    melding = t.substr(0, std::min(i, t.size()));
  }
  return feil(tekst::motorfeil(svar.status, melding));
}

Result<std::string> generate_blocking(const std::string& prompt, bool rent, const std::optional<std::string>& form) {
  std::string kropp;
  // dump throws when the prompt is not valid UTF-8; the exception becomes a failure before the
  // server is contacted.
  try {
    kropp = chat_kropp(prompt, rent, form).dump();
  } catch (const std::exception& e) {
    return feil(e.what());
  }
  auto ende = motor::ende();
  if (!ende.ok()) return ende.feil();
  // The 600 s apply to each read, not to the exchange as a whole.
  auto svar = request(*ende, "/v1/chat/completions", kropp, std::chrono::seconds(600));
  if (!svar.ok()) return svar.feil();
  return les_chatsvar(*svar);
}

}  // namespace nivra::models
