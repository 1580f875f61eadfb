#pragma once
// Private to the table engine: a filter expression compiled once against a
// table's columns and then evaluated on rows without allocating.
// The language is described in docs/filter-expressions.md.
//
// Throws: EFilterError from compile() for malformed text, unknown fields and
// comparisons that cannot be made; matches() throws nothing.

#include <memory>
#include <string_view>
#include <vector>

#include "store/RowStore.h"

namespace tonvel::Internal {

class FilterExpression {
public:
  static std::unique_ptr<FilterExpression> compile(std::string_view text, const std::vector<ColumnDef>& columns,
                                                   bool caseInsensitive);
  ~FilterExpression();
  FilterExpression(const FilterExpression&) = delete;
  FilterExpression& operator=(const FilterExpression&) = delete;

  bool matches(ConstRowRef row) const;
  // Columns the expression reads (each once).
  const std::vector<int>& referencedColumns() const { return refs_; }

  struct Node;

private:
  FilterExpression();
  std::vector<Node> nodes_;
  int root_ = -1;
  std::vector<ColumnDef> columns_;
  std::vector<int> refs_;
  bool eval(int node, ConstRowRef row) const;
  friend class FilterParser;
};

} // namespace tonvel::Internal
