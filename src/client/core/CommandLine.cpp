/*
 * Keeps the switches in an insertion-sorted list that ignores case, and answers bare-word and
 * Name=Value lookups by scanning it.
 */
#include "client/core/CommandLine.h"

#include "common/TextCase.h"

#include <algorithm>

namespace tonvel {

CommandLine::CommandLine(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    auto pos = std::lower_bound(entries_.begin(), entries_.end(), a,
                                [](const std::string& x, const std::string& y) { return CompareText(x, y) < 0; });
    // An entry equal to one already held, ignoring case, is dropped: "Batch batch" keeps one.
    // "Name=A Name=B" keeps both, and value("Name") then returns "A", the first in sorted order.
    if (pos == entries_.end() || CompareText(*pos, a) != 0) entries_.insert(pos, a);
  }
}

CommandLine::CommandLine(int argc, const char* const* argv)
    : CommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)) {}

bool CommandLine::has(std::string_view bareWord) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const std::string& e) { return SameText(e, bareWord); });
}

std::string CommandLine::value(std::string_view name) const {
  for (const auto& e : entries_) {
    auto eq = e.find('=');
    if (eq != std::string::npos && SameText(std::string_view(e).substr(0, eq), name)) return e.substr(eq + 1);
  }
  return {};
}

} // namespace tonvel
