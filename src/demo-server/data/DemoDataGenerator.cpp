#include "demo-server/data/DemoDataGenerator.h"

namespace tonvel {

DemoDataGenerator::DemoDataGenerator(DemoDataset& data) : data_(data), root_(data.options_.Seed) {}

void DemoDataGenerator::Run() {
  Customers();
  Accounts();
}

void DemoDataGenerator::Customers() {
  DemoCustomer c;
  c.CDo = 1001;
  c.Abbr = "NOVAK";
  c.Name = "Farby Novák s.r.o.";
  c.Flags = {DemoFlag::PovolitAkce, DemoFlag::ExportDatabase, DemoFlag::ZdrazitBaleni};
  c.PriceCalcType = 1;
  data_.customers_.push_back(c);
}

void DemoDataGenerator::Accounts() {
  DemoAccount a;
  a.Username = "demo";
  a.Password = "demo";
  a.CDo = 1001;
  data_.accounts_.push_back(a);
}

std::vector<DemoDocumentLine> DemoDataGenerator::DocumentLines(const DemoDataset&, const DemoDocument&) { return {}; }

} // namespace tonvel
