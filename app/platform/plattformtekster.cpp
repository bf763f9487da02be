#include "platform/plattformtekster.h"

namespace nivra::plattform::tekst {

std::string nokkelring_feilet(std::string_view verb, long kode) {
  return "Nøkkelringen klarte ikke å " + std::string(verb) + " pseudonymnøkkelen (feil " + std::to_string(kode) + ").";
}

}  // namespace nivra::plattform::tekst
