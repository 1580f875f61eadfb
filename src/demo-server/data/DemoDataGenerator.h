#pragma once
// Fills a DemoDataset: goods tables, customers, accounts, discounts and
// documents. Private to the demo data library.
//
// Every part draws from its own random stream (DemoRandom::Fork), so a
// change in one part leaves the others as they were.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo-server/data/DemoDataset.h"
#include "demo-server/data/DemoRandom.h"
#include "store/TMemTable.h"

namespace tonvel {

class DemoDataGenerator {
public:
  explicit DemoDataGenerator(DemoDataset& data);
  void Run();

  static std::vector<DemoDocumentLine> DocumentLines(const DemoDataset& data, const DemoDocument& document);

  // Fixed customer numbers and action numbers the data is built around.
  static constexpr int32_t HeadOfficeCDo = 1000;
  static constexpr int32_t DemoCDo = 1001;
  static constexpr int32_t PricesCDo = 1002;
  static constexpr int32_t BranchCDo = 1008;
  static constexpr int64_t PreOrderRID = 9012;

  // What the later parts need to know about each generated product.
  struct ProductInfo {
    int32_t Cis = 0;
    int32_t Kod = 0;
    int32_t Maker = 0;  // index into the maker list
    int32_t Category = 0;
    int32_t Skupina = 0;
    int32_t Baleni = 1;
    int32_t Paleta = 1;
    int32_t Flagy = 0;
    int32_t Stock = 0;
    int32_t Tenths = 0;  // weight of one piece in tenths of a kilogram
    bool FlagNewP = false, FlagVypr = false, FlagFZor = false, FlagFDen = false, FlagTelO = false;
    bool VyprStock = false;
    std::string Zkr1, Zkr2, Naz;
    Currency CenaV1, CenaV3, CenaV12, CenaV13, CenaMin, CenaSPD, DPH;
  };

private:
  TMemTable& T(const char* name);
  DateTime Day(int offset) const { return data_.options_.Today.addDays(offset); }

  void MakeProducts();
  void Sales();
  void ActionSets();
  void GoodsFree();
  void WriteProducts();
  void WriteCatalogueTables();
  void Customers();
  void Accounts();
  void Discounts();
  void Documents();

  // Indexes of about `percent` per cent of the products that pass `pred`,
  // at least `minimum` (as far as there are such products).
  template <typename Pred>
  std::vector<size_t> Choose(Internal::DemoRandom& rnd, int percentTimes10, size_t minimum, Pred pred) const;

  DemoDataset& data_;
  Internal::DemoRandom root_;
  std::vector<ProductInfo> products_;
};

struct DemoDataset::Tables {
  std::map<std::string, std::unique_ptr<TMemTable>> ByName;
  // Kept for the lines of documents.
  std::vector<DemoDataGenerator::ProductInfo> Products;
};

} // namespace tonvel
