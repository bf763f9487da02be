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

void slipp(const std::string& vindu, const plattform::Slipp& s, Skall* skall) {
  if (vindu != "main" || !skall) return;
  const char* type = s.type == plattform::Slipptype::Inn ? "inn" : s.type == plattform::Slipptype::Ut ? "ut" : "slipp";
  json stier = json::array();
  // Paths that are not UTF-8 reach the page with the replacement character in their place.
  for (const auto& p : s.stier)
    stier.push_back(json::parse(json(p).dump(-1, ' ', false, json::error_handler_t::replace)));
  skall->send_hendelse("slipp", json{{"type", type}, {"stier", std::move(stier)}}, "main");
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
