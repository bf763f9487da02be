// Reading an ONNX model file: the protocol-buffer wire format of ModelProto, as far as an
// inference graph needs it (nodes, attributes, initialisers, graph inputs and outputs).
// Everything the file says is checked against its own lengths; a damaged file is an error
// text, never a read past the end.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "sentence/tensor.h"

namespace nivra::sentence::onnx {

struct Attributt {
  std::string navn;
  int type = 0;  // AttributeProto.AttributeType: 1 FLOAT, 2 INT, 3 STRING, 4 TENSOR, 6 FLOATS, 7 INTS
  float f = 0;
  int64_t i = 0;
  std::string s;
  Tensor t;
  std::vector<float> floats;
  std::vector<int64_t> ints;
};

struct Node {
  std::string op;
  std::string domene;
  std::vector<std::string> inn;
  std::vector<std::string> ut;
  std::map<std::string, Attributt> attributter;
};

struct Graf {
  std::vector<Node> noder;
  std::map<std::string, Tensor> konstanter;  // the initialisers
  std::vector<std::string> innganger;        // graph inputs that are not initialisers
  std::vector<std::string> utganger;
  int64_t opset = 0;                         // the default domain's version
};

// Parses the bytes of a model file.
Result<Graf> les(std::string_view bytes);

}  // namespace nivra::sentence::onnx
