#pragma once
// Private to the table engine: reader and writer of the table storage
// format (docs/table-format.md).
//
// Throws: ETableFormatError from read() for foreign, truncated or damaged
// data, for data whose rows would take more memory than its size allows,
// and for calculated fields in data from outside; it never reads outside the
// given bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "store/RowStore.h"

namespace tonvel::Internal {

class TableFormat {
public:
  static constexpr uint16_t Version = 2;      // written: column by column
  static constexpr uint16_t RowVersion = 1;   // still read: row by row
  // Live rows of the store (deleted ones left out) in row-id order, or the
  // given rows in their order.
  static std::vector<uint8_t> write(const RowStore& store, const std::vector<uint32_t>* rows = nullptr);
  // The rows may take at most MemoryPerByte bytes of memory per byte of
  // data (plus MemoryAllowance), whatever their count claims.
  static constexpr size_t MemoryPerByte = 64;
  static constexpr size_t MemoryAllowance = size_t{16} << 20;
  static std::shared_ptr<RowStore> read(std::span<const uint8_t> bytes, TDataSource source = TDataSource::dsOwn);
};

uint32_t crc32(std::span<const uint8_t> bytes);
// CRC-32C; with the processor's instruction where there is one, unless told not to.
uint32_t crc32c(std::span<const uint8_t> bytes, bool useInstruction = true);
// The checksum a block ends with, for the block before it: CRC-32 in the
// row layout (version 1), CRC-32C in the column layout.
uint32_t blockChecksum(std::span<const uint8_t> block);

} // namespace tonvel::Internal
