// The organisation a machine's key belongs to: the key status the interface shows, the
// creation of an organisation with this machine as its key custodian, and enrolment, by
// which a colleague's machine receives the organisation's key without a code:
//
//   request  "NIVRA-FORESPØRSEL-" base64url({"v":1,"navn","maskin","pub"})
//   answer   "NIVRA-INNMELDING-"  base64url({"v":1,"virksomhet","til","epk","nonce","ct"})
//
// The answer is the root key sealed to the request's X25519 key (HKDF-SHA256, AES-256-GCM);
// only the machine holding the request's secret ("foresporsel.bin") can open it. Both
// machines show a check code of the request's key so the two people can compare it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "keys/krypto.h"
#include "organisation/retningslinjer.h"

namespace nivra::organisation::virksomhet {

namespace fs = std::filesystem;

inline constexpr std::string_view FORESPORSEL = "NIVRA-FORESPØRSEL-";
inline constexpr std::string_view INNMELDING = "NIVRA-INNMELDING-";
inline constexpr const char* FORESPORSELFIL = "foresporsel.bin";
inline constexpr std::size_t MIN_PASSFRASE = 12;

// {rolle, virksomhet, eksport, venter, pakke, samarbeid}
Result<nlohmann::ordered_json> nokkel_status(const fs::path& mappe, const retningslinjer::Utfall& politikk);

Result<nlohmann::ordered_json> opprett(const fs::path& mappe, std::string_view navn, std::string_view passfrase,
                                       const retningslinjer::Utfall& politikk);

// Six digits as "123 456", from the SHA-256 of a label and the public key.
std::string kontrollkode(std::string_view offentlig);
std::string maskinnavn();

// The record after a prefix anywhere in a text, white space removed first.
Result<nlohmann::json> tekst_inn(std::string_view tekst, std::string_view prefiks);

struct Utsendt {
  std::string tekst, kontrollkode;
};
Result<Utsendt> foresporsel(const fs::path& mappe, std::string_view navn, const std::string& maskin);

struct Foresporselen {
  std::string navn, maskin, kontrollkode;
};
Result<Foresporselen> les_foresporsel(std::string_view tekst);

// The answer text for a request, made by the custodian with the passphrase.
Result<std::string> godkjenn(const fs::path& mappe, std::string_view tekst, std::string_view passfrase);
// An answer opened with this machine's pending secret, nothing installed yet.
struct Svaret {
  keys::Hemmelig rot;
  std::string virksomhet, nokkelId;
};
Result<Svaret> les_svar(const fs::path& mappe, std::string_view tekst);
// Installs the answer's key as a member's, only when its key id is the one the user
// confirmed against the custodian's.
Result<nlohmann::ordered_json> ta_i_bruk(const fs::path& mappe, std::string_view tekst, std::string_view bekreftet_id,
                                         const retningslinjer::Utfall& politikk);

}  // namespace nivra::organisation::virksomhet
