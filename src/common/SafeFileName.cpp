/*
 * Reduces a name supplied by the server to its last path component, dropping control bytes, DEL
 * and colons.
 */
#include "common/SafeFileName.h"

namespace tonvel {

std::string SafeBaseName(std::string_view serverName, std::string_view fallback) {
  auto cut = serverName.find_last_of("/\\");
  std::string_view base = cut == std::string_view::npos ? serverName : serverName.substr(cut + 1);
  std::string out;
  for (char c : base)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != ':') out += c;
  // Leading dots and blanks go here and trailing ones below, so ".." or " . " ends up empty and
  // yields the fallback.
  size_t start = out.find_first_not_of(". ");
  out = start == std::string::npos ? std::string() : out.substr(start);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  if (out.empty()) return std::string(fallback);
  return out;
}

} // namespace tonvel
