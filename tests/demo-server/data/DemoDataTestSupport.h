#pragma once
// Shared datasets of the demo data tests: built once per test program, as a
// dataset of the default size takes a moment to generate.

#include "common/DateTime.h"
#include "crypto/EncryptedStream.h"
#include "demo-server/data/DemoDataset.h"

namespace tonvel::test {

// A fixed reference date, so failures reproduce whatever the day.
inline DateTime DemoTestToday() { return DateTime::encode(2026, 6, 15); }

// Seed 7, default size, DemoTestToday(). Loads the table keys first.
const DemoDataset& DefaultDemoData();
// Seed 7, 200 products, DemoTestToday().
const DemoDataset& SmallDemoData();

// Rows of a table given by its storage bytes (what the data sets carry);
// lives in its own source, as the table engine and the contracts do not meet
// in one translation unit.
int DemoTableRows(const Bytes& tableBytes);
// The values of one integer column of such a table.
std::vector<int64_t> DemoTableColumn(const Bytes& tableBytes, const char* field);

} // namespace tonvel::test
