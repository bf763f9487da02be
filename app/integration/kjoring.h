// The native side of a run without a window: what happens between the parsed command line
// and the hidden engine's answer. The job is fetched by the engine, which reports progress
// and delivers one answer; a watchdog ends a run whose engine never starts or whose time
// limit passes. Every way out writes one answer line and ends the process with its code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "integration/jobb.h"

namespace nivra::integration {

// Before the window, with the job stored: the policy's word on command-line runs, the hold
// that keeps the machine awake, the project folder of the job and the watchdog. Returns only
// when the run may go on to the window.
void start_kjoring();

// The error answer of the run (compact JSON, keys in the order callers rely on).
std::string feilsvar(int kode, std::string_view melding);

// Writes one answer: to the result file and standard output, or, for a plain-text job,
// only its text (or the failure line on standard error).
// False when the answer could not be written to the result file or standard output.
bool skriv_svar(std::string_view svar);
// The exit code of a run whose answer was, or was not, delivered.
int levert_kode(int kode, bool levert);

// A line of a run that gives many (the watch folder): appended to the result file (a failure
// there is said once on standard error; the final answer counts it), then written to
// standard output.
void skriv_linje(std::string_view svar);

// Removes the temporary folder of a single-document file-manager run.
void rydd_ved_siden();

// Writes the error answer, cleans up and ends the process with `kode`.
[[noreturn]] void avslutt(int kode, std::string_view melding);

// The normal end of every run: the answer, the clean-up, every project lock released.
[[noreturn]] void ferdig(int kode, std::string_view svar);

// The shell's own clean-up for a process that ends (model services, project locks); until the
// shell sets it, the run releases the project locks itself.
void sett_rydding(void (*rydd)());

// From here on the answer lines have standard output to themselves: the run keeps a copy of
// it for them and points descriptor 1 at standard error, so that whatever the run starts (the
// web engine, a session bus, the accessibility daemons) prints its banners there and not
// between the answer lines. Called by the program once a job is set; tools that print the
// job themselves do not.
void egen_svarkanal();

// The long text of an answer travels apart from it: the page posts it as UTF-8 to a one-time
// link of the page scheme and puts SVARMERKE (as JSON) where the text goes in the answer; the
// answer line is written with the text put in there, escaped as JSON.stringify escapes it.
// So the page never builds the whole text into one JSON string, and again into the message.
// The path below the page root of the link ("/.svar/<token>").
inline constexpr const char* SVARROT = "/.svar/";
// What the page writes in place of the text: a NUL, the name, a NUL.
inline constexpr std::string_view SVARMERKE{"\0nivra-svartekst\0", 17};
// A new link for a text of `lengde` UTF-8 bytes; it replaces any link made before.
std::string lag_svarlenke(std::uint64_t lengde);
// The length the link at the page-root path was made for, forgetting the link; nothing when
// the path is no live link.
std::optional<std::uint64_t> ta_svarlenke(const std::string& sidesti);
// Keeps the posted text for the answer.
void sett_svartekst(std::string tekst);
// The answer with the posted text in place of the first SVARMERKE in JSON; unchanged when no
// text was posted or the answer holds no mark.
std::string med_svartekst(std::string svar);
// A text as JSON.stringify writes a well-formed string: quoted, with ", \ and the control
// characters escaped (\b \f \n \r \t, the others \u00xx) and everything else as it is.
std::string json_streng(std::string_view utf8);

// The engine has fetched the job.
void merk_hentet();
bool er_hentet();

// What the watchdog decides after `sekunder` whole seconds: nothing, or the code and text
// to end with. Kept apart from the thread so it can be tested.
struct Vaktdom {
  int kode;
  std::string melding;
  bool slipp_laaser;
};
std::optional<Vaktdom> vaktdom(std::uint64_t sekunder, bool hentet, std::uint64_t frist);

// Folder reads of the desktop window: the first start takes the awake hold, the last end
// gives it back; an end with none under way changes nothing. Answers whether the hold
// changed (for tests).
bool lesing(bool paa);

}  // namespace nivra::integration
