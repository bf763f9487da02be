// The inference engine of the sentence model: a small interpreter of ONNX graphs for the
// operators a transformer encoder is exported with (embedding lookups, matrix products,
// layer normalisation, attention with its reshapes, activations and the shape arithmetic
// around them). Debian carries no ONNX runtime, and the model is small enough for plain
// loops; the operators are checked against ONNX Runtime's output in the tests.
//
// A plan is made once (every operator known, nodes in order, constant parts folded) and is
// immutable afterwards: any number of threads may run it at once, each run with its own
// values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "sentence/onnx.h"
#include "sentence/tensor.h"

namespace nivra::sentence {

class Plan {
 public:
  // Checks and optimises the graph. The error text is the reason, without a prefix.
  static Result<std::shared_ptr<const Plan>> lag(onnx::Graf graf);

  // Runs the graph with `inngang` as its first input; the result is its first output.
  Result<Tensor> kjor(const Tensor& inngang) const;

  // How many nodes are left to run after folding (for the tests).
  size_t antall_steg() const { return steg_.size(); }

  struct Steg;

 private:
  Plan() = default;
  std::vector<std::shared_ptr<const Tensor>> konstanter_;  // by slot; null when computed
  std::vector<Steg> steg_;
  int inngang_ = -1, utgang_ = -1;
  size_t plasser_ = 0;
  std::vector<std::vector<int>> slipp_etter_;  // slots whose last use is step k
};

struct Plan::Steg {
  std::string op;
  std::vector<int> inn;  // slot per input, -1 for an absent optional input
  std::vector<int> ut;
  const onnx::Node* node = nullptr;  // attributes (kept alive by the plan's graph)
  std::shared_ptr<const onnx::Node> eier;
  int64_t opset = 0;
};

}  // namespace nivra::sentence
