/*
 * Tests the project lock from outside, through its file, its commands and real child processes.
 * The fixture plants lock files or takes the lock by command, and the tests compare the .laas
 * record, the held ids and the answers. Process 1 plays a live foreign owner and a reaped child a
 * dead one; forked children race for the lock or block the folder. The clock is fixed where an age
 * or the exact bytes of a record matter.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "projects/testhjelp.h"

using namespace nivra;
using namespace nivra::projects;
using namespace nivra::projects::test;

namespace {

// 24 letters, digits, underscores and hyphens, within the 8 to 64 that gyldig_id accepts.
const std::string ID = "Laas_prosjekt-0123456789";

class Laas : public Prosjektmappe {
 protected:
  fs::path mappe() { return prosjekter() / ID; }
  // Plants the file directly, so this process does not count the project as held.
  void legg_laas(const std::string& tekst) {
    fs::create_directories(mappe());
    std::ofstream(mappe() / ".laas") << tekst;
  }
  void legg_eier(std::uint64_t pid, const std::string& hvem, std::uint64_t siden) {
    legg_laas("{\"pid\":" + std::to_string(pid) + ",\"hvem\":\"" + hvem + "\",\"siden\":" + std::to_string(siden) + "}");
  }
  // True when the command answers null, meaning taken; a busy text gives false. An error also
  // fails the test, so false from a passing call means busy.
  bool tar(const std::string& hvem = "appen") {
    auto s = kall("prosjekt_laas", {{"id", ID}, {"hvem", hvem}});
    EXPECT_TRUE(s.ok());
    return s.ok() && s->is_null();
  }
  // Finds leftover temporary files, ".laas.<pid>"; the dot at the end of the prefix keeps ".laas"
  // itself out.
  std::vector<std::string> punktfiler() {
    std::vector<std::string> ut;
    for (const auto& e : fs::directory_iterator(mappe()))
      if (e.path().filename().string().starts_with(".laas.")) ut.push_back(e.path().filename().string());
    return ut;
  }
};

// A process id that surely belongs to nobody: a child that has been reaped.
pid_t dod_pid() {
  // The child must be waited for: until then it is a zombie, which kill(pid, 0) still reports as
  // existing.
  pid_t p = fork();
  if (p == 0) _exit(0);
  waitpid(p, nullptr, 0);
  return p;
}

TEST_F(Laas, TakingAFreeProjectWritesOurOwnerRecordOnce) {
  prosjekt::sett_klokke_for_test(1'700'000'000'123);
  EXPECT_TRUE(tar("appen"));
  EXPECT_EQ(les(mappe() / ".laas"),
            "{\"pid\":" + std::to_string(getpid()) + ",\"hvem\":\"appen\",\"siden\":1700000000123}");
  EXPECT_TRUE(punktfiler().empty());
  // annen_eier passes over a record with our own pid, so the second take writes it anew: hvem and
  // siden change, while the id still stands once in the held list.
  prosjekt::sett_klokke_for_test(1'700'000'000'999);
  EXPECT_TRUE(tar("kommandolinjen")) << "our own lock never blocks us";
  EXPECT_EQ(prosjekt::holdt(), std::vector<std::string>{ID});
  EXPECT_EQ(les(mappe() / ".laas"),
            "{\"pid\":" + std::to_string(getpid()) + ",\"hvem\":\"kommandolinjen\",\"siden\":1700000000999}");
}

TEST_F(Laas, ALiveForeignOwnerIsAnsweredWithItsBusyTextAndBlocksWrites) {
  struct Tilfelle {
    std::string hvem, start;
  };
  // The last row has a hvem that opptatt does not know; it falls through to the command-line
  // wording.
  const std::vector<Tilfelle> tilfeller = {
      {"vaktmappen", "Vaktmappen arbeider med denne kilden"},
      {"appen", "Mappen er åpen i Nivra"},
      {"kommandolinjen", "Nivra arbeider med denne kilden fra kommandolinjen"},
      {"noe annet", "Nivra arbeider med denne kilden fra kommandolinjen"},
  };
  for (const auto& t : tilfeller) {
    // Process 1 is always alive (signalling it may be refused, which still means alive).
    legg_eier(1, t.hvem, prosjekt::naa_ms());
    // Taking gives the busy text as a value, while the calls that change files fail with the same
    // text behind the prefix that sjekk_ledig adds.
    const std::string opptatt = t.start + " akkurat nå (prosess 1). Prøv igjen når den er ferdig.";
    EXPECT_EQ(verdi("prosjekt_laas", {{"id", ID}, {"hvem", "appen"}}), json(opptatt));
    EXPECT_EQ(feiltekst("prosjekt_skriv", {{"id", ID}, {"navn", "meta.bok"}, {"tekst", "x"}}), "OPPTATT: " + opptatt);
    EXPECT_EQ(feiltekst("prosjekt_slett", {{"id", ID}}), "OPPTATT: " + opptatt);
    EXPECT_EQ(feiltekst("prosjekt_slett_fil", {{"id", ID}, {"navn", "meta.bok"}}), "OPPTATT: " + opptatt);
    EXPECT_EQ(feiltekst("prosjekt_rydd", {{"id", ID}, {"behold", json::array()}}), "OPPTATT: " + opptatt);
  }
  // A refused take returns before skriv_laasfil, so it leaves neither a held id nor a temporary
  // file.
  EXPECT_TRUE(prosjekt::holdt().empty());
  EXPECT_TRUE(punktfiler().empty());
  // Reads never ask the lock.
  EXPECT_TRUE(kall("prosjekt_les", {{"id", ID}, {"navn", "meta.bok"}}).ok());
  EXPECT_TRUE(kall("prosjekt_filer", {{"id", ID}}).ok());
  EXPECT_TRUE(kall("prosjekt_sist_skrevet", {{"id", ID}}).ok());
  EXPECT_TRUE(fs::exists(mappe() / ".laas")) << "nothing touched the foreign lock";
}

TEST_F(Laas, StaleDeadAndUnreadableLocksAreTakenOver) {
  const std::uint64_t naa = 1'800'000'000'000;
  prosjekt::sett_klokke_for_test(naa);
  struct Tilfelle {
    std::string navn, tekst;
    bool ledig;
  };
  auto eier = [](std::uint64_t pid, std::uint64_t siden) {
    return "{\"pid\":" + std::to_string(pid) + ",\"hvem\":\"appen\",\"siden\":" + std::to_string(siden) + "}";
  };
  // With the clock fixed, the first two rows meet the age limit from both sides: 24 * 3600 * 1000
  // = 86,400,000 ms is taken over, one less is not. A siden in the future counts as age 0. The
  // last pid equals UINT32_MAX, so tolk_laas still accepts it and lever turns it down.
  const std::vector<Tilfelle> tilfeller = {
      {"exactly 24 hours old", eier(1, naa - 86'400'000), true},
      {"a millisecond younger", eier(1, naa - 86'399'999), false},
      {"from the future", eier(1, naa + 5'000'000), false},
      {"dead owner", eier(static_cast<std::uint64_t>(dod_pid()), naa), true},
      {"empty object", "{}", true},
      {"plain text", "laast av Kari", true},
      {"missing siden", "{\"pid\":1,\"hvem\":\"appen\"}", true},
      {"keys in another order", "{\"siden\":" + std::to_string(naa) + ",\"hvem\":\"appen\",\"pid\":1,\"x\":2}", false},
      // 0 would make the liveness test signal our own process group, and ids past
      // INT_MAX a whole group; neither names a process.
      {"pid 0", eier(0, naa), true},
      {"pid past INT_MAX", eier(4'294'967'295u, naa), true},
  };
  for (const auto& t : tilfeller) {
    legg_laas(t.tekst);
    EXPECT_EQ(tar(), t.ledig) << t.navn;
    // The folder held nothing but the lock, so this release removes it too; legg_laas makes it
    // again for the next row.
    if (t.ledig) {
      EXPECT_EQ(prosjekt::tolk_laas(les(mappe() / ".laas"))->pid, static_cast<std::uint32_t>(getpid())) << t.navn;
      ASSERT_TRUE(kall("prosjekt_slipp", {{"id", ID}}).ok());
    }
  }
}

TEST_F(Laas, ReleaseRemovesOnlyOurOwnLock) {
  legg_eier(1, "appen", prosjekt::naa_ms());
  EXPECT_TRUE(kall("prosjekt_slipp", {{"id", ID}}).ok());
  EXPECT_TRUE(fs::exists(mappe() / ".laas")) << "a foreign lock stays";

  // Removing the file by hand stands for the foreign owner letting go.
  fs::remove(mappe() / ".laas");
  ASSERT_TRUE(tar());
  EXPECT_TRUE(kall("prosjekt_slipp", {{"id", ID}}).ok());
  EXPECT_FALSE(fs::exists(mappe() / ".laas"));
  EXPECT_TRUE(prosjekt::holdt().empty());
  // By now the folder is gone as well: neither it nor the lock file can be opened, and slipp still
  // answers ok.
  EXPECT_TRUE(kall("prosjekt_slipp", {{"id", ID}}).ok()) << "releasing what we do not hold is fine";
  // Four characters are below the minimum of eight, so mappe refuses the id before a path is
  // built.
  EXPECT_EQ(feiltekst("prosjekt_slipp", {{"id", "kort"}}), "Ugyldig prosjekt: kort");
}

TEST_F(Laas, ReleasingAllLeavesNoLockOfOursBehind) {
  const std::vector<std::string> ider = {"Prosjekt_en_000", "Prosjekt_to_000", "Prosjekt_tre_00"};
  for (const auto& id : ider) ASSERT_TRUE(verdi("prosjekt_laas", {{"id", id}, {"hvem", "appen"}}).is_null());
  // The held list keeps the order of taking, so it can be compared with ider directly.
  EXPECT_EQ(prosjekt::holdt(), ider);
  prosjekt::slipp_alle();
  EXPECT_TRUE(prosjekt::holdt().empty());
  for (const auto& id : ider) EXPECT_FALSE(fs::exists(prosjekter() / id / ".laas")) << id;
}

// A run that remembers nothing takes its lock in a folder of its own: released however the
// run ends (its own release, the release of all at a time limit, a killed run's stale lock
// taken over by the next run), that folder goes again, and a folder that holds more stays.
TEST_F(Laas, AFolderMadeForTheLockAloneGoesWithTheLock) {
  // The take itself must create the folder; a missing one counts as holding nothing but a lock.
  ASSERT_FALSE(fs::exists(mappe()));
  ASSERT_TRUE(tar("kommandolinjen"));
  EXPECT_TRUE(kall("prosjekt_slipp", {{"id", ID}}).ok());
  EXPECT_FALSE(fs::exists(mappe())) << "released by the run itself";

  ASSERT_TRUE(tar("kommandolinjen"));
  prosjekt::slipp_alle();
  EXPECT_FALSE(fs::exists(mappe())) << "released by the time limit's release of all";

  // Here the folder exists already, but with just a dead owner's .laas in it, which bare_laasfiler
  // treats like a missing one.
  legg_eier(static_cast<std::uint64_t>(dod_pid()), "kommandolinjen", prosjekt::naa_ms());
  ASSERT_TRUE(tar("kommandolinjen"));
  EXPECT_TRUE(kall("prosjekt_slipp", {{"id", ID}}).ok());
  EXPECT_FALSE(fs::exists(mappe())) << "the lock a killed run left is taken over and tidied";

  ASSERT_TRUE(tar("appen"));
  // Written after the take, so the folder is still marked for removal; the check for emptiness at
  // release is what keeps it.
  std::ofstream(mappe() / "meta") << "x";
  prosjekt::slipp_alle();
  EXPECT_TRUE(fs::exists(mappe() / "meta")) << "what was written into the folder stays";
  EXPECT_FALSE(fs::exists(mappe() / ".laas"));

  // This time meta is there before the take, so the folder is not marked at all.
  ASSERT_TRUE(tar("appen"));
  EXPECT_TRUE(kall("prosjekt_slipp", {{"id", ID}}).ok());
  EXPECT_TRUE(fs::exists(mappe() / "meta")) << "a project that was there before keeps its folder";
}

TEST_F(Laas, AProcessThatEndsNormallyReleasesItsLocks) {
  pid_t barn = fork();
  if (barn == 0) {
    bool tatt = prosjekt::laas(ID, "kommandolinjen").ok();
    // The exit handler runs slipp_alle in the child, whose pid is the one in the record, so the
    // file is unlinked. A handler the parent registered earlier would be inherited through fork.
    std::exit(tatt ? 0 : 3);  // no clean-up of our own: exit() alone must release
  }
  int status = 0;
  waitpid(barn, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(mappe() / ".laas"));
}

// Many processes take the same free project at the same instant: exactly one may
// believe it holds it; every other one gets the busy text naming that one.
TEST_F(Laas, RacingProcessesNeverBothHoldTheLock) {
  constexpr int barn = 8;
  constexpr int runder = 12;
  for (int runde = 0; runde < runder; ++runde) {
    fs::remove_all(mappe());
    // Three pipes steer a round: start holds the children back, svar carries one letter from each,
    // and slutt keeps them alive until the parent has read the owner.
    int start[2], svar[2], slutt[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(svar), 0);
    ASSERT_EQ(pipe(slutt), 0);
    std::vector<pid_t> pider;
    for (int i = 0; i < barn; ++i) {
      pid_t p = fork();
      if (p == 0) {
        close(start[1]);
        close(svar[0]);
        // If a child kept this write end, the parent's close would give no end of file, and the
        // children waiting on slutt would not wake.
        close(slutt[1]);
        char c;
        if (read(start[0], &c, 1) != 1) _exit(9);
        auto r = prosjekt::laas(ID, "kommandolinjen");
        // F is an error, H means held, B means busy with a text.
        char ut = !r.ok() ? 'F' : (!r->has_value() ? 'H' : 'B');
        if (write(svar[1], &ut, 1) != 1) _exit(9);
        // Stay alive until every child has answered, so a held lock stays live.
        if (read(slutt[0], &c, 1) < 0) _exit(9);
        // _exit skips the release at exit. With it, the winner would remove its lock and the then
        // empty folder, which the parent still lists at the end of the round.
        _exit(0);
      }
      pider.push_back(p);
    }
    close(start[0]);
    close(svar[1]);
    close(slutt[0]);
    std::string alle(barn, 'x');
    // One byte for each child: a read takes one, so eight bytes let all eight through.
    ASSERT_EQ(write(start[1], alle.data(), barn), barn);  // release them together
    int holdere = 0, opptatt = 0;
    for (int i = 0; i < barn; ++i) {
      char c = 0;
      ASSERT_EQ(read(svar[0], &c, 1), 1);
      // An F adds to neither sum, so a failed take shows up as fewer than one holder and seven
      // busy.
      holdere += c == 'H';
      opptatt += c == 'B';
    }
    // Read while the children still wait, so the record names a live process.
    auto eier = prosjekt::tolk_laas(les(mappe() / ".laas"));
    close(slutt[1]);  // the children may go
    for (pid_t p : pider) waitpid(p, nullptr, 0);
    close(start[1]);
    close(svar[0]);
    EXPECT_EQ(holdere, 1) << "round " << runde;
    EXPECT_EQ(opptatt, barn - 1) << "round " << runde;
    ASSERT_TRUE(eier.has_value());
    EXPECT_NE(std::find(pider.begin(), pider.end(), static_cast<pid_t>(eier->pid)), pider.end());
    for (const auto& e : fs::directory_iterator(mappe()))
      EXPECT_FALSE(e.path().filename().string().starts_with(".laas.")) << "round " << runde << ": " << e.path();
  }
}

}  // namespace

namespace {

TEST_F(Laas, AHolderThatNeverLetsGoOfTheFolderDoesNotHangATake) {
  fs::create_directories(mappe());
  int fd = ::open(mappe().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  pid_t barn = fork();
  if (barn == 0) {
    // A second open file description: the flock is the child's, as in another process.
    int egen = ::open(mappe().c_str(), O_RDONLY | O_DIRECTORY);
    if (egen < 0 || ::flock(egen, LOCK_EX) != 0) _exit(1);
    // Holds the flock until the parent kills the child.
    pause();
    _exit(0);
  }
  ::close(fd);
  // Wait until the child holds it.
  for (int i = 0; i < 500; ++i) {
    // Each probe opens the folder anew, since a flock belongs to the open description. Getting the
    // lock means the child has not taken it yet, and closing gives it back. With 2 ms between
    // tries, 500 tries wait about a second.
    int prøve = ::open(mappe().c_str(), O_RDONLY | O_DIRECTORY);
    bool ledig = ::flock(prøve, LOCK_EX | LOCK_NB) == 0;
    ::close(prøve);
    if (!ledig) break;
    usleep(2000);
  }
  auto start = std::chrono::steady_clock::now();
  // Mappelaas retries for three seconds and then gives up, well inside the ten allowed below.
  auto svar = kall("prosjekt_laas", {{"id", ID}, {"hvem", "appen"}});
  auto tid = std::chrono::steady_clock::now() - start;
  // The kernel drops the flock when the killed child's descriptors close; waiting for the child
  // makes sure of that before the last take.
  kill(barn, SIGKILL);
  waitpid(barn, nullptr, 0);
  // An error this time, not a busy text: no lock record exists that could name an owner.
  ASSERT_FALSE(svar.ok());
  EXPECT_EQ(svar.feiltekst(), "En annen Nivra-prosess holder på å låse denne kilden. Prøv igjen om litt.");
  EXPECT_LT(tid, std::chrono::seconds(10));
  EXPECT_FALSE(fs::exists(mappe() / ".laas"));
  EXPECT_TRUE(verdi("prosjekt_laas", {{"id", ID}, {"hvem", "appen"}}).is_null()) << "free again once it is gone";
}

}  // namespace
