// Binary message codec throughput on the largest message the client meets:
// the database download answer, 13 table files of 2 MB each in an array of
// structures. Measured against a plain memory copy of the same bytes, the
// limit any encoder or decoder can reach; "x_memcpy" is the time relative to
// that copy (1.0 would be as fast as copying).
//
// EncodeOrder/DecodeOrder are the other extreme: a large order of many
// small fields (texts, amounts, dates), where the cost is per value, not
// per byte; its MB/s are of the message's own bytes.

#include "remote/codec/RemoteTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <memory>
#include <random>

namespace {

using tonvel::Bytes;
using tonvel::Struct;

struct benchDataFile : tonvel::RemoteStruct {
  std::string FileName;
  Bytes DataStream;
  TONVEL_REMOTE_STRUCT(benchDataFile, tonvel::RemoteStruct, TONVEL_FIELD(FileName), TONVEL_FIELD(DataStream))
};

struct benchDownload : tonvel::RemoteStruct {
  tonvel::Array<benchDataFile> DataFiles;
  TONVEL_REMOTE_STRUCT(benchDownload, tonvel::RemoteStruct, TONVEL_FIELD(DataFiles))
};

const tonvel::ServiceMethod<bool, tonvel::Out<benchDownload>> GetData{"B2BService", "GetData", {"GetDataResponse"}};

struct benchOrderLine : tonvel::RemoteStruct {
  std::int32_t LineNo = 0;
  std::string ProductCode;
  std::string ProductName;
  std::string Unit;
  double Quantity = 0;
  tonvel::Currency Price;
  double Discount = 0;
  tonvel::DateTime Delivery;
  bool Gift = false;
  std::string Note;
  TONVEL_REMOTE_STRUCT(benchOrderLine, tonvel::RemoteStruct, TONVEL_FIELD(LineNo), TONVEL_FIELD(ProductCode),
                       TONVEL_FIELD(ProductName), TONVEL_FIELD(Unit), TONVEL_FIELD(Quantity), TONVEL_FIELD(Price),
                       TONVEL_FIELD(Discount), TONVEL_FIELD(Delivery), TONVEL_FIELD(Gift),
                       TONVEL_FIELD_AS(Note, WideString))
};

struct benchOrder : tonvel::RemoteStruct {
  std::string CustomerCode;
  tonvel::Array<benchOrderLine> Lines;
  TONVEL_REMOTE_STRUCT(benchOrder, tonvel::RemoteStruct, TONVEL_FIELD(CustomerCode), TONVEL_FIELD(Lines))
};

const tonvel::ServiceMethod<bool, tonvel::In<benchOrder>> SaveOrder{"B2BService", "SaveOrder", {"Order"}};

constexpr int OrderLines = 10000;

constexpr int FileCount = 13;
constexpr std::size_t FileSize = 2u << 20;
constexpr std::size_t TotalBytes = FileCount * FileSize;
const tonvel::Guid clientId = tonvel::Guid::parse("{11111111-2222-3333-4444-555555555555}");

// Table files arrive encrypted, so their bytes look random (incompressible).
const Struct<benchDownload>& download() {
  static const Struct<benchDownload> d = [] {
    Struct<benchDownload> s;
    std::mt19937_64 rng(7);
    for (int i = 0; i < FileCount; ++i) {
      auto& f = s->DataFiles.add();
      f.FileName = "Table" + std::to_string(i) + ".dat";
      f.DataStream.resize(FileSize);
      for (std::size_t k = 0; k < FileSize; k += 8) {
        const std::uint64_t r = rng();
        std::memcpy(f.DataStream.data() + k, &r, 8);
      }
    }
    return s;
  }();
  return d;
}

const Struct<benchOrder>& order() {
  static const Struct<benchOrder> o = [] {
    Struct<benchOrder> s;
    s->CustomerCode = "C-004711";
    for (int i = 0; i < OrderLines; ++i) {
      auto& l = s->Lines.add();
      l.LineNo = i + 1;
      l.ProductCode = "P" + std::to_string(100000 + i * 7);
      l.ProductName = i % 3 == 0 ? "Email syntetický lesklý bílý 0,75 l" : "Interior paint white 10 l";
      l.Unit = "ks";
      l.Quantity = 1 + i % 12;
      l.Price = tonvel::Currency::fromRaw(1234500 + i);
      l.Discount = 0.05;
      l.Delivery = tonvel::DateTime::fromDays(46000.5 + i % 30);
      l.Gift = i % 50 == 0;
      if (i % 4 == 0) l.Note = "dodat ráno";
    }
    return s;
  }();
  return o;
}

tonvel::MessageOptions options(bool compress) { return tonvel::MessageOptions{.compress = compress}; }

// One copy of all file bytes into a fresh buffer: the limit.
void copyAll() {
  const auto out = std::make_unique_for_overwrite<std::uint8_t[]>(TotalBytes);
  std::size_t at = 0;
  for (const auto& f : download()->DataFiles) {
    std::memcpy(out.get() + at, f.DataStream.data(), f.DataStream.size());
    at += f.DataStream.size();
  }
  benchmark::DoNotOptimize(out.get());
}

// CPU seconds of one copy: what MemoryCopy measured, or a quick best of 5
// when it was filtered out.
double copySeconds = 0;

double cpuNow() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double memcpySeconds() {
  if (copySeconds == 0) {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
      const double start = cpuNow();
      copyAll();
      best = std::min(best, cpuNow() - start);
    }
    copySeconds = best;
  }
  return copySeconds;
}

// Runs body per iteration and reports MB/s and the CPU time relative to
// the copy (CPU time, since other work may share the machine).
template <typename F>
double measure(benchmark::State& state, F body) {
  double total = 0;
  for (auto _ : state) {
    const double start = cpuNow();
    body();
    total += cpuNow() - start;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes));
  const double perIteration = total / static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = perIteration / memcpySeconds();
  return perIteration;
}

void MemoryCopy(benchmark::State& state) {
  download();
  copySeconds = 0;
  copySeconds = measure(state, copyAll);
}

void EncodeDownload(benchmark::State& state) {
  const bool compress = state.range(0) != 0;
  download();
  measure(state, [&] {
    Bytes wire = GetData.encodeResponseWith(options(compress), clientId, true, download());
    benchmark::DoNotOptimize(wire.data());
  });
}

void DecodeDownload(benchmark::State& state) {
  const bool compress = state.range(0) != 0;
  const Bytes wire = GetData.encodeResponseWith(options(compress), clientId, true, download());
  measure(state, [&] {
    Struct<benchDownload> out;
    const bool ok = GetData.decodeResponse(wire, out);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.ifPresent());
  });
}

// MB/s of the uncompressed message in both forms.
void EncodeOrder(benchmark::State& state) {
  const bool compress = state.range(0) != 0;
  const std::size_t plainSize = SaveOrder.encodeRequestWith(options(false), clientId, order()).size();
  for (auto _ : state) {
    Bytes w = SaveOrder.encodeRequestWith(options(compress), clientId, order());
    benchmark::DoNotOptimize(w.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plainSize));
}

void DecodeOrder(benchmark::State& state) {
  const Bytes wire = SaveOrder.encodeRequestWith(options(false), clientId, order());
  for (auto _ : state) {
    tonvel::MessageReader m(wire);
    Struct<benchOrder> out;
    SaveOrder.decodeRequest(m, out);
    benchmark::DoNotOptimize(out.ifPresent());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}

BENCHMARK(MemoryCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeDownload)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeDownload)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeOrder)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
