// A stand-in for the recognition runner, for the tests: placed as the runner's Python, it
// takes the script's path as its one argument and reads the script as JSON: "forste" (its
// first line, "VORLE klar" unless given), "svar" (an object: a request whose text contains a
// key is answered with that key's value, written as given), "stille" (a text that, when a
// request contains it, is never answered), "miljo" (a file to write its environment to).
// Other requests get {"funn":[]}; the line "stopp" ends it.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

using json = nlohmann::json;
extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream s(argv[1]);
  std::string tekst((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
  json o = json::parse(tekst, nullptr, false);
  if (!o.is_object()) o = json::object();
  if (o.contains("miljo")) {
    std::ofstream m(o["miljo"].get<std::string>());
    for (char** e = environ; *e; e++) m << *e << "\n";
  }
  if (o.contains("sov")) std::this_thread::sleep_for(std::chrono::milliseconds(o["sov"].get<int>()));
  std::cout << o.value("forste", std::string("VORLE klar")) << "\n" << std::flush;
  std::string linje;
  while (std::getline(std::cin, linje)) {
    if (linje == "stopp") return 0;
    auto j = json::parse(linje, nullptr, false);
    std::string t = j.is_object() && j.contains("text") && j["text"].is_string() ? j["text"].get<std::string>() : "";
    if (o.contains("stille") && t.find(o["stille"].get<std::string>()) != std::string::npos) {
      std::this_thread::sleep_for(std::chrono::hours(1));
      return 0;
    }
    std::string ut = R"({"funn":[]})";
    if (o.contains("svar"))
      for (auto& [k, v] : o["svar"].items())
        if (t.find(k) != std::string::npos) ut = v.is_string() ? v.get<std::string>() : v.dump();
    std::cout << ut << "\n" << std::flush;
  }
  return 0;
}
