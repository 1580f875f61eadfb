/*
 * Checks that CountText picks the right word form for a count: singular for 1, second form for 2
 * to 4, third otherwise, with 21 and 101 showing the whole number decides, not its last digit.
 */
#include "common/CzechCount.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(CzechCountTest, EachNumberTakesItsPluralForm) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 položek"},   {1, "1 položka"},   {2, "2 položky"},     {4, "4 položky"},   {5, "5 položek"},
      {11, "11 položek"}, {21, "21 položek"}, {101, "101 položek"}, {-1, "-1 položka"}, {-3, "-3 položky"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(CountText(count, "položka", "položky", "položek"), text) << count;
}

} // namespace
} // namespace tonvel
