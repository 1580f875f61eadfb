#pragma once
// Fills a DemoDataset: goods tables, customers, accounts, discounts and
// documents. Private to the demo data library.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo-server/data/DemoDataset.h"
#include "demo-server/data/DemoRandom.h"
#include "store/TMemTable.h"

namespace tonvel {

struct DemoDataset::Tables {
  std::map<std::string, std::unique_ptr<TMemTable>> ByName;
};

class DemoDataGenerator {
public:
  explicit DemoDataGenerator(DemoDataset& data);
  void Run();

  static std::vector<DemoDocumentLine> DocumentLines(const DemoDataset& data, const DemoDocument& document);

private:
  // What the later tables need to know about each generated product.
  struct ProductInfo {
    int32_t Cis = 0;
    std::string Zkr;
    std::string Naz;
    int32_t Supplier = 0;
    int32_t Baleni = 1;
    Currency Price;  // CenaV1
    Currency DPH;
  };

  TMemTable& T(const char* name) { return *data_.tables_->ByName.at(name); }
  DateTime Day(int offset) const { return data_.options_.Today.addDays(offset); }

  void Suppliers();
  void Products();
  void ProductTexts();
  void Sales();
  void ActionSets();
  void GoodsFree();
  void Customers();
  void Accounts();
  void Discounts();
  void Documents();

  DemoDataset& data_;
  Internal::DemoRandom root_;
  std::vector<ProductInfo> products_;
  std::vector<int32_t> supplierCDo_;
};

} // namespace tonvel
