/*
 * Checks command-line parsing: switch names match in any case, and a bare word is present with no
 * value. A value is everything after the first "=", and a word given with a value does not count
 * as a bare switch.
 */
#include "client/CommandLine.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(CommandLine, SwitchesIgnoreCaseAndBareWordsNeedNoValue) {
  CommandLine cl({"batch", "username=novak", "ServerURL=", "Export-DB", "Password=a=b", "BATCH"});
  EXPECT_TRUE(cl.has("Batch"));
  EXPECT_TRUE(cl.has("export-db"));
  EXPECT_EQ(cl.value("Username"), "novak");
  EXPECT_EQ(cl.value("PASSWORD"), "a=b");
  EXPECT_EQ(cl.value("ServerURL"), "");
  EXPECT_EQ(cl.value("FileName"), "");
  // Six words give five entries, because "batch" and "BATCH" are equal ignoring case and only one
  // of them is kept.
  EXPECT_EQ(cl.entries().size(), 5u) << "duplicates ignoring case are dropped";
}

TEST(CommandLine, BatchWithAValueIsNotTheBareWord) {
  CommandLine cl({"Batch=1"});
  EXPECT_FALSE(cl.has("Batch"));
  EXPECT_EQ(cl.value("Batch"), "1");
}

} // namespace
} // namespace tonvel
