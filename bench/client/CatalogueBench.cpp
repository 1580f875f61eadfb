// The whole catalogue for one customer: product flags and prices of every
// product, then the goods window's default filter and the sort by name, on
// the demo distributor's data at 10,000 to 100,000 products. Each iteration
// changes the customer's trade markup, so every row's prices really change
// and are written, as after a new login. Every size runs for two seconds at
// least, so the largest is not judged by its first pricing alone; the
// first pricing after the tables are opened, which also lays out the
// calculated columns, is measured on its own (BM_FirstPricingAfterOpen).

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
    data_ = std::make_unique<DemoDataset>(options);
    for (const auto& [name, bytes] : data_->EncryptedFiles()) WriteFileAtomically(Paths().DBDir + name, bytes);
    dm = std::make_unique<TMainDM>();
    dm->SkladChanged("SKL_SBB");
    LoginAs(*data_, ShowcaseCustomer);
  }
  ~Catalogue() {
    dm.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  void LoginAs(const DemoDataset& data, int32_t cdo) { test::ApplyDemoCustomer(*dm, data, cdo); }

  // The tables from disk again and the customer's discounts, as at a login.
  void Reopen() {
    dm->OpenDataTables();
    dm->Zbo.Reset();
    dm->ProductColumns.Clear();
    LoginAs(*data_, ShowcaseCustomer);
  }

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
  std::unique_ptr<DemoDataset> data_;
};

void PerProduct(benchmark::State& state, const Catalogue& catalogue) {
  state.counters["rows"] = static_cast<double>(catalogue.dm->vtProduct.RecordCount());
  state.counters["per_product"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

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
  PerProduct(state, catalogue);
}

// The goal: 50,000 products priced, flagged, filtered and sorted in under
// 150 ms; the other sizes show that the cost grows linearly.
void BM_PriceFilterSortCatalogue(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_PriceFilterSortCatalogue)->Arg(10000)->Arg(50000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_PriceCatalogue(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_PriceCatalogue)->Arg(10000)->Arg(50000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

// The same right after the tables were opened, as the customer meets it
// after a login or a download.
void BM_FirstPricingAfterOpen(benchmark::State& state) {
  Catalogue catalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    catalogue.Reopen();
    state.ResumeTiming();
    catalogue.PriceAll();
    catalogue.ShowCatalogue();
  }
  PerProduct(state, catalogue);
}
BENCHMARK(BM_FirstPricingAfterOpen)->Arg(10000)->Arg(50000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonvel::bench

BENCHMARK_MAIN();
