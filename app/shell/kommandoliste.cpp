#include "shell/kommandoliste.h"

#include "shell/innstillinger.h"

// Each subsystem declares its commands in app/<folder>/kommandoer.h; the ones built into
// this program are picked up here without editing this file.
#if __has_include("files/kommandoer.h")
#include "files/kommandoer.h"
#endif
#if __has_include("imaging/kommandoer.h")
#include "imaging/kommandoer.h"
#endif
#if __has_include("sentence/kommandoer.h")
#include "sentence/kommandoer.h"
#endif
#if __has_include("keys/kommandoer.h")
#include "keys/kommandoer.h"
#endif
#if __has_include("copies/kommandoer.h")
#include "copies/kommandoer.h"
#endif
#if __has_include("projects/kommandoer.h")
#include "projects/kommandoer.h"
#endif
#if __has_include("integration/kommandoer.h")
#include "integration/kommandoer.h"
#endif
#if __has_include("organisation/kommandoer.h")
#include "organisation/kommandoer.h"
#endif
#if __has_include("models/kommandoer.h")
#include "models/kommandoer.h"
#endif

namespace nivra::shell {

void registrer_alle(Kommandotabell& t) {
  innstillinger::registrer_kommandoer(t);
#if __has_include("files/kommandoer.h")
  nivra::files::registrer_kommandoer(t);
#endif
#if __has_include("imaging/kommandoer.h")
  nivra::imaging::registrer_kommandoer(t);
#endif
#if __has_include("sentence/kommandoer.h")
  nivra::sentence::registrer_kommandoer(t);
#endif
#if __has_include("keys/kommandoer.h")
  nivra::keys::registrer_kommandoer(t);
#endif
#if __has_include("copies/kommandoer.h")
  nivra::copies::registrer_kommandoer(t);
#endif
#if __has_include("projects/kommandoer.h")
  nivra::projects::registrer_kommandoer(t);
#endif
#if __has_include("integration/kommandoer.h")
  nivra::integration::registrer_kommandoer(t);
#endif
#if __has_include("organisation/kommandoer.h")
  nivra::organisation::registrer_kommandoer(t);
#endif
#if __has_include("models/kommandoer.h")
  nivra::models::registrer_kommandoer(t);
#endif
}

}  // namespace nivra::shell
