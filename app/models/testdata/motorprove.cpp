// A stand-in for the language-model server, for the tests: it takes the server's command
// line, listens on the Unix socket given with "--host", refuses requests without the key of
// "--api-key", and answers the health check and chat requests as its "model" file (JSON)
// tells it. It prints its arguments and environment to standard output (the server log)
// and writes the last chat request's body beside the model file ("<model>.sporsmal").
//
// The model file's keys: "dø" (exit at start with this code), "503" (answer the health
// check with 503 this many times first), "svar" (the answer text), "chunked" (send the
// chat answer in chunks), "svarFor" (answers chosen by the prompt: [{"har": [texts], "svar"}]),
// "status" and "melding" (a failed chat answer), "aldri" (never
// answer a chat request).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <atomic>

#include <nlohmann/json.hpp>

using json = nlohmann::json;
extern char** environ;

namespace {

std::string ARG_HOST, ARG_NOKKEL, ARG_MODELL;
json OPPSETT = json::object();
std::atomic<int> HELSE_503{0};

void send_alt(int fd, const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    ssize_t n = ::send(fd, s.data() + i, s.size() - i, MSG_NOSIGNAL);
    if (n <= 0) return;
    i += static_cast<size_t>(n);
  }
}

// The answer to a chat request: the first of "svarFor" whose "har" texts all stand in the
// request's messages, else "svar". So one server run can answer several prompts as a model would.
std::string svar_for(const std::string& kropp) {
  std::string innhold;
  try {
    // The parsed body is held by name: a range over a member of a temporary would outlive it.
    const json foresporsel = json::parse(kropp);
    for (const auto& m : foresporsel.at("messages"))
      if (m.contains("content") && m["content"].is_string()) innhold += m["content"].get<std::string>() + "\n";
  } catch (...) {
  }
  if (OPPSETT.contains("svarFor") && OPPSETT["svarFor"].is_array()) {
    for (const auto& r : OPPSETT["svarFor"]) {
      bool alle = r.contains("har") && r["har"].is_array();
      for (const auto& h : alle ? r["har"] : json::array()) alle = alle && h.is_string() && innhold.find(h.get<std::string>()) != std::string::npos;
      if (alle && r.contains("svar") && r["svar"].is_string()) return r["svar"].get<std::string>();
    }
  }
  return OPPSETT.value("svar", "");
}

std::string svar(int status, const std::string& kropp, bool chunked) {
  std::string h = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Feil") + "\r\n";
  h += "Content-Type: application/json\r\nConnection: close\r\n";
  if (!chunked) return h + "Content-Length: " + std::to_string(kropp.size()) + "\r\n\r\n" + kropp;
  h += "Transfer-Encoding: chunked\r\n\r\n";
  // Chunks of 7 bytes, so that every answer is cut somewhere.
  for (size_t i = 0; i < kropp.size(); i += 7) {
    auto del = kropp.substr(i, 7);
    char str[32];
    std::snprintf(str, sizeof(str), "%zx\r\n", del.size());
    h += str + del + "\r\n";
  }
  return h + "0\r\n\r\n";
}

void betjen(int fd) {
  std::string inn;
  char buf[8192];
  size_t slutt = std::string::npos, lengde = 0;
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) break;
    inn.append(buf, static_cast<size_t>(n));
    if (slutt == std::string::npos) {
      slutt = inn.find("\r\n\r\n");
      if (slutt != std::string::npos) {
        auto p = inn.find("Content-Length: ");
        if (p != std::string::npos && p < slutt) lengde = std::stoul(inn.substr(p + 16));
      }
    }
    if (slutt != std::string::npos && inn.size() >= slutt + 4 + lengde) break;
  }
  if (slutt == std::string::npos) return (void)::close(fd);
  auto hode = inn.substr(0, slutt + 2);
  auto kropp = inn.substr(slutt + 4);
  if (hode.find("\r\nAuthorization: Bearer " + ARG_NOKKEL + "\r\n") == std::string::npos) {
    send_alt(fd, svar(401, R"({"error":{"message":"Invalid API Key","type":"authentication_error"}})", false));
    return (void)::close(fd);
  }
  if (hode.rfind("GET /health ", 0) == 0) {
    if (HELSE_503.fetch_sub(1) > 0)
      send_alt(fd, svar(503, R"({"error":{"message":"Loading model"}})", false));
    else
      send_alt(fd, svar(200, R"({"status":"ok"})", false));
    return (void)::close(fd);
  }
  if (hode.rfind("POST /v1/chat/completions ", 0) == 0) {
    std::ofstream(ARG_MODELL + ".sporsmal", std::ios::binary) << kropp;
    if (OPPSETT.value("aldri", false)) {
      std::this_thread::sleep_for(std::chrono::hours(1));
      return;
    }
    int status = OPPSETT.value("status", 200);
    if (status != 200) {
      send_alt(fd, svar(status, json{{"error", {{"message", OPPSETT.value("melding", "feil")}}}}.dump(), false));
      return (void)::close(fd);
    }
    json a = {{"choices", json::array({json{{"index", 0}, {"message", {{"role", "assistant"}, {"content", svar_for(kropp)}}}}})}};
    send_alt(fd, svar(200, a.dump(), OPPSETT.value("chunked", false)));
    return (void)::close(fd);
  }
  send_alt(fd, svar(404, R"({"error":{"message":"File Not Found"}})", false));
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  json args = json::array(), miljo = json::array();
  for (int i = 1; i < argc; i++) {
    args.push_back(argv[i]);
    std::string a = argv[i];
    if (i + 1 < argc && a == "--host") ARG_HOST = argv[i + 1];
    if (i + 1 < argc && a == "--api-key") ARG_NOKKEL = argv[i + 1];
    if (i + 1 < argc && a == "--model") ARG_MODELL = argv[i + 1];
  }
  for (char** e = environ; *e; e++) miljo.push_back(std::string(*e).substr(0, std::string(*e).find('=')));
  char cwd[4096];
  std::printf("%s\n", json{{"argv", args}, {"miljo", miljo}, {"mappe", getcwd(cwd, sizeof(cwd)) ? cwd : ""}}.dump().c_str());
  std::fflush(stdout);
  std::ifstream m(ARG_MODELL);
  std::string tekst((std::istreambuf_iterator<char>(m)), std::istreambuf_iterator<char>());
  try {
    OPPSETT = json::parse(tekst);
  } catch (...) {
    OPPSETT = json::object();
  }
  if (OPPSETT.contains("dø")) return OPPSETT["dø"].get<int>();
  HELSE_503 = OPPSETT.value("503", 0);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un adr{};
  adr.sun_family = AF_UNIX;
  std::strncpy(adr.sun_path, ARG_HOST.c_str(), sizeof(adr.sun_path) - 1);
  ::unlink(ARG_HOST.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&adr), sizeof(adr)) != 0 || ::listen(fd, 16) != 0) {
    std::perror("bind");
    return 2;
  }
  for (;;) {
    int c = ::accept(fd, nullptr, nullptr);
    if (c < 0) continue;
    std::thread(betjen, c).detach();
  }
}
