#pragma once
// Private to the table engine: reader and writer of the table storage
// format (docs/table-format.md).
//
// Throws: ETableFormatError from read() for foreign, truncated or damaged
// data; it never reads outside the given bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "store/RowStore.h"

namespace tonvel::Internal {

class TableFormat {
public:
  static constexpr uint16_t Version = 1;
  // Live rows of the store (deleted ones left out) in row-id order.
  static std::vector<uint8_t> write(const RowStore& store);
  static std::shared_ptr<RowStore> read(std::span<const uint8_t> bytes);
};

uint32_t crc32(std::span<const uint8_t> bytes);

} // namespace tonvel::Internal
