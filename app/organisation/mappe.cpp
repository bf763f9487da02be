// The policy folder, on its own so that a test program can be linked with another one.
#include "organisation/retningslinjer.h"

#ifndef NIVRA_RETNINGSLINJEMAPPE
#define NIVRA_RETNINGSLINJEMAPPE "/etc/nivra"
#endif

namespace nivra::organisation::retningslinjer {

std::filesystem::path mappe() { return NIVRA_RETNINGSLINJEMAPPE; }

}  // namespace nivra::organisation::retningslinjer
