// The membership that goes with a stored key: the role in an organisation and the
// custodian's passphrase check. The key store only keeps it; its meaning belongs to the
// organisation subsystem.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace nivra::keys {

struct Meta {
  std::string rolle = "eier";  // "eier", "ansvarlig" or "medlem"
  std::optional<std::string> virksomhet;
  std::optional<std::string> salt;
  std::optional<std::string> avtrykk;

  bool operator==(const Meta&) const = default;
  bool er_standard() const { return *this == Meta{}; }
  // Compact JSON, keys in the order rolle, virksomhet, salt, avtrykk; absent fields left out.
  std::string json() const;
  // Reads that JSON; nothing when it is not a membership record.
  static std::optional<Meta> fra_json(std::string_view tekst);
};

}  // namespace nivra::keys
