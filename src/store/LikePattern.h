#pragma once
// Private to the table engine: a LIKE pattern compiled once ("%" any run of
// characters, "_" one character, an optional escape character that makes the
// next character literal) and matched against UTF-8 text.
//
// Matching takes at most text length x pattern length steps, whatever the
// pattern: the pieces between "%" are matched left to right at their
// leftmost place, which is where a match of the whole pattern finds them
// too, so nothing is ever tried twice.
//
// Throws: std::invalid_argument from compile() when the pattern ends with
// the escape character; matches() throws nothing.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tonvel::Internal {

class LikePattern {
public:
  // `caseInsensitive` compares the folded characters (common/TextCase.h).
  static LikePattern compile(std::string_view pattern, std::optional<char32_t> escape, bool caseInsensitive);

  bool matches(std::string_view text) const noexcept;

private:
  struct Element {
    char32_t code = 0;
    bool any = false;    // "_"
    bool valid = true;   // false: a malformed byte, matched only by the same byte
  };
  using Piece = std::vector<Element>;

  // The end of `piece` matched at byte `at`, or npos.
  size_t matchAt(const Piece& piece, std::string_view text, size_t at) const noexcept;

  std::vector<Piece> pieces_;  // the runs between "%" (the first and the last may be empty)
  bool ci_ = false;
};

} // namespace tonvel::Internal
