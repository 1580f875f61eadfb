#pragma once
// The demo distributor's data: goods tables, customers, accounts, discounts
// and documents, all generated from a seed. The same seed, product count and
// reference date give byte-identical tables, so tests and demos can rely on
// them; dates are placed relative to the reference date (today by default),
// so actions stay current whenever the data is generated.
//
// The thirteen server-fed tables use the catalogue schemas; their encrypted
// files (what GetData hands out) are produced once and cached. Customers,
// accounts and documents are plain structures; DemoTables.h turns them into
// the table streams the answers carry and DemoWireForms.h into the wire
// structures of the login answer. This header includes neither the table
// engine nor the contracts, so the server's files stay light.
//
// A DemoDataset does not change after construction. Several threads may use
// it at once through everything but Table(): TableBytes and EncryptedFiles
// take a lock. Table() hands out the table itself, whose cursor state the
// engine keeps even in const reads; read it from one thread, or copy it
// first (TableBytes, TMemTable::LoadData).
//
// Throws: the constructor throws std::invalid_argument for a product count
// below DemoDataset::MinProducts or above MaxProducts; Table throws
// std::invalid_argument for an unknown file name; EncryptedFiles passes on
// std::runtime_error when the table keys cannot be loaded.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "crypto/EncryptedStream.h"

namespace tonvel {

class TMemTable;

struct DemoDatasetOptions {
  uint64_t Seed = 20260101;
  int ProductCount = 3000;
  // Action sets and goods-free actions; 0 scales them with the products.
  int ActionSetCount = 0;
  int GoodsFreeCount = 0;
  // Reference date of every relative date; zero means DateTime::today().
  DateTime Today;
};

struct DemoAddress {
  std::string Street;
  std::string City;
  std::string ZIP;
  std::string State;
};

struct DemoMembership {
  int32_t NetworkID = 0;  // 1, 3, 5 or -1 (the client's membership kinds)
  std::string NetworkAbbr;
  std::string NetworkName;
  DateTime ValidFrom;
  DateTime ValidTo;
};

// Customer permissions and restrictions; the ordinals are those of the
// wire's tvCustomerFlag.
enum class DemoFlag : int32_t {
  Dluznik = 0,
  PovolitAkce = 1,
  ZdrazitBaleni = 2,
  ExportDatabase = 3,
  JenUcelenaBaleni = 4,
  ObchodniPrirazka = 5,
  CenyIndividual = 6,
  OrderDisabled = 7,
  PromoDisabled = 8,
  PodMinCenu = 9,
};

struct DemoCustomer {
  int32_t CDo = 0;
  int32_t CD1 = 0;  // head office customer number, 0 when none
  std::string Abbr;
  std::string Name;
  std::string ICO;
  std::string DIC;
  std::string ContactName;
  DemoAddress BillingAddress;
  DemoAddress ShippingAddress;
  std::vector<DemoFlag> Flags;
  Currency Surcharge;         // trade markup in per cent (flag ObchodniPrirazka)
  int32_t PriceCalcType = 0;  // ordinal of the client's price calculation type
  bool BudgetEnabled = false;
  Currency BudgetPercent;
  Currency BudgetMinValue;
  std::string PaymentMethod;
  int32_t DueDays = 0;
  bool NoShippingFee = false;
  bool ShippingEnabled = true;
  DateTime NextShippingDay;
  std::string DefaultText;
  std::vector<DemoMembership> Memberships;

  bool HasFlag(DemoFlag flag) const;
};

// One row of the customer discount table (the vtRabat schema).
struct DemoDiscount {
  int32_t CDo = 0;   // 0 for the rows every customer gets (packaging surcharge)
  int32_t Type = 0;  // 1, 2, 3, 4, 10 discounts; 102 packaging surcharge
  std::string Abbr;
  std::string Text;
  int32_t Index = 0;
  Currency Rabat;
  int32_t Deal = 0;
};

enum class DemoLoginType : int32_t { Customer = 1, SalesRepresentative = 2, SalesClerk = 3 };

struct DemoAccount {
  std::string Username;
  std::string Password;
  DemoLoginType LoginType = DemoLoginType::Customer;
  int32_t CDo = 0;      // the customer's own number; 0 for staff
  int64_t UserID = 0;   // 0 for a customer's own login; the staff member's ID otherwise
  int64_t AccessID = 0;
  std::string ContactName;
  std::string ContactDetail;
  int32_t PriceCalcMode = 1;  // 0 by server, 1 by client
};

// Document kinds of GetDocList / GetDocument.
constexpr int32_t DemoDocOrder = 1;
constexpr int32_t DemoDocInvoice = 2;
constexpr int32_t DemoDocStatement = 101;
constexpr int32_t DemoDocOpenInvoices = 102;

struct DemoDocumentLine {
  int32_t Cis = 0;
  std::string Zkr;
  std::string Naz;
  Currency Mnoz;
  Currency Cena;   // unit price without VAT
  Currency DPH;    // VAT rate in per cent
  Currency Netto;  // Mnoz x Cena
};

struct DemoDocument {
  int64_t RID = 0;
  int32_t CDo = 0;
  int32_t DocType = DemoDocInvoice;  // DemoDocOrder or DemoDocInvoice
  std::string Doklad;                // document number as shown ("FV2026/000123")
  std::string FAP;                   // variable symbol (invoices)
  std::string ZpP;                   // payment method
  DateTime DVyst;                    // issued
  DateTime DSpla;                    // due (invoices)
  Currency Netto;
  Currency Brutto;
  Currency Doplatit;                 // still to pay; 0 when paid
  std::string StatusText;

  bool IsOpen() const { return Doplatit > Currency(); }
  // Days past the due date on `today`; 0 when not overdue or paid.
  int32_t DaysOverdue(DateTime today) const;
};

class DemoDataset {
public:
  static constexpr int MinProducts = 100;
  static constexpr int MaxProducts = 1000000;
  // The warehouse of the stock column "SKL_SBB": the client's own warehouse,
  // so the actions bound to it apply there. Other warehouse numbers in the
  // actions belong to warehouses the client does not show.
  static constexpr int32_t StockID = 10;
  static constexpr std::string_view StockFieldName = "SKL_SBB";
  static constexpr std::string_view StockName = "Banská Bystrica";

  explicit DemoDataset(const DemoDatasetOptions& options = {});
  ~DemoDataset();
  DemoDataset(const DemoDataset&) = delete;
  DemoDataset& operator=(const DemoDataset&) = delete;

  const DemoDatasetOptions& Options() const { return options_; }
  DateTime Today() const { return options_.Today; }

  // --- goods tables
  // The thirteen file names of the server-fed tables ("Product", "AltUnit" ...).
  static std::span<const std::string_view> TableFileNames();
  const TMemTable& Table(std::string_view fileName) const;
  // The table's storage bytes (what its file holds before encryption), the
  // rows in the order of the table's default index.
  Bytes TableBytes(std::string_view fileName) const;
  // File name -> encrypted file, each with its table's key; built once.
  const std::map<std::string, Bytes>& EncryptedFiles() const;

  // --- customers, accounts, discounts
  const std::vector<DemoCustomer>& Customers() const { return customers_; }
  const DemoCustomer* FindCustomer(int32_t cdo) const;
  const std::vector<DemoAccount>& Accounts() const { return accounts_; }
  // Case-insensitive on the user name; nullptr when unknown.
  const DemoAccount* FindAccount(std::string_view username) const;
  // Every discount row (the CDo 0 rows first, then per customer).
  const std::vector<DemoDiscount>& Discounts() const { return discounts_; }
  // The rows a login of `cdo` receives: CDo 0, the customer's own, its head office's.
  std::vector<DemoDiscount> DiscountsFor(int32_t cdo) const;

  // --- documents
  const std::vector<DemoDocument>& Documents() const { return documents_; }
  // Documents of `cdo` of kind DemoDocOrder or DemoDocInvoice issued within
  // [from, to] (dates compared by day); DemoDocOpenInvoices gives the open
  // invoices regardless of the dates. Sorted by issue date, then number.
  std::vector<const DemoDocument*> DocumentsFor(int32_t cdo, int32_t docType, DateTime from, DateTime to) const;
  const DemoDocument* FindDocument(int64_t rid) const;
  // The lines of a document, generated from its RID (sum of Netto = document Netto).
  std::vector<DemoDocumentLine> DocumentLines(const DemoDocument& document) const;

private:
  struct Tables;
  DemoDatasetOptions options_;
  std::unique_ptr<Tables> tables_;
  std::vector<DemoCustomer> customers_;
  std::vector<DemoAccount> accounts_;
  std::vector<DemoDiscount> discounts_;
  std::vector<DemoDocument> documents_;
  mutable std::mutex tableLock_;
  mutable std::map<std::string, Bytes> encrypted_;
  Bytes sortedTableBytes(std::string_view fileName) const;  // under tableLock_

  friend class DemoDataGenerator;
};

} // namespace tonvel
