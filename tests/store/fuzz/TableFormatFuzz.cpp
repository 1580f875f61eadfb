// libFuzzer target of the table reader. Build with clang (see
// tests/store/CMakeLists.txt); every build also runs the same body a
// bounded number of times (TableFormatFuzzTest.cpp).

#include "TableFormatFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tonvel::fuzz::LoadAnyTableBytes(data, size);
  return 0;
}
