/*
 * Turns field values into grid text. A number pattern is split on unquoted ';' into sections, and
 * FormatWith picks one by the value's sign. ParseSection breaks that section into a prefix, digit
 * counts and a suffix. A per-type callback prints the absolute value with enough decimals, and
 * Render trims the optional decimals, pads the integer digits, groups thousands and adds the
 * user's separators and the sign. FieldDisplayText chooses by field type between these patterns,
 * date formats and fixed texts; when reading fails it falls back to the field's own string, then
 * to empty text.
 */
#include "store/FieldDisplayText.h"

#include "common/LocaleText.h"
#include "store/TField.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace tonvel {

namespace {

// One section of a number pattern, split into its parts.
struct NumberSection {
  std::string prefix, suffix;
  int minIntDigits = 0;
  int requiredDecimals = 0;
  int optionalDecimals = 0;
  bool grouping = false;
  bool hasNumber = false;
};

// A quote of either kind hides ';' until the same quote closes it, so "0';'" stays one section. A
// pattern with n unquoted ';' gives n+1 sections, empty ones included: "0;;" gives "0", "" and "".
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

// Text before the first digit character goes to the prefix. The number part ends at the first
// other character or quoted literal, and everything after it goes to the suffix, digit characters
// included. Only '0' before the point raises minIntDigits, and a ',' after the point is ignored.
// Example "#,##0.00": grouping on, minIntDigits 1, requiredDecimals 2.
NumberSection ParseSection(std::string_view text) {
  NumberSection s;
  enum { Before, Inside, After } where = Before;
  bool afterPoint = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const size_t end = text.find(c, i + 1);
      const std::string_view literal = text.substr(i + 1, (end == std::string_view::npos ? text.size() : end) - i - 1);
      if (where == Inside) where = After;
      (where == Before ? s.prefix : s.suffix) += literal;
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    const bool numberChar = c == '0' || c == '#' || c == '.' || c == ',';
    if (numberChar && where != After) {
      where = Inside;
      s.hasNumber = true;
      if (c == '.') afterPoint = true;
      else if (c == ',') s.grouping = s.grouping || !afterPoint;
      else if (afterPoint) (c == '0' ? s.requiredDecimals : s.optionalDecimals)++;
      else if (c == '0') ++s.minIntDigits;
      continue;
    }
    if (where == Inside) where = After;
    (where == Before ? s.prefix : s.suffix) += c;
  }
  return s;
}

// Digits of a non-negative value already rounded: "1234" and "5000".
struct Digits {
  std::string whole, fraction;
};

Digits SplitFixed(const std::string& fixed) {
  const size_t point = fixed.find('.');
  if (point == std::string::npos) return {fixed, {}};
  return {fixed.substr(0, point), fixed.substr(point + 1)};
}

// Example "0.0#" with 2.5 printed as "2.50": the fraction keeps its required decimal plus the
// non-zero optional ones, so "5" follows the separator, while 2.00 keeps "0". Leading zeros are
// stripped and padded back only up to minIntDigits, so "#.00" shows 0.5 as the separator followed
// by "50".
std::string Render(const NumberSection& s, Digits d, bool negative) {
  const size_t keep = static_cast<size_t>(s.requiredDecimals);
  while (d.fraction.size() > keep && d.fraction.back() == '0') d.fraction.pop_back();
  size_t firstNonZero = d.whole.find_first_not_of('0');
  d.whole = firstNonZero == std::string::npos ? std::string() : d.whole.substr(firstNonZero);
  if (d.whole.size() < static_cast<size_t>(s.minIntDigits))
    d.whole.insert(0, static_cast<size_t>(s.minIntDigits) - d.whole.size(), '0');
  // A value that rounds to all zeros gets no minus: -0.001 through "0.00" shows as zero, not
  // "-0.00".
  const bool allZero = d.whole.find_first_not_of('0') == std::string::npos &&
                       d.fraction.find_first_not_of('0') == std::string::npos;
  std::string out = s.prefix;
  if (negative && !allZero) out += '-';
  for (size_t i = 0; i < d.whole.size(); ++i) {
    // A separator goes before each digit that has a multiple of three digits to its right:
    // "1234567" gets one before the 2 and one before the 5.
    if (s.grouping && i > 0 && (d.whole.size() - i) % 3 == 0) out += UserThousandSeparator;
    out += d.whole[i];
  }
  if (!d.fraction.empty()) {
    out += UserDecimalSeparator;
    out += d.fraction;
  }
  out += s.suffix;
  return out;
}

// Picks the section for the value's sign: the negative section shows the
// value without its sign, the zero section is used for an exact zero.
template <typename Number, typename FixedText>
std::string FormatWith(Number value, std::string_view pattern, FixedText fixedText) {
  const std::vector<std::string_view> sections = SplitSections(pattern);
  bool negative = value < Number{};
  std::string_view chosen = sections[0];
  // -5 through "0;(0)" gives "(5)". An empty or missing second section keeps the first one and the
  // minus sign.
  if (negative && sections.size() > 1 && !sections[1].empty()) {
    chosen = sections[1];
    negative = false;
  } else if (value == Number{} && sections.size() > 2 && !sections[2].empty()) {
    chosen = sections[2];
  }
  const NumberSection s = ParseSection(chosen);
  if (!s.hasNumber) return s.prefix + s.suffix;
  const int decimals = s.requiredDecimals + s.optionalDecimals;
  // The callback prints the absolute value with required plus optional decimals; Render then drops
  // the optional ones that are zero.
  return Render(s, SplitFixed(fixedText(value < Number{} ? -value : value, decimals)), negative);
}

std::string CommaDecimal(std::string text) {
  for (char& c : text)
    if (c == '.') c = UserDecimalSeparator;
  return text;
}

std::string DefaultDateTimeText(DateTime value, TFieldType type) {
  if (type == ftTime) return value.format("h:nn:ss");
  if (type == ftDate || value.datePart() == value) return ShortDateText(value);
  return value.format("d.m.yyyy h:nn:ss");
}

} // namespace

std::string FormatNumberPattern(Currency value, std::string_view pattern) {
  if (pattern.empty()) return value.toString(UserDecimalSeparator);
  return FormatWith(value, pattern, [](Currency v, int decimals) {
    // Currency prints at most four decimals; any further decimals are appended zeros, so 6
    // decimals gives toFixed(4) followed by "00".
    if (decimals <= 4) return v.toFixed(decimals);
    return v.toFixed(4) + std::string(static_cast<size_t>(decimals - 4), '0');
  });
}

std::string FormatNumberPattern(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return {};
  if (pattern.empty()) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return CommaDecimal(buf);
  }
  return FormatWith(value, pattern, [](double v, int decimals) {
    char buf[400];
    // Decimals are capped at 30. The largest finite double has 309 integer digits, so the point
    // and 30 decimals still fit in the buffer.
    std::snprintf(buf, sizeof buf, "%.*f", decimals > 30 ? 30 : decimals, v);
    return std::string(buf);
  });
}

std::string FieldDisplayText(const TField& field) {
  if (!field.IsBound()) return {};
  try {
    if (field.IsNull()) return {};
    const std::string& format = field.DisplayFormat();
    switch (field.DataType()) {
    case ftBoolean: return field.AsBoolean() ? "ANO" : "NE";
    case ftBlob: return "(BLOB)";
    case ftCurrency: return FormatNumberPattern(field.AsCurrency(), format.empty() ? "#,##0.00" : format);
    case ftFloat: return FormatNumberPattern(field.AsFloat(), format);
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftByte:
    case ftWord:
    case ftAutoInc:
      if (format.empty()) return std::to_string(field.AsLargeInt());
      return FormatNumberPattern(Currency::fromInt(field.AsLargeInt()), format);
    case ftDate:
    case ftTime:
    case ftDateTime:
      return format.empty() ? DefaultDateTimeText(field.AsDateTime(), field.DataType()) : field.AsDateTime().format(format);
    default: return field.AsString();
    }
  } catch (const std::exception&) {
    // No current record, or a large integer beyond the money range.
    try {
      return field.AsString();
    } catch (const std::exception&) {
      return {};
    }
  }
}

} // namespace tonvel
