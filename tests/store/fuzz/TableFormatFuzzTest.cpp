// The table reader's fuzz target run for a fixed number of mutated inputs
// with a fixed seed, so every build (the sanitizer build included) checks
// that no input crashes the reader, leaks or reads out of bounds.

#include <gtest/gtest.h>

#include <random>

#include "TableFormatFuzzTarget.h"
#include "store/StoreTestTables.h"

namespace tonvel {
namespace {

std::vector<std::vector<uint8_t>> Seeds() {
  TCustomMemTable products;
  test::BuildProductSchema(products);
  test::AddProducts(products, test::SampleProducts());
  TCustomMemTable empty;
  empty.CreateField(ftString, "Naz", 10);
  empty.CreateField(ftCurrency, "Cena", 0, fkCalculated);
  empty.Open();
  return {products.SaveToBytes(), empty.SaveToBytes()};
}

TEST(TableFormatFuzz, MutatedBlocksLoadOrAreRefused) {
  constexpr int Iterations = 20000;
  std::mt19937 rng(20260305);
  const auto seeds = Seeds();
  for (int i = 0; i < Iterations; ++i) {
    std::vector<uint8_t> input = {static_cast<uint8_t>(rng())};
    const auto& seed = seeds[rng() % seeds.size()];
    // With a checksum to be fixed, the seed goes without its own.
    input.insert(input.end(), seed.begin(), seed.end() - ((input[0] & 1) ? 4 : 0));
    switch (rng() % 4) {
    case 0: input.resize(1 + rng() % input.size()); break;  // truncated
    case 1: input.insert(input.begin() + 1 + rng() % input.size(), static_cast<uint8_t>(rng())); break;
    default: break;
    }
    for (int flips = static_cast<int>(rng() % 4); flips > 0 && input.size() > 1; --flips)
      input[1 + rng() % (input.size() - 1)] ^= static_cast<uint8_t>(1 + rng() % 255);
    fuzz::LoadAnyTableBytes(input.data(), input.size());
  }
}

} // namespace
} // namespace tonvel
