/*
 * Turns the generated sample data set into the services' DemoServiceData in one pass. Discounts
 * come first because each customer's discount percentage is looked up in them; then customers,
 * accounts, the single warehouse, products and documents with their lines follow. The encrypted
 * table files come last: they are written to a cache folder guarded by a stamp file, and when the
 * stamp matches and all thirteen files exist they are read back untouched, so their modification
 * times stay the same across restarts. Records keep the data set's order.
 */
#include "demo-server/server/DatasetServiceData.h"

#include "demo-server/data/DemoDataset.h"
#include "store/TMemTable.h"

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace tonvel {

namespace {

// The table files in the order of the data-file ids of the wire.
constexpr std::array<std::string_view, 13> FileIdOrder = {
    "AltUnit",  "Barcode",       "Product",       "ProdSale", "ProdSaleItem",  "ProdText",     "Supplier",
    "ActionSet", "ActionSetItem", "ActionSetSale", "GoodsFree", "GoodsFreeItem", "GoodsFreeGift"};

// Holds the text naming what the cached files were generated from; it is written last, so its
// presence marks a finished cache.
constexpr const char* StampFile = "stamp.txt";

ServiceAddress address(const DemoAddress& a) { return {a.Street, a.City, a.ZIP, a.State}; }

// Reads the whole file as bytes; a file that cannot be opened throws, and an empty file gives an
// empty vector.
std::vector<std::uint8_t> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes under a .part name next to the target and renames it into place, so the target is either
// the old file or the complete new one. The inner block closes the stream before the rename; a
// failed write throws before any rename.
void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + part.string());
  }
  std::filesystem::rename(part, file);
}

// Takes the modification time in whole seconds from stat and converts it to DateTime.
DateTime modificationTime(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) throw std::runtime_error("cannot read the time of " + file.string());
  return DateTime::fromUnixSeconds(static_cast<std::int64_t>(st.st_mtime));
}

std::vector<ServiceTableFile> tableFiles(const DemoDataset& dataset, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // The stamp names what the files depend on: seed, product count, the data set's day (today when
  // it has none) and a format number. A start with seed=7 products=500 after one with seed=7
  // products=400 finds a different stamp and rewrites every file.
  const std::string stamp = "seed=" + std::to_string(dataset.Options().Seed) +
                            " products=" + std::to_string(dataset.Options().ProductCount) +
                            " day=" + (dataset.Today().isZero() ? DateTime::today() : dataset.Today()).format("yyyy-mm-dd") + " format=1\n";
  bool cached = std::filesystem::exists(folder / StampFile);
  if (cached) {
    const std::vector<std::uint8_t> old = readFile(folder / StampFile);
    cached = std::string(old.begin(), old.end()) == stamp;
  }
  // A missing table file also forces a full rewrite, even when the stamp matches.
  for (std::string_view name : FileIdOrder) cached = cached && std::filesystem::exists(folder / std::string(name));

  if (!cached) {
    // The old stamp goes first, so if writing stops half way the next start finds no stamp and
    // writes everything again.
    std::filesystem::remove(folder / StampFile);
    const auto& files = dataset.EncryptedFiles();
    for (std::string_view name : FileIdOrder) {
      const auto it = files.find(std::string(name));
      if (it == files.end()) throw std::runtime_error("the sample data lacks the table " + std::string(name));
      writeFile(folder / std::string(name), it->second);
    }
    writeFile(folder / StampFile, std::vector<std::uint8_t>(stamp.begin(), stamp.end()));
  }
  std::vector<ServiceTableFile> out;
  // Ids are positions in FileIdOrder: AltUnit is 0 and GoodsFreeGift is 12. Each file is read back
  // from disk, also right after writing, so its bytes and time come from the same file.
  for (std::size_t id = 0; id < FileIdOrder.size(); ++id) {
    const std::filesystem::path file = folder / std::string(FileIdOrder[id]);
    out.push_back({static_cast<std::int32_t>(id), std::string(FileIdOrder[id]), readFile(file), modificationTime(file)});
  }
  return out;
}

std::vector<ServiceProduct> products(const DemoDataset& dataset) {
  const TMemTable& source = dataset.Table("Product");
  TMemTable t;
  // Works on a local copy, which gives a cursor to move; the data set's table is only reachable as
  // const.
  t.LoadData(source);
  TField& cis = t.FieldByName("Cis");
  TField& naz = t.FieldByName("Naz");
  TField& zkr1 = t.FieldByName("Zkr1");
  TField& zkr2 = t.FieldByName("Zkr2");
  TField& price = t.FieldByName("CenaV1");
  TField& stock = t.FieldByName("SKL_SBB");
  // EAN is optional: FindField gives null when the column is absent, and a null value leaves ean
  // at its default.
  TField* ean = t.FindField("EAN");
  std::vector<ServiceProduct> out;
  out.reserve(static_cast<std::size_t>(t.RecordCount()));
  t.First();
  while (!t.Eof()) {
    ServiceProduct p;
    p.cis = cis.AsInteger();
    p.name = naz.AsString();
    p.code1 = zkr1.AsString();
    p.code2 = zkr2.AsString();
    if (ean && !ean->IsNull()) p.ean = ean->AsString();
    p.basePrice = price.AsCurrency();
    // One stock entry per product, matching the single warehouse pushed in DatasetServiceData; the
    // integer count is stored as a Currency.
    p.stock.push_back(Currency::fromInt(stock.AsInteger()));
    out.push_back(std::move(p));
    t.Next();
  }
  return out;
}

} // namespace

DemoServiceData DatasetServiceData(const DemoDataset& dataset, const std::filesystem::path& tableCacheFolder) {
  DemoServiceData d;
  for (const DemoDiscount& r : dataset.Discounts())
    d.discounts.push_back({r.CDo, r.Type, r.Abbr, r.Text, r.Index, r.Rabat, r.Deal});

  for (const DemoCustomer& c : dataset.Customers()) {
    ServiceCustomer s;
    s.cdo = c.CDo;
    s.cd1 = c.CD1;
    s.ico = c.ICO;
    s.dic = c.DIC;
    s.abbr = c.Abbr;
    s.name = c.Name;
    s.billingAddress = address(c.BillingAddress);
    s.shippingAddress = address(c.ShippingAddress);
    for (DemoFlag f : c.Flags) s.flags.push_back(static_cast<std::int32_t>(f));
    s.surcharge = c.Surcharge;
    s.budgetEnabled = c.BudgetEnabled;
    s.budgetPercent = c.BudgetPercent;
    s.budgetMinValue = c.BudgetMinValue;
    s.defaultText = c.DefaultText;
    s.priceCalcType = c.PriceCalcType;
    s.paymentMethod = c.PaymentMethod;
    s.dueDays = c.DueDays;
    s.shippingEnabled = c.ShippingEnabled;
    s.noShippingFee = c.NoShippingFee;
    // The online recalculation takes the customer's basic discount (type 1).
    for (const ServiceDiscountRow& r : d.discounts)
      if (r.cdo == c.CDo && r.type == 1) {
        s.discountPercent = r.rabat;
        break;
      }
    for (const DemoMembership& m : c.Memberships)
      s.memberships.push_back({m.NetworkID, m.NetworkAbbr, m.NetworkName, m.ValidFrom, m.ValidTo});
    d.customers.push_back(std::move(s));
  }

  for (const DemoAccount& a : dataset.Accounts()) {
    ServiceAccount s;
    s.username = a.Username;
    s.password = a.Password;
    s.loginType = static_cast<std::int32_t>(a.LoginType);
    s.userId = a.UserID;
    s.cdo = a.CDo;
    s.contactName = a.ContactName;
    s.priceCalcMode = a.PriceCalcMode;
    // An account whose CDo is not found in the data set is treated like one with no customer.
    const DemoCustomer* own = a.CDo > 0 ? dataset.FindCustomer(a.CDo) : nullptr;
    // Staff may apply the budget of whichever customer they act for.
    s.budgetEnabled = own ? own->BudgetEnabled : a.LoginType != DemoLoginType::Customer;
    d.accounts.push_back(std::move(s));
  }

  d.warehouses.push_back({DemoDataset::StockID, std::string(DemoDataset::StockName),
                          std::string(DemoDataset::StockFieldName)});
  d.products = products(dataset);

  for (const DemoDocument& doc : dataset.Documents()) {
    ServiceDocument s;
    s.rid = doc.RID;
    s.cdo = doc.CDo;
    s.docType = doc.DocType;
    s.number = doc.Doklad;
    s.variableSymbol = doc.FAP;
    s.paymentMethod = doc.ZpP;
    s.statusText = doc.StatusText;
    s.issued = doc.DVyst;
    s.due = doc.DSpla;
    s.netto = doc.Netto;
    s.brutto = doc.Brutto;
    s.toPay = doc.Doplatit;
    for (const DemoDocumentLine& l : dataset.DocumentLines(doc)) s.lines.push_back({l.Cis, l.Naz, l.Mnoz, l.Cena});
    d.documents.push_back(std::move(s));
  }
  // The only disk step, so it runs after every in-memory conversion has succeeded.
  d.tableFiles = tableFiles(dataset, tableCacheFolder);
  return d;
}

} // namespace tonvel
