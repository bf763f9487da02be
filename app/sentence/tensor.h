// The values the sentence model's graph computes with: dense tensors of single-precision
// numbers or of integers (booleans and every integer type are held as 64-bit integers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nivra::sentence {

enum class Slag { F32, I64, BOOL };

struct Tensor {
  Slag slag = Slag::F32;
  std::vector<int64_t> form;
  std::vector<float> f;    // F32
  std::vector<int64_t> i;  // I64 and BOOL

  int64_t antall() const {
    int64_t n = 1;
    for (auto d : form) n *= d;
    return n;
  }
  bool flyt() const { return slag == Slag::F32; }
};

// "[1,3,384]": the form as the error texts write it.
std::string formtekst(const std::vector<int64_t>& form);

}  // namespace nivra::sentence
