// The whole catalogue for one customer: product flags and prices of every
// product, then the goods window's default filter and the sort by name, on
// the demo distributor's data at 10,000 to 100,000 products. Each iteration
// changes the customer's trade markup, so every row's prices really change
// and are written, as after a new login.

#include <benchmark/benchmark.h>

#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "common/AppPaths.h"
#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"
#include "demo-server/data/DemoDataset.h"
#include "support/DemoCustomerSession.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tonvel::bench {
namespace {

constexpr int32_t ShowcaseCustomer = 1001;

class Catalogue {
public:
  explicit Catalogue(int products) {
    BuildTableKeys(TONVEL_KEYS_FILE);
    std::string tmpl = (std::filesystem::temp_directory_path() / "tonvel-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    home_ = tmpl;
    InitFolders(home_);
    DemoDatasetOptions options;
    options.ProductCount = products;
    const DemoDataset data(options);
    for (const auto& [name, bytes] : data.EncryptedFiles()) WriteFileAtomically(Paths().DBDir + name, bytes);
    dm = std::make_unique<TMainDM>();
    dm->SkladChanged("SKL_SBB");
    LoginAs(data, ShowcaseCustomer);
  }
  ~Catalogue() {
    dm.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  void LoginAs(const DemoDataset& data, int32_t cdo) { test::ApplyDemoCustomer(*dm, data, cdo); }

  // Flags and prices of every product, as after a login.
  void PriceAll() {
    dm->InitProductFlags();
    dm->UseProductLinkCalc(true);
    for (dm->vtProductLink.First(); !dm->vtProductLink.Eof(); dm->vtProductLink.Next()) {
    }
    dm->UseProductCalc();
  }

  // The goods window: the default filter, sorted by name, first page shown.
  void ShowCatalogue() {
    dm->Filter.Reset();
    dm->ProcessFilters();
    dm->SortChanged(SearchByNaz);
    dm->vtProduct.First();
  }

  std::unique_ptr<TMainDM> dm;

private:
  std::string home_;
};

void Run(benchmark::State& state, bool show) {
  Catalogue catalogue(static_cast<int>(state.range(0)));
  bool markup = false;
  for (auto _ : state) {
    // Unsorted, unfiltered again, and new prices for every row.
    state.PauseTiming();
    catalogue.dm->vtProduct.SetFiltered(false);
    catalogue.dm->vtProduct.SetIndexFieldNames("Cis");
    markup = !markup;
    catalogue.dm->Session.ObchodniPrirazka = markup ? Currency::fromInt(1) : Currency();
    state.ResumeTiming();
    catalogue.PriceAll();
    if (show) catalogue.ShowCatalogue();
  }
  state.counters["rows"] = static_cast<double>(catalogue.dm->vtProduct.RecordCount());
  state.counters["per_product"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The goal: 50,000 products priced, flagged, filtered and sorted in under
// 250 ms; the other sizes show that the cost grows linearly.
void BM_PriceFilterSortCatalogue(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_PriceFilterSortCatalogue)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PriceCatalogue(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_PriceCatalogue)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonvel::bench

BENCHMARK_MAIN();
