#pragma once
// The body of the saved-order reader's fuzz target, shared by the libFuzzer
// entry (SavedOrderFuzz.cpp, clang builds) and the bounded run of every
// build (SavedOrderFuzzTest.cpp): any bytes of a draft, template or
// archived order file either give an order record or are refused with a
// reason, the way the client reads the file (text in any of its encodings,
// then the JSON record); a record read is written again and read back.

#include "client/orders/TpOrderHead.h"
#include "common/UnicodeText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tonvel::fuzz {

inline void ReadAnySavedOrder(const uint8_t* data, size_t size) {
  std::string error;
  std::string text;
  try {
    text = DecodeUnicodeText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return;
  }
  const std::optional<TpOrderHead> head = TpOrderHead::CreateFromJson(text, error);
  if (!head) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  std::string again;
  (void)TpOrderHead::CreateFromJson(head->ToJson(), again);
}

} // namespace tonvel::fuzz
