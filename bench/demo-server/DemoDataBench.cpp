// Generating the demo distributor's data: the whole dataset (tables,
// customers, documents) at the default size and at the size of the load
// benchmarks, and encrypting its thirteen table files.

#include <benchmark/benchmark.h>

#include <memory>

#include "crypto/TableKeys.h"
#include "demo-server/data/DemoDataset.h"

namespace tonvel::bench {
namespace {

DemoDatasetOptions Options(int64_t products) {
  DemoDatasetOptions o;
  o.ProductCount = static_cast<int>(products);
  o.Today = DateTime::encode(2026, 6, 15);
  return o;
}

void BM_GenerateDataset(benchmark::State& state) {
  for (auto _ : state) {
    DemoDataset data(Options(state.range(0)));
    benchmark::DoNotOptimize(&data);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GenerateDataset)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EncryptTableFiles(benchmark::State& state) {
  BuildTableKeys(TONVEL_KEYS_FILE);
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<DemoDataset>(Options(state.range(0)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(data->EncryptedFiles().size());
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EncryptTableFiles)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonvel::bench

BENCHMARK_MAIN();
