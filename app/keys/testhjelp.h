// Small helpers shared by the key tests.
#pragma once

#include <string>
#include <string_view>

namespace nivra::keys::test {

inline std::string hex(std::string_view h) {
  std::string ut;
  std::string rent;
  for (char c : h)
    if (c != ' ') rent += c;
  for (size_t i = 0; i + 1 < rent.size(); i += 2) ut.push_back(char(std::stoi(rent.substr(i, 2), nullptr, 16)));
  return ut;
}

inline std::string til_hex(std::string_view b) {
  static const char* s = "0123456789abcdef";
  std::string ut;
  for (unsigned char c : b) {
    ut += s[c >> 4];
    ut += s[c & 15];
  }
  return ut;
}

template <class C>
std::string til_hex(const C& c) {
  return til_hex(std::string_view(reinterpret_cast<const char*>(c.data()), c.size()));
}

}  // namespace nivra::keys::test
