#include "models/motor.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

#include "models/klient.h"
#include "models/kommandoer.h"

namespace fs = std::filesystem;
using namespace nivra::models;
using nlohmann::json;

namespace {

// A missing file reads as an empty string, so a failed comparison shows up in the test and not as
// an exception.
std::string les(const fs::path& p) {
  std::ifstream i(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
}
void skriv(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// A resource folder with the test server as llama-server, a private runtime folder and a
// data folder, all under one temporary folder.
class Motor : public ::testing::Test {
 protected:
  // The runtime folder must be closed to others or socketmappe() would pass it over for the
  // temporary folder. The program is copied under the name motormappe() looks for, but no model is
  // added: each test that starts a server writes its own. Polling is cut to 100 pauses of 50 ms,
  // about five seconds.
  void SetUp() override {
    char mal[] = "/tmp/nivra-motor.XXXXXX";
    rot = ::mkdtemp(mal);
    fs::create_directories(rot / "run");
    fs::permissions(rot / "run", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (rot / "run").c_str(), 1);
    motormappe = rot / "res" / "engine";
    fs::create_directories(motormappe / "models");
    fs::copy_file(NIVRA_MOTORPROVE, motormappe / "llama-server");
    motor::sett_ressursmappe_for_test(rot / "res");
    motor::sett_datamappe_for_test(rot / "data");
    motor::sett_venting_for_test(100, std::chrono::milliseconds(50));
  }
  // The server is stopped first, since its socket, log and program all lie under the folder being
  // removed.
  void TearDown() override {
    motor::rest();
    fs::remove_all(rot);
  }
  // The content is the test server's setup as JSON, not model data; the module itself looks only
  // at the name, type and size.
  fs::path modell(const std::string& navn, const std::string& oppsett) {
    auto p = motormappe / "models" / navn;
    skriv(p, oppsett);
    return p;
  }
  // The start blocks until it is decided, so the list is complete on return and the callback may
  // hold it by reference.
  std::vector<json> start(const std::optional<std::string>& sti = std::nullopt) {
    std::vector<json> h;
    motor::ensure_running_blocking([&](const motor::EngineState& s) { h.push_back(s.til_json()); }, sti);
    return h;
  }
  // The test server's first log line is JSON with its arguments, environment and working folder.
  // The name carries our pid because the module names the log after the process that starts the
  // server.
  json serverlogg() {
    auto l = les(rot / "data" / "runtime" / ("motor-" + std::to_string(::getpid()) + ".log"));
    return json::parse(l.substr(0, l.find('\n')));
  }
  fs::path rot, motormappe;
};

// The model defaults to null, as in the states that are not available.
json tilstand(const char* fase, const char* detalj, double p, bool a, json m = nullptr) {
  return json{{"phase", fase}, {"detail", detalj}, {"progress", p}, {"available", a}, {"model", m}};
}

}  // namespace

TEST(Modellfil, GgufUansettStorrelseForBokstaverOgForsteEtterNavn) {
  char mal[] = "/tmp/nivra-gguf.XXXXXX";
  fs::path m = ::mkdtemp(mal);
  // A folder with the right extension, which must be refused because only regular files count.
  fs::create_directories(m / "models" / "mappe.gguf");
  for (const char* n : {"b.GGUF", "a.gguf.part", "c.gguf", "d.ggu", "e.txt"}) skriv(m / "models" / n, "x");
  // One link leads to a real file and counts as a model; the next leads nowhere and does not.
  fs::create_symlink(m / "models" / "c.gguf", m / "models" / "lenke.gguf");
  fs::create_symlink(m / "borte", m / "models" / "brutt.gguf");
  struct {
    const char* navn;
    bool gguf;
  } t[] = {{"b.GGUF", true},  {"c.gguf", true}, {"lenke.gguf", true}, {"a.gguf.part", false},
           {"d.ggu", false},  {"e.txt", false}, {"mappe.gguf", false}, {"brutt.gguf", false}};
  for (auto& c : t) EXPECT_EQ(motor::er_gguf(m / "models" / c.navn), c.gguf) << c.navn;
  EXPECT_EQ(motor::model_file(m)->filename(), "b.GGUF");  // "B" sorts before "c" and "l"
  // A folder that does not exist gives no model rather than an exception.
  EXPECT_FALSE(motor::model_file(m / "finnes-ikke"));
  fs::remove_all(m);
}

TEST(Modellfil, KontekstOgLagFolgerStorrelseOgMinne) {
  // The first and third rows lie on either side of the size limit: 3221225471 is one byte short of
  // 3 GiB. The third and fourth lie on either side of the memory limit, 16 against 15.
  struct {
    std::optional<std::uintmax_t> str;
    std::uint64_t gb;
    const char *ctx, *lag;
  } t[] = {{3221225471ull, 8, "8192", "99"},  {std::nullopt, 8, "8192", "99"}, {3221225472ull, 16, "4096", "99"},
           {3221225472ull, 15, "2048", "0"}, {8ull << 30, 64, "4096", "99"}};
  for (auto& c : t) {
    auto [ctx, lag] = motor::kontekst_og_lag(c.str, c.gb);
    EXPECT_EQ(ctx, c.ctx);
    EXPECT_EQ(lag, c.lag);
  }
}

TEST(Modellfil, EierenLesesAvSocketnavnet) {
  EXPECT_EQ(motor::eier_av("/x/llama-server --host /run/user/1/no.nivra.app/nivra-4242.sock --api-key k"), 4242);
  // The folder name also has "nivra-" and a number, but no ".sock" follows it, so the search goes
  // on to 77.
  EXPECT_EQ(motor::eier_av("llama-server --host /tmp/nivra-1000/nivra-77.sock"), 77);
  EXPECT_FALSE(motor::eier_av("llama-server --host /tmp/annen.sock"));
  // More than a 32-bit process id can hold, so there is no owner.
  EXPECT_FALSE(motor::eier_av("llama-server --host /tmp/nivra-99999999999.sock"));
}

TEST_F(Motor, GamleLoggerRyddesBortNyeOgAndreNavnBlir) {
  auto m = rot / "logger";
  fs::create_directories(m);
  auto na = fs::file_time_type::clock::now();
  // The limit is seven days, so 8 goes and 6 stays. The last two rows are old enough but have the
  // wrong form of name.
  struct {
    const char* navn;
    int dager;
    bool blir;
  } t[] = {{"motor-12.log", 8, false}, {"motor-13.log", 6, true}, {"motor.log", 8, true}, {"motor-12.txt", 8, true}};
  for (auto& c : t) {
    skriv(m / c.navn, "x");
    fs::last_write_time(m / c.navn, na - std::chrono::hours(24 * c.dager));
  }
  motor::rydd_logger(m);
  for (auto& c : t) EXPECT_EQ(fs::exists(m / c.navn), c.blir) << c.navn;
}

// Nothing has been started, so the health check finds no socket and the resting state is returned.
TEST_F(Motor, UtenServerErMotorenAv) {
  EXPECT_EQ(motor::status().til_json(), tilstand("av", "I ro. Ingenting kjører.", 0.0, false));
}

TEST_F(Motor, UtenMotormappeFeilerStartenMedMotorenMangler) {
  // The folder is never made, so the start ends after its first event.
  motor::sett_ressursmappe_for_test(rot / "tom");
  auto h = start();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0], tilstand("starter", "Åpner den lokale modellen…", 0.15, false));
  EXPECT_EQ(h[1], tilstand("feil", "Motoren mangler i installasjonen. Bygg på nytt med vendoret motor.", 0.0, false));
  // A models folder without a model file does not qualify either, whatever modelPath says.
  motor::sett_ressursmappe_for_test(rot / "res");
  // A valid model path outside the engine folder, to show that it does not make up for the empty
  // models folder.
  auto utenfor = rot / "utenfor.gguf";
  skriv(utenfor, "{}");
  h = start(utenfor.string());
  EXPECT_EQ(h.back()["detail"], "Motoren mangler i installasjonen. Bygg på nytt med vendoret motor.");
}

TEST_F(Motor, StartNarKlarOgSvarerPaChat) {
  modell("liten.gguf", R"({"503": 3, "svar": "{\"funn\":[]}"})");
  auto h = start();
  // Two "starter" events and then "klar": polls that find the server not yet healthy send nothing.
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[1], tilstand("starter", "Åpner den lokale modellen…", 0.45, false));
  EXPECT_EQ(h[2], tilstand("klar", "Modellen er klar.", 1.0, true, "liten"));
  EXPECT_EQ(motor::status().til_json(), tilstand("klar", "Lokal modell er oppe.", 1.0, true, "liten"));

  auto logg = serverlogg();
  auto argv = logg["argv"];
  // Six arguments with values for socket, key, model, context, layers and parallel make twelve,
  // and the two switches make 14.
  ASSERT_EQ(argv.size(), 14u);
  EXPECT_EQ(argv[0], "--host");
  EXPECT_EQ(argv[1], motor::socket_path()->string());
  EXPECT_EQ(argv[3], motor::api_key());
  EXPECT_EQ(argv[5], (motormappe / "models" / "liten.gguf").string());
  // The model file is a few bytes long, so the small-model settings apply whatever memory the
  // machine has.
  EXPECT_EQ(json(std::vector<json>(argv.begin() + 6, argv.end())),
            json::array({"--ctx-size", "8192", "--n-gpu-layers", "99", "--parallel", "1", "--no-webui", "--no-slots"}));
  EXPECT_EQ(logg["mappe"], motormappe.string());
  for (const auto& v : logg["miljo"])
    EXPECT_TRUE(v == "HOME" || v == "PATH" || v == "TMPDIR" || v == "USER" || v == "LOGNAME") << v;
  EXPECT_EQ(fs::status(rot / "data" / "runtime").permissions() & fs::perms::all, fs::perms::owner_all);
  auto k = motor::api_key();
  // 32 random bytes written as two hex digits each.
  EXPECT_EQ(k.size(), 64u);
  EXPECT_EQ(k.find_first_not_of("0123456789abcdef"), std::string::npos);

  auto svar = generate_blocking("Finn", false, std::nullopt);
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  EXPECT_EQ(*svar, R"({"funn":[]})");
  // The test server keeps the request body beside the model file, which shows that the prompt was
  // sent exactly as chat_kropp() builds it.
  EXPECT_EQ(les(motormappe / "models" / "liten.gguf.sporsmal"), chat_kropp("Finn", false, std::nullopt).dump());

  // A wrong key is refused by the server.
  auto feil = request({*motor::socket_path(), "feil"}, "/v1/chat/completions", std::string("{}"),
                      std::chrono::seconds(5));
  ASSERT_TRUE(feil.ok());
  EXPECT_EQ(les_chatsvar(*feil).feiltekst(), "Motor-feil (401): Invalid API Key");
}

TEST_F(Motor, ChunketChatsvarOgServerfeil) {
  modell("a.gguf", R"({"svar": "et langt svar i mange biter, æøå", "chunked": true})");
  start();
  auto svar = generate_blocking("x", true, std::string("handling"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  EXPECT_EQ(*svar, "et langt svar i mange biter, æøå");
  motor::rest();
  // Without a path the start takes the first model by name, so "a.gguf" has to go before "b.gguf"
  // can be chosen.
  fs::remove(motormappe / "models" / "a.gguf");
  modell("b.gguf", R"({"status": 500, "melding": "x"})");
  start();
  EXPECT_EQ(generate_blocking("x", false, std::nullopt).feiltekst(), "Motor-feil (500): x");
}

TEST_F(Motor, SammeModellGjenbrukesAnnenModellStarterPaNytt) {
  auto a = modell("a.gguf", "{}");
  auto b = modell("b.gguf", "{}");
  start();
  auto forste = motor::barnets_pid();
  ASSERT_TRUE(forste);
  // The same path as the first start picked by itself, so only the opening event and "klar" are
  // sent, and the pid stays.
  auto h = start(a.string());
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[1]["phase"], "klar");
  EXPECT_EQ(motor::barnets_pid(), forste);
  h = start(b.string());
  EXPECT_EQ(h.size(), 3u);
  EXPECT_EQ(h.back()["model"], "b");
  EXPECT_NE(motor::barnets_pid(), forste);
  // Signal 0 only tests for existence. It would still succeed for an ended child nobody had waited
  // for, so this also shows that the old server was reaped.
  EXPECT_NE(::kill(*forste, 0), 0);
  // A modelPath that is no model file falls back to the first model by name, silently.
  skriv(motormappe / "models" / "andre.txt", "{}");
  // A missing file, a folder and a real file with the wrong extension. The first round replaces
  // the server with "b"; the later rounds reuse "a".
  for (fs::path sti : {rot / "borte.gguf", rot, motormappe / "models" / "andre.txt"}) {
    h = start(sti.string());
    EXPECT_EQ(h.back()["model"], "a") << sti;
  }
  // A model outside the engine folder is accepted when that folder qualifies by itself, and the
  // label keeps the case of the file name.
  auto stor = rot / "STOR.GGUF";
  skriv(stor, "{}");
  EXPECT_EQ(start(stor.string()).back()["model"], "STOR");
}

// The polling loop notices that the child has ended and reports its exit code at once, without
// using up the remaining tries.
TEST_F(Motor, EnServerSomDorUnderOppstartGirStatusen) {
  modell("a.gguf", R"({"dø": 3})");
  auto h = start();
  EXPECT_EQ(h.back(), tilstand("feil", "Motoren stoppet under oppstart (avslutningskode 3).", 0.0, false));
}

TEST_F(Motor, EnServerSomAldriBlirFriskFarSvarteIkkeOgLever) {
  modell("a.gguf", R"({"503": 100000})");
  // Five pauses of 20 ms, so the start gives up after little more than a tenth of a second.
  motor::sett_venting_for_test(5, std::chrono::milliseconds(20));
  auto h = start();
  EXPECT_EQ(h.back(), tilstand("feil", "Motoren startet, men svarte ikke.", 0.0, false));
  auto pid = motor::barnets_pid();
  ASSERT_TRUE(pid);
  // Giving up does not stop the server; it is still held and running.
  EXPECT_EQ(::kill(*pid, 0), 0);
  // The next start with the same model finds LOADED_PATH set and the server unhealthy: it
  // replaces it.
  start();
  EXPECT_NE(motor::barnets_pid(), pid);
}

// Goes through the command table as a caller would. The call has no shell, which these three
// commands do not need.
TEST_F(Motor, KommandoeneUtenServer) {
  nivra::Kommandotabell t;
  registrer_kommandoer(t);
  nivra::Kall k{"engine_status"};
  auto s = nivra::kjor_trygt(*t.finn("engine_status"), k);
  EXPECT_EQ(s.verdi(), tilstand("av", "I ro. Ingenting kjører.", 0.0, false));
  k.navn = "engine_stop";
  EXPECT_EQ(nivra::kjor_trygt(*t.finn("engine_stop"), k).verdi(), json(nullptr));
  // Null for the optional arguments must be accepted like leaving them out, so the call gets as
  // far as the missing socket and fails there.
  k = {"engine_generate", {{"prompt", "x"}, {"rent", nullptr}, {"form", nullptr}}};
  auto g = nivra::kjor_trygt(*t.finn("engine_generate"), k);
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.feiltekst(), "Motoren svarer ikke: No such file or directory");
}

// The environment is put back at the end because TearDown() calls rest(), which works out the
// socket folder again.
TEST_F(Motor, SocketmappenErPrivatOgAldriEnDeltMappe) {
  auto uid = std::to_string(::getuid());
  // A runtime folder of our own: the socket lives in a folder of ours inside it.
  auto s = motor::socket_path();
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  EXPECT_EQ(s->parent_path(), rot / "run" / "no.nivra.app");
  EXPECT_EQ(s->filename(), "nivra-" + std::to_string(::getpid()) + ".sock");
  EXPECT_EQ(fs::status(s->parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  // A runtime folder others may enter is passed over for a private folder in TMPDIR.
  fs::create_directories(rot / "apen");
  fs::permissions(rot / "apen", fs::perms::all);
  fs::create_directories(rot / "tmp");
  ::setenv("XDG_RUNTIME_DIR", (rot / "apen").c_str(), 1);
  ::setenv("TMPDIR", (rot / "tmp").c_str(), 1);
  s = motor::socket_path();
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  EXPECT_EQ(s->parent_path(), rot / "tmp" / ("nivra-" + uid));
  // A folder of that name that others may enter, or a link, is refused.
  fs::permissions(rot / "tmp" / ("nivra-" + uid), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // Mode 0750 leaves 050 under the mask. The existing folder is refused with an error, not
  // repaired or replaced by another.
  s = motor::socket_path();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst().rfind("Mappen til motorens kobling er ikke privat", 0), 0u);
  fs::remove_all(rot / "tmp" / ("nivra-" + uid));
  // The link leads to a private folder of our own and is still refused, since lstat sees the link
  // and not its target.
  fs::create_directory_symlink(rot / "run", rot / "tmp" / ("nivra-" + uid));
  EXPECT_FALSE(motor::socket_path().ok());
  ::unsetenv("TMPDIR");
  ::setenv("XDG_RUNTIME_DIR", (rot / "run").c_str(), 1);
}
