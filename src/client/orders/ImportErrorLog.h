#pragma once
// The import error log of one file: its head, then one line for each record
// not taken, up to MaxLines of them; beyond that only their count, so a file
// of a million bad lines gives a log one can open. Also the limits of what
// an import reads at all.
//
// Throws: nothing but std::bad_alloc.

#include "client/orders/DelimitedText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

// Import files larger than this are refused before they are read: an order
// has at most some thousand lines of a few dozen bytes.
inline constexpr std::uintmax_t MaxImportFileBytes = 4 * 1024 * 1024;

class TImportErrorLog {
public:
  // Records listed one by one in the error log (and lines of a file in the
  // job's daily log); the rest are counted.
  static constexpr size_t MaxLines = 300;

  TImportErrorLog(std::string_view fileName, const TFormatSettings& settings, int32_t lineType, bool header);

  void Add(std::string_view reason, std::string_view rawLine);
  bool Empty() const { return count_ == 0; }
  // The log's lines: empty when no record was left out.
  std::vector<std::string> Lines() const;

private:
  std::vector<std::string> lines_;
  size_t count_ = 0;
};

} // namespace tonvel
