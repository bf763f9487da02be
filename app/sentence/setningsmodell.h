// The optional sentence model: a small transformer encoder (an ONNX graph) with its
// tokenizer, mean pooling and a linear scorer, giving each sentence one score for how likely
// it is a private remark about a person. The model folder is found once at start-up; the
// model is loaded on the first scoring request and kept for the life of the process.
// Nothing is ever downloaded: without the files every request fails with one fixed text and
// the page scores with its own word reader.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "sentence/tolk.h"

namespace nivra::sentence {

inline constexpr const char* MODELLFIL = "norbert3-small.onnx";
inline constexpr const char* ORDBOKFIL = "tokenizer.json";
// The scorer's 384 weights come with the trained model, as 384 little-endian doubles.
inline constexpr const char* VEKTFIL = "poengvekter.bin";
inline constexpr size_t BREDDE = 384;
inline constexpr double FORSKYVNING = 1.872127601556944;
inline constexpr size_t STORSTE_ANTALL_BITER = 256;

// The byte-level BPE tokenizer (greedy longest match over the vocabulary).
struct Ordbok {
  std::array<std::string, 256> bytekart;  // each byte as the UTF-8 of its mapped character
  std::unordered_map<std::string, int64_t> ord;
  int64_t ukjent = 0, start = 0, slutt = 0;  // [UNK], [CLS], [SEP]

  static Result<Ordbok> fra_json(std::string_view tekst);
  std::vector<int64_t> biter(std::string_view setning) const;
};

// The pre-split pieces of a sentence (after the leading space is added), as UTF-8.
std::vector<std::string> forhandsdel(std::string_view tekst);

class Setningsmodell {
 public:
  static Result<std::shared_ptr<const Setningsmodell>> last(const std::filesystem::path& mappe);
  // A model from parts already in memory (the tests).
  Setningsmodell(Ordbok ordbok, std::shared_ptr<const Plan> plan, std::array<double, BREDDE> vekter)
      : ordbok_(std::move(ordbok)), plan_(std::move(plan)), vekter_(vekter) {}

  const Ordbok& ordbok() const { return ordbok_; }
  // The mean-pooled embedding of one sentence.
  Result<std::vector<float>> tall(std::string_view setning) const;
  // The linear score of one sentence; higher means more likely private.
  Result<double> poeng(std::string_view setning) const;
  // Every sentence scored, spread over worker threads; all or nothing.
  Result<std::vector<double>> poeng_for(const std::vector<std::string>& setninger) const;

 private:
  Ordbok ordbok_;
  std::shared_ptr<const Plan> plan_;
  std::array<double, BREDDE> vekter_;
};

// The linear scorer over an embedding.
double lineaer_poeng(const std::vector<float>& e, const std::array<double, BREDDE>& vekter);
// 384 little-endian doubles.
Result<std::array<double, BREDDE>> les_vekter(std::string_view bytes);

// How many workers score n sentences on c processors.
unsigned antall_arbeidere(unsigned prosessorer, size_t setninger);
unsigned tilgjengelige_prosessorer();
// Scores n items in consecutive chunks, one thread per chunk, joined in chunk order; the
// first failing chunk (in chunk order) is the result.
Result<std::vector<double>> i_biter(size_t n, unsigned prosessorer, const std::function<Result<double>(size_t)>& en);

// The process-wide model folder and loaded model.
bool har_filene(const std::filesystem::path& mappe);
// Searches the three places under the resource folder; stores the first that has both files.
void finn(const std::optional<std::filesystem::path>& ressursmappe);
std::optional<std::filesystem::path> modellmappe();
Result<std::shared_ptr<const Setningsmodell>> hent();
// Forgets the folder and the loaded model (the tests only).
void nullstill_for_test();

}  // namespace nivra::sentence
