// Keeping the machine awake while Nivra works: a sleep and idle inhibitor taken from the
// login manager. Where no login manager answers (containers, test sessions) there is no
// hold, and the caller goes on without it.
#pragma once

#include <memory>
#include <string>

namespace nivra::plattform {

// Held for as long as the object lives; released when it is destroyed.
class Vakenhold {
 public:
  explicit Vakenhold(int fd) : fd_(fd) {}
  ~Vakenhold();
  Vakenhold(const Vakenhold&) = delete;
  Vakenhold& operator=(const Vakenhold&) = delete;

 private:
  int fd_;
};

// Asks the login manager to keep the machine from sleeping and idling, with `grunn` shown as
// the reason; null when it does not answer within a second.
std::unique_ptr<Vakenhold> hold_vaken(const std::string& grunn);

}  // namespace nivra::plattform
