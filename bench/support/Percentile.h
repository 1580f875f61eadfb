#pragma once
// Order statistics of measured times.

#include <algorithm>
#include <vector>

namespace tonvel::bench {

// The value below which `share` (0..1) of `values` lie, by nearest rank; 0
// for no values.
inline double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
  return values[rank];
}

inline double Median(const std::vector<double>& values) { return Percentile(values, 0.5); }

} // namespace tonvel::bench
