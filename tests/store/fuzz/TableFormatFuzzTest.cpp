// The table reader's fuzz target run for a fixed number of mutated inputs
// with a fixed seed, so every build (the sanitizer build included) checks
// that no input crashes the reader, leaks or reads out of bounds.

#include <gtest/gtest.h>

#include <random>

#include "TableFormatFuzzTarget.h"
#include "store/StoreTestTables.h"
#include "support/ByteMutation.h"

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
    test::MutateBytes(input, rng);
    fuzz::LoadAnyTableBytes(input.data(), input.size());
  }
}

} // namespace
} // namespace tonvel
