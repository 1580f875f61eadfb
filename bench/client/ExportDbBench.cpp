// The unattended database export end to end, as a scheduled job runs it:
// tonvel-client Batch ... Export-DB against the demo server on loopback
// with 100,000 products, the client started as its own process each time.
//
//   export_100k_ms           with the goods database downloaded first (none
//                            on disk);
//   export_100k_nodownload_ms  with fresh data on disk;
//   export_100k_rss_mb       the largest peak resident memory of a run.
//
// Medians of a few runs each.

#include "../support/BenchRun.h"
#include "../support/DemoServerProcess.h"
#include "../support/Percentile.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tonvel::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Products = 100000;
constexpr int Runs = 3;

double ExportOnce(const DemoServerProcess& server, const fs::path& home, const fs::path& file) {
  const Clock::time_point start = Clock::now();
  const test::ProcessResult run =
      test::RunProgram(test::BinPath("tonvel-client"),
                       {"Batch", "ServerURL=" + server.b2bUrl, "CAFile=" + server.caFile, "Username=demo", "Export-DB",
                        "FileName=" + file.string(), "DataFormat=US", "ExportHeader=1", "Encoding=UTF8"},
                       {{"TONVEL_HOME", home.string()}, {"TONVEL_PASSWORD", "demo"}});
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (run.exitCode != 0) throw std::runtime_error("the export failed (" + std::to_string(run.exitCode) + "): " + run.err);
  return ms;
}

int Run() {
  const fs::path root = MakeRunFolder();
  const fs::path home = root / "home";
  const fs::path file = root / "export-db.csv";
  {
    DemoServerProcess server(root / "server", Products);
    std::vector<double> downloads, exports;
    for (int i = 0; i < Runs; ++i) {
      // The goods database only: the saved profile stays.
      if (fs::exists(home / "DB"))
        for (const auto& entry : fs::directory_iterator(home / "DB"))
          if (entry.is_regular_file()) fs::remove(entry.path());
      downloads.push_back(ExportOnce(server, home, file));
    }
    for (int i = 0; i < Runs; ++i) exports.push_back(ExportOnce(server, home, file));
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);  // the server still runs: its peak is not among them
    std::printf("products %d\n", Products);
    std::printf("export_100k_ms %.1f\n", Median(downloads));
    std::printf("export_100k_nodownload_ms %.1f\n", Median(exports));
    std::printf("export_100k_rss_mb %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}

} // namespace
} // namespace tonvel::bench

int main() { return tonvel::bench::RunReportingFailure("export_db_bench", tonvel::bench::Run); }
