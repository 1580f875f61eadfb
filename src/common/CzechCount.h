#pragma once
// A count with the Czech plural form its number takes: "1 položka",
// "3 položky", "5 položek", "0 položek".
//
// Throws: nothing but std::bad_alloc.

#include <cstdint>
#include <string>
#include <string_view>

namespace tonvel {

// The form for 1, the form for 2 to 4 and the form for the rest (0, 5 and
// more, negative counts by their size).
inline std::string CountText(int64_t count, std::string_view one, std::string_view few, std::string_view many) {
  const int64_t size = count < 0 ? -count : count;
  const std::string_view form = size == 1 ? one : (size >= 2 && size <= 4 ? few : many);
  return std::to_string(count) + " " + std::string(form);
}

} // namespace tonvel
