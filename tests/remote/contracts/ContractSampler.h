#pragma once
// Builds sample wire bytes for any contract structure from its description
// alone: every field gets a value distinct from every other field's and from
// its default. A field's shape that the description does not state (the
// type of a nested structure, the element of an array, the size of an
// enumeration) is found by offering the field's reader candidate bytes.

#include "remote/codec/Bytes.h"
#include "remote/codec/StructType.h"

#include <string>
#include <utility>
#include <vector>

namespace tonvel::test {

class ContractSampler {
public:
  // What arrays hold in the samples.
  enum class Arrays { Absent, Empty, TwoElements };

  explicit ContractSampler(Arrays arrays = Arrays::TwoElements, int maxDepth = 3)
      : arrays_(arrays), maxDepth_(maxDepth) {}

  // The fields of `type` (no assigned flag, no type name) in the order the
  // codec sends them, each as its name and its bytes.
  std::vector<std::pair<std::string, Bytes>> fields(const StructType& type);
  // The whole structure value: assigned flag, type name, fields.
  Bytes structure(const StructType& type);

private:
  struct Shape {
    const StructType* structType = nullptr;  // Struct fields, arrays of structures
    std::size_t enumSize = 0;                // Enumeration fields, arrays of enumerations
  };
  // Found once per field and kept for every sampler.
  static const Shape& shapeOf(const StructType& owner, const Field& field);
  void writeValue(Bytes& out, const StructType& owner, const Field& field, int depth);
  void writeStruct(Bytes& out, const StructType& type, int depth);
  void writeElement(Bytes& out, const Shape& shape, int depth);

  Arrays arrays_;
  int maxDepth_;
  int next_ = 0;
};

} // namespace tonvel::test
