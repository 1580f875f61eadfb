/*
 * Converts the value held by a Variant into each requested type and formats values for display and
 * diagnostics. Each accessor switches over kind(), which casts the variant index to Kind, so the
 * alternatives of v_ must stay in the order of the enum. Null gives the zero value of the target
 * type. Text is parsed by the local helpers or by the Currency and DateTime parsers; their
 * exceptions are caught and replaced by the shared EMemTableError from cannotConvert.
 * FieldTypeName gives a printable name for a field type.
 */
#include "store/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "store/StoreTypes.h"

namespace tonvel {

namespace {

[[noreturn]] void cannotConvert(const Variant& v, const char* to) {
  // The message embeds debugString, e.g. "Cannot convert 'abc' to Integer".
  throw EMemTableError("Cannot convert " + v.debugString() + " to " + to);
}

bool parseInt64(std::string_view s, int64_t& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Only spaces are trimmed and one leading plus is dropped: " +42 " yields 42, while "4 2" and
  // "42x" fail because from_chars must consume the whole rest of the text.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool parseDouble(std::string_view s, double& out) {
  std::string t(s);
  // Decimal commas become points, so "1,5" parses as 1.5; strtod skips leading whitespace, and
  // trailing spaces are allowed below.
  for (char& c : t)
    if (c == ',') c = '.';
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  while (end && *end == ' ') ++end;
  // Any other leftover character, as in "1.5kg", rejects the text.
  return end && *end == '\0';
}

std::string dateText(DateTime d) {
  // A whole number of days prints as a date only; 45000.5 has frac 0.5, so the time is added.
  const double frac = d.days() - std::floor(d.days());
  return d.format(frac == 0 ? "d.m.yyyy" : "d.m.yyyy h:nn:ss");
}

} // namespace

bool Variant::asBool() const {
  switch (kind()) {
  case Kind::Null: return false;
  case Kind::Bool: return std::get<bool>(v_);
  case Kind::Int: return std::get<int64_t>(v_) != 0;
  case Kind::Float: return std::get<double>(v_) != 0;
  case Kind::Currency: return !std::get<Currency>(v_).isZero();
  case Kind::DateTime: return std::get<DateTime>(v_).days() != 0;
  case Kind::String: {
    const std::string& s = std::get<std::string>(v_);
    // Only these exact spellings convert; text such as "yes" or " 1" falls through and throws.
    if (s == "1" || s == "True" || s == "true" || s == "TRUE") return true;
    if (s == "0" || s == "False" || s == "false" || s == "FALSE" || s.empty()) return false;
    break;
  }
  case Kind::Bytes: break;
  }
  cannotConvert(*this, "Boolean");
}

int64_t Variant::asInt() const {
  switch (kind()) {
  case Kind::Null: return 0;
  case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
  case Kind::Int: return std::get<int64_t>(v_);
  case Kind::Float: {
    // nearbyint rounds in the current rounding mode, which by default sends halves to even, so 2.5
    // gives 2. The negated range test also rejects NaN, because NaN fails every comparison.
    const double d = std::nearbyint(std::get<double>(v_));
    if (!(d >= -9.2e18 && d <= 9.2e18)) break;
    return static_cast<int64_t>(d);
  }
  case Kind::Currency: return std::get<Currency>(v_).roundTo(0).trunc();
  // Truncates toward zero, dropping the time of day.
  case Kind::DateTime: return static_cast<int64_t>(std::trunc(std::get<DateTime>(v_).days()));
  case Kind::String: {
    int64_t n = 0;
    if (parseInt64(std::get<std::string>(v_), n)) return n;
    break;
  }
  case Kind::Bytes: break;
  }
  cannotConvert(*this, "Integer");
}

double Variant::asFloat() const {
  switch (kind()) {
  case Kind::Null: return 0;
  case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
  case Kind::Int: return static_cast<double>(std::get<int64_t>(v_));
  case Kind::Float: return std::get<double>(v_);
  case Kind::Currency: return std::get<Currency>(v_).toDouble();
  case Kind::DateTime: return std::get<DateTime>(v_).days();
  case Kind::String: {
    double d = 0;
    if (parseDouble(std::get<std::string>(v_), d)) return d;
    break;
  }
  case Kind::Bytes: break;
  }
  cannotConvert(*this, "Float");
}

Currency Variant::asCurrency() const {
  switch (kind()) {
  case Kind::Null: return Currency();
  case Kind::Bool: return Currency::fromInt(std::get<bool>(v_) ? 1 : 0);
  case Kind::Int: return Currency::fromInt(std::get<int64_t>(v_));
  case Kind::Float: return Currency::fromDouble(std::get<double>(v_));
  case Kind::Currency: return std::get<Currency>(v_);
  case Kind::DateTime: return Currency::fromDouble(std::get<DateTime>(v_).days());
  case Kind::String:
    // A parse failure is swallowed, so the caller sees EMemTableError rather than the parser's own
    // exception.
    try {
      return Currency::parse(std::get<std::string>(v_));
    } catch (const std::exception&) {
    }
    break;
  case Kind::Bytes: break;
  }
  cannotConvert(*this, "Currency");
}

DateTime Variant::asDateTime() const {
  switch (kind()) {
  case Kind::Null: return DateTime();
  // A Boolean has no date reading and throws.
  case Kind::Bool: break;
  case Kind::Int: return DateTime::fromDays(static_cast<double>(std::get<int64_t>(v_)));
  case Kind::Float: return DateTime::fromDays(std::get<double>(v_));
  case Kind::Currency: return DateTime::fromDays(std::get<Currency>(v_).toDouble());
  case Kind::DateTime: return std::get<DateTime>(v_);
  case Kind::String: {
    const std::string& s = std::get<std::string>(v_);
    try {
      // A dot selects the Czech d.m.yyyy form; any other text is read as ISO 8601.
      return s.find('.') != std::string::npos ? DateTime::parseCzech(s) : DateTime::parseIso8601(s);
    } catch (const std::exception&) {
    }
    break;
  }
  case Kind::Bytes: break;
  }
  cannotConvert(*this, "DateTime");
}

std::string Variant::asString() const {
  switch (kind()) {
  case Kind::Null: return {};
  case Kind::Bool: return std::get<bool>(v_) ? "True" : "False";
  case Kind::Int: return std::to_string(std::get<int64_t>(v_));
  case Kind::Float: {
    char b[40];
    // %.15g keeps 15 significant digits, so 0.1 prints as "0.1" and 1e20 as "1e+20".
    std::snprintf(b, sizeof b, "%.15g", std::get<double>(v_));
    return b;
  }
  case Kind::Currency: return std::get<Currency>(v_).toString();
  case Kind::DateTime: return dateText(std::get<DateTime>(v_));
  case Kind::String: return std::get<std::string>(v_);
  case Kind::Bytes: {
    const auto& b = std::get<std::vector<uint8_t>>(v_);
    // The bytes are copied into the string as they are, with no encoding check.
    return std::string(b.begin(), b.end());
  }
  }
  return {};
}

std::vector<uint8_t> Variant::asBytes() const {
  if (kind() == Kind::Bytes) return std::get<std::vector<uint8_t>>(v_);
  if (isNull()) return {};
  // Other kinds go through asString, so a Bool becomes the bytes of "True".
  const std::string s = asString();
  return std::vector<uint8_t>(s.begin(), s.end());
}

std::string Variant::debugString() const {
  switch (kind()) {
  case Kind::Null: return "Null";
  case Kind::String: {
    // Quoting tells the text '12' apart from the number 12 and shows leading or trailing spaces.
    std::string out(1, '\'');
    out.append(std::get<std::string>(v_));
    out.push_back('\'');
    return out;
  }
  case Kind::Bytes: {
    std::string out(1, '(');
    // Bytes show only their count, e.g. "(3 bytes)".
    out.append(std::to_string(std::get<std::vector<uint8_t>>(v_).size()));
    out.append(" bytes)");
    return out;
  }
  default: return asString();
  }
}

const char* FieldTypeName(TFieldType type) {
  switch (type) {
  case ftString: return "String";
  case ftWideString: return "WideString";
  case ftSmallint: return "Smallint";
  case ftInteger: return "Integer";
  case ftLargeint: return "Largeint";
  case ftByte: return "Byte";
  case ftWord: return "Word";
  case ftBoolean: return "Boolean";
  case ftFloat: return "Float";
  case ftCurrency: return "Currency";
  case ftDate: return "Date";
  case ftTime: return "Time";
  case ftDateTime: return "DateTime";
  case ftAutoInc: return "AutoInc";
  case ftBlob: return "Blob";
  case ftMemo: return "Memo";
  case ftUnknown: break;
  }
  // ftUnknown and any value outside the listed enumerators give "Unknown".
  return "Unknown";
}

} // namespace tonvel
