/*
 * Small stateless helpers. The case-insensitive ones rest on SameText and ReplaceText from
 * TextCase.h, and the name/value splitters feed the quoted joins.
 */
#include "common/SharedHelpers.h"

#include "common/TextCase.h"
#include "common/TextTrim.h"
#include "common/TonvelError.h"
#include "common/Utf8.h"

namespace tonvel {

std::string AnsiReplaceArray(std::string_view text, std::span<const std::string> patterns,
                             std::span<const std::string> values) {
  if (patterns.size() != values.size()) throw TonvelError("AnsiReplaceArray Parameter Mismatch!");
  std::string result(text);
  // Patterns are applied one after another to the running result, so text inserted for an earlier
  // pattern is searched by the later ones.
  for (size_t i = 0; i < patterns.size(); ++i) result = ReplaceText(result, patterns[i], values[i]);
  return result;
}

std::string CollapseSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Bytes above 127 are never blank, so UTF-8 sequences stay whole. A space follows only a
    // non-space, so leading blanks never appear and runs collapse: "\ta \n b" gives "a b".
    if (static_cast<unsigned char>(c) <= 32) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool TextInList(std::string_view text, std::span<const std::string> list) {
  // IndexOfText is 1-based, so a match at the first entry still counts as found.
  return IndexOfText(text, list) > 0;
}

int IndexOfText(std::string_view text, std::span<const std::string> list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (SameText(text, list[i])) return static_cast<int>(i + 1);
  return 0;
}

std::string NamePart(std::string_view entry) {
  size_t eq = entry.find('=');
  return std::string(eq == std::string_view::npos ? entry : entry.substr(0, eq));
}

std::string ValuePart(std::string_view entry) {
  size_t eq = entry.find('=');
  if (eq == std::string_view::npos) return std::string(entry);
  // Only a value after '=' is cut to ValuePartLimit; an entry with no '=' comes back whole.
  return std::string(Utf8Prefix(entry.substr(eq + 1), ValuePartLimit));
}

namespace {
template <typename Part>
std::string joinQuoted(std::span<const std::string> list, std::string_view separator, Part part) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += separator;
    out += '"';
    out += part(list[i]);
    out += '"';
  }
  return out;
}
} // namespace

std::string JoinNames(std::span<const std::string> list, std::string_view separator) {
  return joinQuoted(list, separator, [](const std::string& e) { return NamePart(e); });
}

std::string JoinValues(std::span<const std::string> list, std::string_view separator) {
  return joinQuoted(list, separator, [](const std::string& e) { return ValuePart(e); });
}

std::string QuoteTrimmed(std::string_view text) {
  std::string out = "\"";
  out += TrimView(text);
  out += '"';
  return out;
}

std::string DoubleQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

std::string AppendWithComma(std::string_view text, std::string_view item) {
  std::string out(text);
  if (!out.empty()) out += ", ";
  out += item;
  return out;
}

bool IsBitSet(uint32_t value, int bit) noexcept {
  // The range is checked first because shifting a 32-bit value by 32 or more, or by a negative
  // count, is undefined.
  return bit >= 0 && bit < 32 && ((value >> bit) & 1u) != 0;
}

// Example: with a at 1.00 and b at 1.02 the difference exceeds Scale/100, so the result is true.
// At 1.01 the difference only equals it, so the result is false.
bool CurrencyLess(Currency a, Currency b) noexcept {
  // Compared on the raw counts in 128 bits, so extreme amounts cannot overflow.
  return static_cast<int128>(b.raw()) - a.raw() > Currency::Scale / 100;
}

} // namespace tonvel
