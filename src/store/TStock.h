#pragma once
// A warehouse: its number, names, document series and the product-table
// field that carries its stock figure. Throws nothing but std::bad_alloc.

#include <cstdint>
#include <string>
#include <vector>

namespace tonvel {

class TStock {
public:
  int32_t Cis = 0;
  std::string Name;
  int32_t Disp = 0;
  bool BlokCD = false;
  std::string DocStr;
  std::string DocRada;
  int32_t DocBookID = 0;
  std::string ShortName;
  std::string FieldName;
  std::vector<int32_t> ChildList;

  // Copies Cis, Name, DocStr, DocRada, FieldName and ChildList.
  void Assign(const TStock& source);
};

} // namespace tonvel
