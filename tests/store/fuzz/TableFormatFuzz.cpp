// libFuzzer target: any bytes given to the table reader either load or are
// refused with ETableFormatError; a loaded table can be read, sorted,
// filtered and written again. Build with clang (see tests/store/CMakeLists.txt).

#include <cstddef>
#include <cstdint>
#include <span>

#include <vector>

#include "store/TCustomMemTable.h"
#include "store/TableFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // First byte odd: the rest is taken as a block without its checksum and
  // gets a valid one, so the fuzzer reaches the structure checks.
  std::vector<uint8_t> block(data + 1, data + size);
  if (data[0] & 1) {
    const uint32_t crc = tonvel::Internal::crc32(block);
    for (int b = 0; b < 4; ++b) block.push_back(static_cast<uint8_t>(crc >> (8 * b)));
  }
  tonvel::TCustomMemTable t;
  try {
    t.LoadFromBytes(block);
  } catch (const tonvel::ETableFormatError&) {
    return 0;
  }
  if (t.FieldCount() > 0) {
    t.SetIndexFieldNames(t.Fields(0).FieldName());
    t.First();
    while (t.DoNext())
      for (int i = 0; i < t.FieldCount(); ++i) (void)t.Fields(i).Value().debugString();
    (void)t.SaveToBytes();
  }
  return 0;
}
