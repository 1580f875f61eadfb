/*
 * Splits a comma-separated list into trimmed value names, and each name's index is its ordinal.
 */
#include "remote/codec/EnumType.h"

namespace tonvel {

EnumType::EnumType(std::string name, std::string_view valueList) : name_(std::move(name)) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t start = 0;
  // Using <= lets the piece after the last comma be read; empty pieces are dropped, so "A, ,B"
  // gives A at 0 and B at 1.
  while (start <= valueList.size()) {
    std::size_t end = valueList.find(',', start);
    if (end == std::string_view::npos) end = valueList.size();
    std::string_view v = valueList.substr(start, end - start);
    while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
    if (!v.empty()) values_.emplace_back(v);
    start = end + 1;
  }
}

int EnumType::ordinalOf(std::string_view valueName) const {
  // Linear search; with a duplicate name the first ordinal wins.
  for (std::size_t i = 0; i < values_.size(); ++i)
    if (values_[i] == valueName) return static_cast<int>(i);
  return -1;
}

} // namespace tonvel
