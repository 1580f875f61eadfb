// Splitting delimited text: the cases by hand, then random files in every
// encoding and line end, with garbage lines between valid ones, from which
// every valid line must come back exactly (run under the sanitizers too).
#include "client/orders/CsvLine.h"
#include "common/UnicodeText.h"
#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace tonvel {
namespace {

// The cases show how a line is split. A doubled quote inside quotes gives one quote. An unclosed
// quote runs to the end of the line and keeps any separators. Text after a closing quote joins the
// same field ("\"x\"y" gives "xy"). An empty line gives one empty field, and a lone separator
// gives two.
TEST(CsvLineTest, FieldsQuotesAndSeparators) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a;b", {"a", "b"}},
      {"\"a;b\";c", {"a;b", "c"}},
      {"\"say \"\"hi\"\"\";2", {"say \"hi\"", "2"}},
      {"", {""}},
      {";", {"", ""}},
      {"\"open;2", {"open;2"}},
      {"\"x\"y;z", {"xy", "z"}},
      {"a;;b", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line, ';'), c.fields) << c.line;
  // Only the separator passed in counts: with ',' the semicolon stays inside the second field.
  EXPECT_EQ(SplitCsvLine("1,5;2", ','), (std::vector<std::string>{"1", "5;2"}));
}

TEST(CsvLineTest, EveryLineEndEndsALine) {
  // CR, LF and CRLF each end a line. CRLF counts as a single end, so no empty line appears between
  // a and b.
  EXPECT_EQ(SplitCsvLines("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
  // An empty line between two line ends is kept, but the line end at the very end does not add an
  // empty last line.
  EXPECT_EQ(SplitCsvLines("a\n\nb\n"), (std::vector<std::string_view>{"a", "", "b"}));
  EXPECT_EQ(SplitCsvLines("\"a\nb\""), (std::vector<std::string_view>{"\"a", "b\""})) << "quotes never span lines";
  // Empty text gives no lines at all, whereas SplitCsvLine on an empty line gives one empty field.
  EXPECT_TRUE(SplitCsvLines("").empty());
}

// Picks a length from 0 to maxLength inclusive and fills it with characters from the alphabet. The
// alphabet mixes UTF-8 lengths of one to four bytes and ends with CR and LF. When withBreaks is
// false, those last two are left out of the choice, so the text can never end a line.
std::u32string randomText(std::mt19937& rnd, size_t maxLength, bool withBreaks) {
  static const char32_t alphabet[] = {U'a', U'Z', U'0', U'9', U';', U',', U'"', U' ', U'\t', U'Ž', U'ľ',
                                      U'€', U'\U0001F3A8', U'.', U'-', U'\'', U'\r', U'\n'};
  const size_t n = rnd() % (maxLength + 1);
  const size_t choices = std::size(alphabet) - (withBreaks ? 0 : 2);
  std::u32string s;
  for (size_t i = 0; i < n; ++i) s += alphabet[rnd() % choices];
  return s;
}

// Encoding 0 is plain UTF-8 and 1 is UTF-8 with a byte order mark. Any other value gives UTF-16
// with its mark: big-endian only for 3, little-endian otherwise.
std::string encode(const std::u32string& text, int encoding) {
  std::string out;
  if (encoding == 0 || encoding == 1) {
    if (encoding == 1) out = "\xEF\xBB\xBF";
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
  }
  const bool big = encoding == 3;
  out = big ? "\xFE\xFF" : "\xFF\xFE";
  auto unit = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big ? hi : lo;
    out += big ? lo : hi;
  };
  for (char32_t c : text) {
    if (c < 0x10000) {
      unit(static_cast<char16_t>(c));
    } else {
      // Characters above U+FFFF become a surrogate pair. For U+1F3A8, subtracting 0x10000 leaves
      // 0xF3A8. Its top ten bits, 0x3C, give 0xD83C, and its low ten bits, 0x3A8, give 0xDFA8.
      unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

// The expected field values are plain UTF-8, to match what DecodeUnicodeText gives back.
std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

TEST(CsvLineTest, RandomFilesGiveBackEveryValidLine) {
  std::mt19937 rnd(20261213);
  const char32_t* lineEnds[] = {U"\r\n", U"\n", U"\r"};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    // Odd rounds use ';' as the separator and even rounds use ','.
    const char32_t separator = round % 2 ? U';' : U',';
    std::u32string file;
    std::vector<std::pair<size_t, std::pair<std::string, std::string>>> valid;  // line index, key, quantity
    size_t lineCount = 0;
    const int lines = 1 + static_cast<int>(rnd() % 40);
    for (int i = 0; i < lines; ++i) {
      // About one line in three is garbage. It starts with '#' and is counted, but its fields are
      // never checked.
      if (rnd() % 3 == 0) {
        file += U"#" + randomText(rnd, 30, false);  // garbage: quotes, separators, anything but a line end
      } else {
        // A key with quotes and separators inside a quoted field.
        std::u32string key = randomText(rnd, 12, false);
        std::u32string quotedKey = U"\"";
        // Doubling each quote is exactly what SplitCsvLine undoes. So the first field must equal
        // the raw key, even when the key holds quotes or separators.
        for (char32_t c : key) quotedKey += c == U'"' ? std::u32string(U"\"\"") : std::u32string(1, c);
        quotedKey += U"\"";
        const std::string qty = std::to_string(rnd() % 1000);
        std::u32string q(qty.begin(), qty.end());
        // The quantity is written quoted or bare at random, and both forms must give back the same
        // digits.
        file += quotedKey + separator + (rnd() % 2 ? U"\"" + q + U"\"" : q);
        valid.push_back({lineCount, {utf8(key), qty}});
      }
      ++lineCount;
      // Every line gets a line end, including the last one. Since no empty last line is added, the
      // number of lines split must equal lineCount.
      file += lineEnds[rnd() % 3];
    }
    const std::string bytes = encode(file, static_cast<int>(rnd() % 4));
    const std::string text = DecodeUnicodeText(bytes);
    const std::vector<std::string_view> split = SplitCsvLines(text);
    // An ASSERT ends the round here, so split[index] below can never read past the end.
    ASSERT_EQ(split.size(), lineCount);
    for (const auto& [index, expected] : valid) {
      const std::vector<std::string> fields = SplitCsvLine(split[index], static_cast<char>(separator));
      ASSERT_GE(fields.size(), 2u);
      EXPECT_EQ(fields[0], expected.first);
      EXPECT_EQ(fields[1], expected.second);
    }
  }
}

// Random bytes are decoded and split, sometimes behind a UTF-16 mark so that odd lengths and
// broken surrogates go through that decoder. No line may still contain CR or LF, and splitting
// must not crash. The fields are ignored.
TEST(CsvLineTest, ArbitraryBytesNeverBreakTheReader) {
  std::mt19937 rnd(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rnd() % 64, '\0');
    for (char& b : bytes) b = static_cast<char>(rnd());
    if (round % 4 == 1) bytes.insert(0, "\xFF\xFE");
    if (round % 4 == 2) bytes.insert(0, "\xFE\xFF");
    const std::string text = DecodeUnicodeText(bytes);
    for (std::string_view line : SplitCsvLines(text)) {
      EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos);
      SplitCsvLine(line, ';');
    }
  }
}

} // namespace
} // namespace tonvel
