#pragma once
// Grid metadata of a table's columns, kept beside the fields: the column
// hint and the base, minimum and maximum widths in characters (0 = not set).
// RestoreField appends one entry per call; entries are never removed, and
// a lookup by name returns the first entry of that name.
// Throws: nothing but std::bad_alloc.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class TFieldExtension {
public:
  std::string FFieldName;
  std::string FColumnHint;
  int FBaseWidth = 0;
  int FMinWidth = 0;
  int FMaxWidth = 0;
};

class TFieldsExtension {
public:
  TFieldExtension& Add(std::string_view fieldName, std::string_view columnHint, int baseWidth, int minWidth, int maxWidth);
  int Count() const { return static_cast<int>(FItems.size()); }
  const TFieldExtension& Items(int i) const { return *FItems.at(static_cast<size_t>(i)); }
  // The first entry whose name equals fieldName ignoring case, or nullptr.
  const TFieldExtension* Find(std::string_view fieldName) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TFieldExtension>> FItems;
};

} // namespace tonvel
