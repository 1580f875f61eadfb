#pragma once
// The self-check of the demo data: scans the generated tables, customers,
// discounts and documents and counts, for every pricing rule the client
// implements (action types and their conditions, discount kinds, individual
// prices, packaging surcharge, action sets, goods-free actions, product
// flags, filters) the rows that exercise it. It also lists faults: rows
// that point at unknown products, bar codes with a wrong check digit,
// duplicate bar codes, products without a base-unit bar code.
//
// It reads the tables back from their storage bytes, so what is checked is
// exactly what the server hands out.
//
// Throws: ETableFormatError only if the dataset's own tables cannot be read.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "demo-server/data/DemoDataset.h"

namespace tonvel {

struct DemoCoverage {
  // Rule text and the number of rows exercising it; every count must be above 0.
  std::vector<std::pair<std::string, int64_t>> Rules;
  std::vector<std::string> Faults;

  // The rules without a single row.
  std::vector<std::string> Missing() const;
  bool Complete() const { return Faults.empty() && Missing().empty(); }
  int64_t Count(const std::string& rule) const;  // -1 for an unknown rule
};

DemoCoverage CheckDemoCoverage(const DemoDataset& data);

} // namespace tonvel
