/*
 * Checks the client at two levels. The first four tests make whole requests, three of them against
 * Engang, a one-connection server running in its own thread, and one against a path with no
 * socket. The remaining tests skip the network and give fixed input to tolk_svar, les_chatsvar and
 * chat_kropp, comparing results and user-visible texts literally. A reworded error text or a
 * changed JSON field therefore has to be changed here as well.
 */
#include "models/klient.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace nivra::models;
using nlohmann::json;

namespace {

// One connection on a socket of its own: records what came and answers `svar` (or nothing).
class Engang {
 public:
  // Binds and listens before the thread starts, so a client can connect as soon as the constructor
  // returns, even if accept has not been reached. accept has no time limit and the destructor
  // joins the thread, so a test must connect once.
  explicit Engang(std::string svar, bool tie = false) : svar_(std::move(svar)), tie_(tie) {
    // A writable array, because mkdtemp replaces the X characters in place. The short path under
    // /tmp also has to fit in `sun_path`.
    char mal[] = "/tmp/nivra-klient.XXXXXX";
    mappe_ = ::mkdtemp(mal);
    sti_ = mappe_ / "s.sock";
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, sti_.c_str(), sizeof(a.sun_path) - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ::listen(fd_, 1);
    traad_ = std::thread([this] {
      int c = ::accept(fd_, nullptr, nullptr);
      char buf[4096];
      // The client keeps its side open while it waits for the answer, so end of input does not
      // come. 200 ms of silence is taken as the end of the request instead.
      timeval tv{0, 200000};
      ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
      for (;;) {
        ssize_t n = ::recv(c, buf, sizeof(buf), 0);
        if (n <= 0) break;
        mottatt_.append(buf, static_cast<size_t>(n));
      }
      // Holding the connection open without answering makes the client run into its time limit;
      // closing it would give an empty answer, which is a different error.
      if (tie_) {
        while (!ferdig_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      } else {
        ::send(c, svar_.data(), svar_.size(), MSG_NOSIGNAL);
      }
      ::close(c);
    });
  }
  // The flag releases a silent server before the join. The listening socket is closed after it,
  // when the thread no longer uses the descriptor.
  ~Engang() {
    ferdig_ = true;
    if (traad_.joinable()) traad_.join();
    ::close(fd_);
    fs::remove_all(mappe_);
  }
  Ende ende() const { return {sti_, "K"}; }
  // Joins first, so `mottatt_` is read after the thread has finished writing and needs no lock.
  // For a silent server this also ends the silence, so call it after the request.
  const std::string& mottatt() {
    ferdig_ = true;
    if (traad_.joinable()) traad_.join();
    return mottatt_;
  }

 private:
  std::string svar_;
  bool tie_;
  fs::path mappe_, sti_;
  int fd_ = -1;
  std::string mottatt_;
  // Atomic because the test thread sets it while the server thread polls it.
  std::atomic<bool> ferdig_{false};
  std::thread traad_;
};

}  // namespace

TEST(Klient, HelsesjekkenSkriverFemHodelinjerOgIngenKropp) {
  Engang s("HTTP/1.1 200 OK\r\n\r\n{}");
  // The limit must exceed the server's 200 ms of quiet, or the client would give up before the
  // answer is sent.
  auto r = request(s.ende(), "/health", std::nullopt, std::chrono::milliseconds(800));
  ASSERT_TRUE(r.ok()) << r.feiltekst();
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(s.mottatt(),
            "GET /health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nAccept: application/json\r\n"
            "Authorization: Bearer K\r\n\r\n");
}

// The ten-byte body makes the expected Content-Length easy to verify and shows that the body
// follows the blank line directly.
TEST(Klient, PostMedKroppSierTypeOgLengdeEtterNokkelen) {
  Engang s("HTTP/1.1 200 OK\r\n\r\n");
  auto r = request(s.ende(), "/v1/chat/completions", std::string("0123456789"), std::chrono::milliseconds(800));
  ASSERT_TRUE(r.ok()) << r.feiltekst();
  EXPECT_EQ(s.mottatt(),
            "POST /v1/chat/completions HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nAccept: application/json\r\n"
            "Authorization: Bearer K\r\nContent-Type: application/json\r\nContent-Length: 10\r\n\r\n0123456789");
}

TEST(Klient, EnServerSomTierGirTidsgrensensTekst) {
  Engang s("", true);
  // The server accepts and reads but does not reply, so the failure comes from the read limit and
  // not from connecting.
  auto r = request(s.ende(), "/health", std::nullopt, std::chrono::milliseconds(200));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.feiltekst(), "Motoren svarte ikke ferdig: tidsgrensen gikk ut");
}

TEST(Klient, UtenSocketSvarerMotorenIkke) {
  // The folder in the path is missing, so connect fails with ENOENT and the system's wording
  // follows the client's own prefix.
  auto r = request({"/tmp/nivra-finnes-ikke/nivra-1.sock", "K"}, "/health", std::nullopt, std::chrono::milliseconds(200));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.feiltekst(), "Motoren svarer ikke: No such file or directory");
}

// Each case gives raw bytes and the expected status and body. The odd ones fix lenient behaviour:
// a cut-off chunk keeps its partial data, a space before the colon disables chunking,
// Content-Length 2 does not shorten "abcdef", and "+404" is read as 404.
TEST(Klient, SvarLesesMedOgUtenChunking) {
  struct Tilfelle {
    const char* navn;
    std::string raa;
    int status;  // -1: the text is the error
    std::string kropp;
  };
  const std::string te = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  std::vector<Tilfelle> t = {
      {"5 og 6 og 0", te + "5\r\nhallo\r\n6\r\nverden\r\n0\r\n\r\n", 200, "halloverden"},
      {"utvidelse", te + "5;x=1\r\nhallo\r\n0\r\n\r\n", 200, "hallo"},
      {"avkuttet", te + "5\r\nhallo\r\n6\r\n ver", 200, "hallo ver"},
      {"store bokstaver", "HTTP/1.1 200 OK\r\ntransfer-ENCODING: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 200, "abc"},
      {"mellomrom før kolon", "HTTP/1.1 200 OK\r\nTransfer-Encoding : chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 200,
       "3\r\nabc\r\n0\r\n\r\n"},
      {"lengden gjelder ikke", "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nabcdef", 201, "abcdef"},
      {"pluss", "HTTP/1.1 +404 x\r\n\r\n", 404, ""},
      {"uten hode", "HTTP/1.1 200 OK\r\n", -1, "Motoren svarte uten hode."},
      {"tom", "", -1, "Motoren svarte uten hode."},
      {"ikke tall", "HTTP/1.1 OK\r\n\r\n", -1, "Motoren svarte uten statuslinje."},
      {"over 65535", "HTTP/1.1 65536 x\r\n\r\n", -1, "Motoren svarte uten statuslinje."},
      {"ett ord", "HTTP/1.1\r\n\r\n", -1, "Motoren svarte uten statuslinje."},
  };
  // `navn` is attached to the assertions so that a failure tells which row it came from.
  for (const auto& c : t) {
    auto r = tolk_svar(c.raa);
    if (c.status < 0) {
      ASSERT_FALSE(r.ok()) << c.navn;
      EXPECT_EQ(r.feiltekst(), c.kropp) << c.navn;
    } else {
      ASSERT_TRUE(r.ok()) << c.navn << ": " << r.feiltekst();
      EXPECT_EQ(r->status, c.status) << c.navn;
      EXPECT_EQ(r->body, c.kropp) << c.navn;
    }
  }
}

TEST(Klient, ChatsvaretsTekstEllerFeilen) {
  // Longer than the 200 characters an error quotes, so the 503 row shows the cut.
  std::string lang(300, 'x');
  struct Tilfelle {
    int status;
    std::string kropp;
    bool ok;
    std::string ut;
  };
  // The rows with status 200 cover a text answer, then null, a number and an empty list in its
  // place. The others cover an error message that is a string, a body that is no JSON, and a
  // message that is a number, where the whole body is quoted.
  std::vector<Tilfelle> t = {
      {200, R"({"choices":[{"message":{"content":"{\"funn\":[]}"}}]})", true, R"({"funn":[]})"},
      {200, R"({"choices":[{"message":{"content":null}}]})", false, "Motoren svarte i et format vi ikke kjente igjen."},
      {200, R"({"choices":[{"message":{"content":3}}]})", false, "Motoren svarte i et format vi ikke kjente igjen."},
      {200, R"({"choices":[]})", false, "Motoren svarte i et format vi ikke kjente igjen."},
      {500, R"({"error":{"message":"x"}})", false, "Motor-feil (500): x"},
      {503, lang, false, "Motor-feil (503): " + std::string(200, 'x')},
      {401, R"({"error":{"message":7}})", false, R"(Motor-feil (401): {"error":{"message":7}})"},
  };
  for (const auto& c : t) {
    auto r = les_chatsvar({static_cast<std::uint16_t>(c.status), c.kropp});
    // ASSERT stops the test on a mismatch, so the next line does not dereference a failed result.
    ASSERT_EQ(r.ok(), c.ok) << c.kropp;
    EXPECT_EQ(c.ok ? *r : r.feiltekst(), c.ut);
  }
  // A body that is no JSON: the parser's own text.
  auto r = les_chatsvar({200, "ikke json"});
  ASSERT_FALSE(r.ok());
  // Looks for a fragment, since the rest of the message is the JSON library's own wording.
  EXPECT_NE(r.feiltekst().find("parse error"), std::string::npos);
}

TEST(Klient, ChatkroppenFolgerFormen) {
  // Compares the full serialised text, which also fixes the key order and writes the temperature
  // as 0.0. `rent` is true here to show that it adds nothing to the "handling" schema.
  EXPECT_EQ(chat_kropp("P", true, "handling").dump(),
            R"({"cache_prompt":false,"max_tokens":256,"messages":[{"content":"P","role":"user"}],)"
            R"("response_format":{"json_schema":{"name":"handlinger","schema":{"properties":{"handlinger":{"items":)"
            R"({"properties":{"merke":{"type":"string"},"nr":{"type":"integer"},"til":{"type":"string"}},)"
            R"("required":["merke","nr","til"],"type":"object"},"type":"array"}},"required":["handlinger"],)"
            R"("type":"object"}},"type":"json_schema"},"stream":false,"temperature":0.0})");
  EXPECT_EQ(chat_kropp("P", false, std::nullopt).dump(),
            R"({"cache_prompt":false,"max_tokens":1024,"messages":[{"content":"P","role":"user"}],)"
            R"("response_format":{"json_schema":{"name":"funn","schema":{"properties":{"funn":{"items":)"
            R"({"properties":{"text":{"type":"string"},"type":{"enum":["person","address","health","date","secret"],)"
            R"("type":"string"}},"required":["type","text"],"type":"object"},"type":"array"}},"required":["funn"],)"
            R"("type":"object"}},"type":"json_schema"},"stream":false,"temperature":0.0})");
  // Near misses in case and ending must fall back to "funn" with 1024 tokens. As `rent` is true,
  // the three extra types are expected after the five basic ones.
  for (const char* form : {"Handling", "handlinger"}) {
    auto k = chat_kropp("P", true, std::string(form));
    EXPECT_EQ(k["max_tokens"], 1024) << form;
    EXPECT_EQ(k["response_format"]["json_schema"]["name"], "funn") << form;
    EXPECT_EQ(k["response_format"]["json_schema"]["schema"]["properties"]["funn"]["items"]["properties"]["type"]["enum"],
              json::array({"person", "address", "health", "date", "secret", "yrke", "relasjon", "alder"}));
  }
}
