/*
 * Builds the two shared demo datasets lazily as function-local statics, so each is generated once
 * per test program on first use. It also loads table storage bytes into a TMemTable to count rows
 * or read one integer column.
 */
#include "DemoDataTestSupport.h"

#include "crypto/TableKeys.h"
#include "store/TMemTable.h"

namespace tonvel::test {

namespace {

DemoDatasetOptions Options(int products) {
  // Runs before each static dataset is constructed, as the constructors take their options from
  // here.
  BuildTableKeys(TONVEL_KEYS_FILE);
  DemoDatasetOptions o;
  o.Seed = 7;
  o.ProductCount = products;
  o.Today = DemoTestToday();
  return o;
}

} // namespace

const DemoDataset& DefaultDemoData() {
  // A default-constructed DemoDatasetOptions supplies the default product count.
  static const DemoDataset data(Options(DemoDatasetOptions().ProductCount));
  return data;
}

const DemoDataset& SmallDemoData() {
  static const DemoDataset data(Options(200));
  return data;
}

int DemoTableRows(const Bytes& tableBytes) {
  TMemTable t;
  t.LoadFromBytes(tableBytes);
  return t.RecordCount();
}

std::vector<int64_t> DemoTableColumn(const Bytes& tableBytes, const char* field) {
  TMemTable t;
  t.LoadFromBytes(tableBytes);
  TField& f = t.FieldByName(field);
  std::vector<int64_t> values;
  t.First();
  while (t.DoNext()) values.push_back(f.AsLargeInt());
  return values;
}

} // namespace tonvel::test
