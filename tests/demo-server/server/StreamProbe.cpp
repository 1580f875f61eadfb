/*
 * Turns a data-set stream into plain text tables. ReadStream loads the stream into a TMemTable,
 * copies the field names, then walks every row from First to Eof and reads each field as a string.
 * column finds a name by linear search, and value throws out_of_range for an unknown column or
 * row.
 */
#include "StreamProbe.h"

#include "store/TMemTable.h"

#include <stdexcept>

namespace tonvel::testing {

int StreamTable::column(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& StreamTable::value(std::size_t row, const std::string& name) const {
  const int c = column(name);
  if (c < 0) throw std::out_of_range("no column " + name);
  return rows.at(row).at(static_cast<std::size_t>(c));
}

StreamTable ReadStream(const std::vector<std::uint8_t>& stream) {
  TMemTable t;
  t.LoadFromBytes(stream);
  StreamTable out;
  for (int i = 0; i < t.FieldCount(); ++i) out.fields.push_back(t.Fields(i).FieldName());
  t.First();
  while (!t.Eof()) {
    std::vector<std::string> row;
    for (int i = 0; i < t.FieldCount(); ++i) row.push_back(t.Fields(i).AsString());
    out.rows.push_back(std::move(row));
    t.Next();
  }
  return out;
}

} // namespace tonvel::testing
