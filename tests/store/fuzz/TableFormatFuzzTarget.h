#pragma once
// The body of the table reader's fuzz target, shared by the libFuzzer entry
// (TableFormatFuzz.cpp, clang builds) and the bounded run of every build
// (TableFormatFuzzTest.cpp): any bytes either load or are refused with
// ETableFormatError; a loaded table can be read, sorted and written again.
//
// The first byte steers: bit 0 set, the rest is taken as a block without
// its checksum and gets a valid one, so damage reaches the structure
// checks; bit 1 set, the bytes are read as data from outside.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/TCustomMemTable.h"
#include "store/TableFormat.h"

namespace tonvel::fuzz {

inline void LoadAnyTableBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  std::vector<uint8_t> block(data + 1, data + size);
  if (data[0] & 1) {
    const uint32_t crc = Internal::blockChecksum(block);
    for (int b = 0; b < 4; ++b) block.push_back(static_cast<uint8_t>(crc >> (8 * b)));
  }
  TCustomMemTable t;
  try {
    t.LoadFromBytes(block, (data[0] & 2) ? TDataSource::dsOutside : TDataSource::dsOwn);
  } catch (const ETableFormatError&) {
    return;
  }
  if (t.FieldCount() > 0) {
    t.SetIndexFieldNames(t.Fields(0).FieldName());
    t.First();
    while (t.DoNext())
      for (int i = 0; i < t.FieldCount(); ++i) (void)t.Fields(i).Value().debugString();
    (void)t.SaveToBytes();
  }
}

} // namespace tonvel::fuzz
