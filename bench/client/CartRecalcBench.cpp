// Recalculating a full cart as the windows do after every quantity typed:
// every line repriced against the totals, the action sets evaluated and
// applied, the totals refreshed, the goods-free actions evaluated. A
// 200-line cart in a 50,000-product catalogue with 100 action sets and 100
// goods-free actions; the goal is one screen frame (16 ms).
//
// Prints `cart_recalc_ms <median>` and `cart_recalc_us_per_line <median>`.

#include <benchmark/benchmark.h>

#include "DemoCatalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

namespace tonvel::bench {
namespace {

constexpr int CartLines = 200;

class CartCatalogue : public DemoCatalogue {
public:
  CartCatalogue() : DemoCatalogue(options()) { FillCart(); }

  static DemoDatasetOptions options() {
    DemoDatasetOptions o;
    o.ProductCount = 50000;
    o.ActionSetCount = 100;
    o.GoodsFreeCount = 100;
    return o;
  }

  // Half the lines from action sets and goods-free conditions, so both
  // evaluations have work; the rest spread over the catalogue.
  void FillCart() {
    std::set<int32_t> chosen;
    for (TMemTable* t : {&dm->vtActionSetItem, &dm->vtGoodsFreeItem}) {
      TMemTable all;
      all.CloneCursor(*t);
      for (all.First(); !all.Eof() && chosen.size() < CartLines / 2 * (t == &dm->vtActionSetItem ? 1u : 2u);
           all.Next())
        chosen.insert(all.FieldByName("Cis").AsInteger());
    }
    const int step = dm->vtProductLink.RecordCount() / CartLines;
    for (int i = 1; static_cast<int>(chosen.size()) < CartLines; i += step) {
      dm->vtProductLink.SetRecNo(i);
      chosen.insert(dm->vtProductLink.FieldByName("Cis").AsInteger());
    }
    int n = 0;
    for (int32_t cis : chosen) {
      if (!dm->vtProduct.Locate("Cis", {Variant(cis)})) continue;
      dm->vtProduct.Edit();
      dm->vtProduct.FieldByName("Mnoz").SetAsInteger(1 + (n++ * 7) % 30);
      dm->vtProduct.Post();
    }
  }

  void Recalc() {
    dm->RecalcOrder(false, false, true);
    dm->GoodsFreeInit();
  }

};

std::vector<double> samplesMs;
int linesInCart = 0;

void BM_RecalcOrder200Lines(benchmark::State& state) {
  static CartCatalogue catalogue;
  linesInCart = catalogue.dm->vtProductOrder.RecordCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    catalogue.Recalc();
    samplesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["lines"] = linesInCart;
}
BENCHMARK(BM_RecalcOrder200Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace tonvel::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using tonvel::bench::samplesMs;
  if (samplesMs.empty()) return 0;
  std::sort(samplesMs.begin(), samplesMs.end());
  const double median = samplesMs[samplesMs.size() / 2];
  std::printf("cart_recalc_ms %.3f\n", median);
  std::printf("cart_recalc_us_per_line %.3f\n", median * 1000.0 / std::max(1, tonvel::bench::linesInCart));
  return 0;
}
