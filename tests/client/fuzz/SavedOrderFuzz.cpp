// libFuzzer target of the saved-order reader. Build with clang (see
// tests/client/CMakeLists.txt); every build also runs the same body a
// bounded number of times (SavedOrderFuzzTest.cpp).

#include "SavedOrderFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tonvel::fuzz::ReadAnySavedOrder(data, size);
  return 0;
}
