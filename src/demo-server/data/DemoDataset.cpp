/*
 * Builds and serves the demo dataset. The constructor checks the product count, fixes the
 * reference date to a whole day, creates one empty table per server file from its catalogue
 * schema, and then runs DemoDataGenerator, which fills those tables and the customer, account,
 * discount and document vectors. The lookups are linear scans over those vectors. Table bytes come
 * from a cloned cursor ordered by the schema's default index. EncryptedFiles encrypts all thirteen
 * tables on its first call and returns the cached map after that.
 */
#include "demo-server/data/DemoDataset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "common/TextCase.h"
#include "demo-server/data/DemoDataGenerator.h"
#include "store/catalogue/TTableSchema.h"

namespace tonvel {

namespace {

// These names drive both the tables the constructor creates and the files EncryptedFiles produces,
// and TableFileNames returns this same array.
constexpr std::array<std::string_view, 13> ServerFiles = {
    "AltUnit",      "Barcode",       "Product",       "ProdSale",  "ProdSaleItem",  "ProdText",      "Supplier",
    "ActionSet",    "ActionSetSale", "ActionSetItem", "GoodsFree", "GoodsFreeGift", "GoodsFreeItem",
};

} // namespace

bool DemoCustomer::HasFlag(DemoFlag flag) const {
  return std::find(Flags.begin(), Flags.end(), flag) != Flags.end();
}

int32_t DemoDocument::DaysOverdue(DateTime today) const {
  // Paid invoices and documents with no due date count as zero. Days are compared as whole days,
  // so today at 100.7 and a due date at 97.2 give 100 − 97 = 3. A due date of today or later gives
  // 0.
  if (!IsOpen() || DSpla.isZero()) return 0;
  const double days = std::floor(today.days()) - std::floor(DSpla.days());
  return days > 0 ? static_cast<int32_t>(days) : 0;
}

DemoDataset::DemoDataset(const DemoDatasetOptions& options) : options_(options), tables_(std::make_unique<Tables>()) {
  if (options_.ProductCount < MinProducts || options_.ProductCount > MaxProducts)
    throw std::invalid_argument("Demo data: the product count must lie between " + std::to_string(MinProducts) +
                                " and " + std::to_string(MaxProducts));
  // The zero check has to come before datePart, so a defaulted date also loses its time. Both
  // steps have to finish before Run, because every relative date the generator places reads
  // options_.Today.
  if (options_.Today.isZero()) options_.Today = DateTime::today();
  options_.Today = options_.Today.datePart();
  // Every table must exist before the generator runs, since it fills them by name.
  for (std::string_view name : ServerFiles) {
    auto table = std::make_unique<TMemTable>();
    TTableSchema::Get(name).Build(*table);
    tables_->ByName.emplace(std::string(name), std::move(table));
  }
  DemoDataGenerator(*this).Run();
}

DemoDataset::~DemoDataset() = default;

std::span<const std::string_view> DemoDataset::TableFileNames() { return ServerFiles; }

const TMemTable& DemoDataset::Table(std::string_view fileName) const {
  // The search is linear because the map's own key order is case-sensitive and SameText is not, so
  // "product" still finds "Product".
  for (const auto& [name, table] : tables_->ByName)
    if (SameText(name, fileName)) return *table;
  throw std::invalid_argument("Demo data: no table \"" + std::string(fileName) + "\"");
}

// The rows in the order of the table's default index, the order the client
// opens it in: the client then finds them sorted and sorts nothing.
Bytes DemoDataset::sortedTableBytes(std::string_view fileName) const {
  for (const auto& [name, table] : tables_->ByName) {
    if (!SameText(name, fileName)) continue;
    // The index is set on a cloned cursor, not on the stored table.
    TMemTable view;
    view.CloneCursor(*table);
    view.SetIndexFieldNames(TTableSchema::Get(name).DefaultIndex);
    return view.SaveToBytesInIndexOrder();
  }
  throw std::invalid_argument("Demo data: no table \"" + std::string(fileName) + "\"");
}

Bytes DemoDataset::TableBytes(std::string_view fileName) const {
  std::lock_guard lock(tableLock_);
  return sortedTableBytes(fileName);
}

const std::map<std::string, Bytes>& DemoDataset::EncryptedFiles() const {
  std::lock_guard lock(tableLock_);
  // An empty map means the files are not built yet, and the lock keeps two threads from building
  // them at once. The files are collected in a local map, so if EncryptStream throws, encrypted_
  // stays empty and the next call tries again.
  if (encrypted_.empty()) {
    std::map<std::string, Bytes> files;
    for (std::string_view name : ServerFiles) {
      const Bytes plain = sortedTableBytes(name);
      files.emplace(std::string(name), EncryptStream(plain, TTableSchema::Get(name).Password()));
    }
    encrypted_ = std::move(files);
  }
  return encrypted_;
}

const DemoCustomer* DemoDataset::FindCustomer(int32_t cdo) const {
  for (const DemoCustomer& c : customers_)
    if (c.CDo == cdo) return &c;
  return nullptr;
}

const DemoAccount* DemoDataset::FindAccount(std::string_view username) const {
  for (const DemoAccount& a : accounts_)
    if (SameText(a.Username, username)) return &a;
  return nullptr;
}

std::vector<DemoDiscount> DemoDataset::DiscountsFor(int32_t cdo) const {
  const DemoCustomer* customer = FindCustomer(cdo);
  // For an unknown customer cd1 is 0, so only the CDo 0 rows and rows matching cdo itself are
  // returned. For example, customer 1008 whose CD1 is 1000 gets the rows of CDo 0, 1008 and 1000.
  const int32_t cd1 = customer ? customer->CD1 : 0;
  std::vector<DemoDiscount> rows;
  for (const DemoDiscount& d : discounts_)
    if (d.CDo == 0 || (cdo > 0 && d.CDo == cdo) || (cd1 > 0 && d.CDo == cd1)) rows.push_back(d);
  return rows;
}

std::vector<const DemoDocument*> DemoDataset::DocumentsFor(int32_t cdo, int32_t docType, DateTime from,
                                                           DateTime to) const {
  std::vector<const DemoDocument*> found;
  const double lo = std::floor(from.days()), hi = std::floor(to.days());
  for (const DemoDocument& d : documents_) {
    if (d.CDo != cdo) continue;
    // Open invoices ignore from and to completely.
    if (docType == DemoDocOpenInvoices) {
      if (d.DocType == DemoDocInvoice && d.IsOpen()) found.push_back(&d);
    } else if (d.DocType == docType) {
      const double day = std::floor(d.DVyst.days());
      if (day >= lo && day <= hi) found.push_back(&d);
    }
  }
  // Documents issued at the same time are ordered by Doklad. Because the sort is stable, full ties
  // keep the order they have in documents_.
  std::stable_sort(found.begin(), found.end(), [](const DemoDocument* a, const DemoDocument* b) {
    if (a->DVyst != b->DVyst) return a->DVyst < b->DVyst;
    return a->Doklad < b->Doklad;
  });
  return found;
}

const DemoDocument* DemoDataset::FindDocument(int64_t rid) const {
  for (const DemoDocument& d : documents_)
    if (d.RID == rid) return &d;
  return nullptr;
}

std::vector<DemoDocumentLine> DemoDataset::DocumentLines(const DemoDocument& document) const {
  return DemoDataGenerator::DocumentLines(*this, document);
}

} // namespace tonvel
