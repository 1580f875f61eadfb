/*
 * Compiles a LIKE pattern into pieces split at "%", each a list of literal characters, malformed
 * bytes or "_" wildcards, and matches UTF-8 text against them. The first piece is anchored at the
 * start, each middle piece is placed at its leftmost fit, and the last piece must end the text.
 */
#include "store/LikePattern.h"

#include <stdexcept>
#include <string>

#include "common/TextCase.h"
#include "common/Utf8.h"

namespace tonvel::Internal {

LikePattern LikePattern::compile(std::string_view pattern, std::optional<char32_t> escape, bool caseInsensitive) {
  LikePattern p;
  p.ci_ = caseInsensitive;
  // The first piece always exists, so matches() can call front() and back() without checking.
  p.pieces_.emplace_back();
  for (size_t i = 0; i < pattern.size();) {
    Utf8Char c = DecodeUtf8At(pattern, i);
    i += c.length;
    // An escaped character falls through and is stored as a literal, even when it is "%" or "_".
    if (escape && c.valid && c.code == *escape) {
      if (i >= pattern.size()) throw std::invalid_argument("the LIKE pattern ends with its escape character");
      c = DecodeUtf8At(pattern, i);
      i += c.length;
    } else if (c.valid && c.code == U'%') {
      p.pieces_.emplace_back();
      continue;
    } else if (c.valid && c.code == U'_') {
      p.pieces_.back().push_back({0, true, true});
      continue;
    }
    const char32_t code = caseInsensitive && c.valid ? FoldChar(c.code) : c.code;
    p.pieces_.back().push_back({code, false, c.valid});
  }
  return p;
}

size_t LikePattern::matchAt(const Piece& piece, std::string_view text, size_t at) const noexcept {
  for (const Element& e : piece) {
    if (at >= text.size()) return std::string_view::npos;
    const Utf8Char c = DecodeUtf8At(text, at);
    at += c.length;
    if (e.any) continue;
    if (c.valid != e.valid) return std::string_view::npos;
    if ((ci_ && c.valid ? FoldChar(c.code) : c.code) != e.code) return std::string_view::npos;
  }
  return at;
}

bool LikePattern::matches(std::string_view text) const noexcept {
  constexpr size_t npos = std::string_view::npos;
  size_t at = matchAt(pieces_.front(), text, 0);
  if (at == npos) return false;
  // With no "%" the one piece must cover the whole text: "a_c" against "abcd" ends at byte 3, not
  // 4, so it fails.
  if (pieces_.size() == 1) return at == text.size();
  // Middle pieces at their leftmost place after the previous one.
  for (size_t k = 1; k + 1 < pieces_.size(); ++k) {
    size_t end = npos;
    while ((end = matchAt(pieces_[k], text, at)) == npos) {
      if (at >= text.size()) return false;
      at += DecodeUtf8At(text, at).length;
    }
    at = end;
  }
  // The last piece must end the text.
  if (pieces_.back().empty()) return true;
  for (;;) {
    if (matchAt(pieces_.back(), text, at) == text.size()) return true;
    if (at >= text.size()) return false;
    at += DecodeUtf8At(text, at).length;
  }
}

} // namespace tonvel::Internal
