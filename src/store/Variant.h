#pragma once
// A dynamically typed field value for generic access (FindKey keys, Locate
// values, Field.Value). Null is distinct from every value, including "" and 0.
//
// Throws: EMemTableError from the As... accessors when the value cannot be
// converted (text that is not a number, bytes as a number ...). Null converts
// to the zero value of the requested type.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/Currency.h"
#include "common/DateTime.h"

namespace tonvel {

class Variant {
public:
  enum class Kind : uint8_t { Null, Bool, Int, Float, Currency, DateTime, String, Bytes };

  Variant() = default;
  Variant(bool v) : v_(v) {}
  Variant(int v) : v_(static_cast<int64_t>(v)) {}
  Variant(long v) : v_(static_cast<int64_t>(v)) {}
  Variant(long long v) : v_(static_cast<int64_t>(v)) {}
  Variant(unsigned v) : v_(static_cast<int64_t>(v)) {}
  Variant(double v) : v_(v) {}
  Variant(Currency v) : v_(v) {}
  Variant(DateTime v) : v_(v) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(std::string_view v) : v_(std::string(v)) {}
  Variant(const char* v) : v_(std::string(v)) {}
  static Variant bytes(std::vector<uint8_t> b) { Variant r; r.v_ = std::move(b); return r; }
  static Variant null() { return {}; }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return v_.index() == 0; }

  bool asBool() const;
  int64_t asInt() const;
  double asFloat() const;
  Currency asCurrency() const;
  DateTime asDateTime() const;
  std::string asString() const;
  std::vector<uint8_t> asBytes() const;

  // Same kind and same value (Null equals only Null).
  bool operator==(const Variant& other) const { return v_ == other.v_; }

  // Text for diagnostics: "Null", "12", "'abc'".
  std::string debugString() const;

private:
  std::variant<std::monostate, bool, int64_t, double, Currency, DateTime, std::string, std::vector<uint8_t>> v_;
};

} // namespace tonvel
