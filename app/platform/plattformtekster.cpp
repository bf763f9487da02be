/*
 * Builds the two error sentences that carry a detail known only at run time, a verb with an error
 * number or a helper's own words, inside fixed Norwegian text.
 */
#include "platform/plattformtekster.h"

namespace nivra::plattform::tekst {

std::string nokkelring_feilet(std::string_view verb, long kode) {
  return "Nøkkelringen klarte ikke å " + std::string(verb) + " pseudonymnøkkelen (feil " + std::to_string(kode) + ").";
}

std::string maskinbinding_feilet(std::string_view grunn) {
  return "Nøkkelen er låst til TPM-en på en annen maskin, eller nøkkelen der er borte. Gjenopprett den med ordene "
         "eller nøkkelfilen. (" +
         std::string(grunn) + ")";
}

}  // namespace nivra::plattform::tekst
