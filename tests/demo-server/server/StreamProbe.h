#pragma once
// Reads a data-set stream of the demo server with the client's table engine
// and hands back its columns and rows as text, so that a test which speaks
// the wire types need not include the table engine too.

#include <cstdint>
#include <string>
#include <vector>

namespace tonvel::testing {

struct StreamTable {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;

  // Column index by name; -1 when absent.
  int column(const std::string& name) const;
  const std::string& value(std::size_t row, const std::string& name) const;
};

// Throws what the table engine throws for unreadable data.
StreamTable ReadStream(const std::vector<std::uint8_t>& stream);

} // namespace tonvel::testing
