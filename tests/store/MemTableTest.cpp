#include <gtest/gtest.h>
#include "store/TCustomMemTable.h"
TEST(Build, Compiles) { tonvel::TCustomMemTable t; }
