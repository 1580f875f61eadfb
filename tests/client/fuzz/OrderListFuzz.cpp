// libFuzzer target of the order-list answer. Build with clang (see
// tests/client/CMakeLists.txt); every build also runs the same body a
// bounded number of times (OrderListFuzzTest.cpp).

#include "OrderListFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tonvel::fuzz::ReadAnyOrderListAnswer(data, size);
  return 0;
}
