#include "shell/hendelser.h"

#include "shell/avslutning.h"
#include "shell/vindusplass.h"

namespace nivra::shell::hendelser {

bool vindushendelse(const std::string& vindu, plattform::Vindushendelse h) {
  if (vindu != "main") return false;
  switch (h) {
    case plattform::Vindushendelse::Flyttet:
      vindusplass::folg();
      return false;
    case plattform::Vindushendelse::LukkBedt:
      if (avslutning::kan_avslutte()) {
        vindusplass::lagre();
        return false;
      }
      // The window stays; the handshake ends the application itself or lets it live on.
      avslutning::be_om_lagring();
      return true;
    case plattform::Vindushendelse::Odelagt:
      vindusplass::lagre();
      avslutning::rydd_ved_avslutning();
      return false;
  }
  return false;
}

std::optional<std::string> sesjon_slutter() {
  if (avslutning::kan_avslutte()) return std::nullopt;
  avslutning::be_om_lagring();
  return std::string("Nivra lagrer det du har bestemt, før du logger ut.");
}

void slutt() {
  vindusplass::lagre();
  avslutning::rydd_ved_avslutning();
}

}  // namespace nivra::shell::hendelser
