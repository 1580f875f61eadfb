/*
 * Splits a text into lines and a line into fields with a single in-quotes flag. SplitCsvLines
 * returns views into the caller's text, so that text must outlive them, while SplitCsvLine copies
 * each field into its own string.
 */
#include "client/orders/CsvLine.h"

namespace tonvel {

std::vector<std::string> SplitCsvLine(std::string_view line, char separator) {
  // Starting with one empty field means an empty line gives one empty field, and a trailing
  // separator adds another, so "a;b;" gives three fields.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') fields.back() += c;
      else if (i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
      else quoted = false;
    } else if (c == separator) {
      fields.emplace_back();
    } else if (c == '"') {
      quoted = true;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::string_view> SplitCsvLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF ends one line, not two, so "a\r\nb" gives two lines.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

} // namespace tonvel
