// The preview of a 10,000-line order file keyed by bar code against a
// 50,000-product catalogue: every line read, looked up, priced for the
// customer and compared with the cart. The goal is 100 ms, so even a very
// large file is shown at once. Prints `import_preview_ms <median>`.

#include <benchmark/benchmark.h>

#include "DemoCatalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

namespace tonvel::bench {
namespace {

constexpr int FileLines = 10000;

std::vector<double> samplesMs;

void BM_PreviewImportFile(benchmark::State& state) {
  DemoDatasetOptions options;
  options.ProductCount = 50000;
  static DemoCatalogue catalogue(options);
  const std::string file = catalogue.home() + "/order.csv";
  {
    std::ofstream out(file, std::ios::binary);
    TMemTable codes;
    codes.CloneCursor(catalogue.dm->vtBarcode);
    int n = 0;
    for (codes.First(); n < FileLines; ++n) {
      if (codes.Eof()) codes.First();
      out << '"' << codes.FieldByName("EAN").AsString() << "\";\"" << (1 + n % 24) << "\"\r\n";
      codes.Next();
    }
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TMergePreview preview = catalogue.dm->PreviewImportFile(FormatCZ, LineImportEAN, false, file);
    samplesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(preview.Lines.size());
  }
  state.counters["lines"] = FileLines;
}
BENCHMARK(BM_PreviewImportFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace tonvel::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& samples = tonvel::bench::samplesMs;
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  std::printf("import_preview_ms %.3f\n", samples[samples.size() / 2]);
  return 0;
}
