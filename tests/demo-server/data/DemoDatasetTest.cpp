// The demo distributor's data: determinism, the encrypted files the client
// downloads, coverage of the pricing rules, accounts, customers, documents.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "DemoDataTestSupport.h"
#include "common/TestTempDir.h"
#include "common/TextCase.h"
#include "common/Utf8.h"
#include "crypto/TableKeys.h"
#include "demo-server/data/DemoCoverage.h"
#include "demo-server/data/DemoEan.h"
#include "demo-server/data/DemoTables.h"
#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

namespace tonvel {
namespace {

using test::DefaultDemoData;
using test::DemoTestToday;
using test::SmallDemoData;

// Options for a 200-product dataset on the fixed reference date; only the seed varies.
DemoDatasetOptions Small(uint64_t seed) {
  DemoDatasetOptions o;
  o.Seed = seed;
  o.ProductCount = 200;
  o.Today = DemoTestToday();
  return o;
}

std::string Join(const std::vector<std::string>& items) {
  std::string r;
  // Joins items with "; " for readable failure messages; no items give an empty string.
  for (const std::string& s : items) r += (r.empty() ? "" : "; ") + s;
  return r;
}

TEST(DemoDataset, SameSeedAndSizeGiveIdenticalTablesAndEncryptedFilesHoldThem) {
  const DemoDataset& a = SmallDemoData();
  // Built afresh with the same options as SmallDemoData, so equal output shows that generation is
  // deterministic.
  const DemoDataset b(Small(7));
  const auto& files = b.EncryptedFiles();
  ASSERT_EQ(files.size(), DemoDataset::TableFileNames().size());
  for (std::string_view name : DemoDataset::TableFileNames()) {
    SCOPED_TRACE(std::string(name));
    const Bytes tableBytes = a.TableBytes(name);
    EXPECT_EQ(tableBytes, b.TableBytes(name));
    // The encrypted file of the second dataset decrypts to the first one's table.
    const Bytes& file = files.at(std::string(name));
    // Each table's file must decrypt under its catalogue schema's password to the same bytes.
    EXPECT_EQ(DecryptStream(file, TTableSchema::Get(name).Password()), tableBytes);
  }
  // Compares the addresses returned by two calls, so the map must be cached, not rebuilt.
  EXPECT_EQ(&files, &b.EncryptedFiles()) << "the files are built once";
  ASSERT_EQ(a.Documents().size(), b.Documents().size());
  // Documents are compared in order, by their Brutto totals.
  for (size_t i = 0; i < a.Documents().size(); ++i) EXPECT_EQ(a.Documents()[i].Brutto, b.Documents()[i].Brutto);
}

TEST(DemoDataset, AnotherSeedOrSizeGivesOtherData) {
  const DemoDataset& a = SmallDemoData();
  const DemoDataset other(Small(8));
  EXPECT_NE(a.TableBytes("Product"), other.TableBytes("Product"));
  DemoDatasetOptions bigger = Small(7);
  bigger.ProductCount = 300;
  const DemoDataset larger(bigger);
  // The Product table holds exactly ProductCount rows.
  EXPECT_EQ(test::DemoTableRows(larger.TableBytes("Product")), 300);
}

TEST(DemoDataset, DatesFollowTheReferenceDate) {
  DemoDatasetOptions later = Small(7);
  // Coverage must still hold when the reference date moves 30 days later.
  later.Today = DemoTestToday().addDays(30);
  const DemoDataset shifted(later);
  const DemoCoverage cov = CheckDemoCoverage(shifted);
  EXPECT_TRUE(cov.Complete()) << Join(cov.Missing()) << " / " << Join(cov.Faults);
  EXPECT_EQ(shifted.Today(), later.Today);

  DemoDatasetOptions now = Small(7);
  // A default DateTime makes the dataset use today's date.
  now.Today = DateTime();
  EXPECT_EQ(DemoDataset(now).Today(), DateTime::today());
}

TEST(DemoDataset, RefusesProductCountsOutsideItsRange) {
  // Zero and one past each bound must throw std::invalid_argument.
  for (int count : {0, DemoDataset::MinProducts - 1, DemoDataset::MaxProducts + 1}) {
    DemoDatasetOptions o = Small(7);
    o.ProductCount = count;
    EXPECT_THROW(DemoDataset{o}, std::invalid_argument) << count;
  }
  // Rabat is not a dataset table; discount rows are built per customer by MakeDiscountTableBytes
  // below.
  EXPECT_THROW(SmallDemoData().Table("Rabat"), std::invalid_argument);
}

// The client stores the downloaded files as they come and opens them with
// its own pattern: each must decrypt with its table key and carry the
// catalogue schema's fields.
TEST(DemoDataset, FilesOpenWithTheClientsOpeningPattern) {
  const DemoDataset& data = DefaultDemoData();
  test::TempDir dir;
  for (const auto& [name, bytes] : data.EncryptedFiles()) {
    SCOPED_TRACE(name);
    const TTableSchema& schema = TTableSchema::Get(name);
    // Every downloaded table must be a toServer table in the catalogue.
    ASSERT_EQ(schema.Origin, TTableOrigin::toServer);
    const std::string path = dir.dir() + name;
    // The bytes are written unchanged, as the client stores a download.
    WriteFileAtomically(path, bytes);
    TMemTable table;
    ASSERT_TRUE(OpenTableFile(table, schema, path, schema.Password(), TGridLayout::glNone));
    EXPECT_TRUE(schema.HasSchemaFields(table));
    EXPECT_GT(table.RecordCount(), 0);
    EXPECT_EQ(table.RecordCount(), data.Table(name).RecordCount());
    // A file under another table's key is refused.
    const std::string otherKey = name == "Product" ? "SupplierKey" : "ProductKey";
    EXPECT_THROW(DecryptStream(bytes, tableKey(otherKey)), StreamDecryptionError);
  }
  // The default dataset carries the default product count.
  EXPECT_EQ(data.Table("Product").RecordCount(), DemoDatasetOptions().ProductCount);
}

// Walks the text one decoded character at a time and fails on the first invalid one.
bool ValidUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, pos);
    if (!c.valid) return false;
    pos += c.length;
  }
  return true;
}

// Texts are cut by characters, never inside one, and fit their columns.
TEST(DemoDataset, TextsAreWholeUtf8AndFitTheirColumns) {
  const DemoDataset& data = DefaultDemoData();
  for (std::string_view name : DemoDataset::TableFileNames()) {
    TMemTable t;
    t.LoadFromBytes(data.TableBytes(name));
    std::vector<TField*> texts;
    for (int i = 0; i < t.FieldCount(); ++i)
      if (t.Fields(i).DataType() == ftString) texts.push_back(&t.Fields(i));
    t.First();
    while (t.DoNext())
      for (TField* f : texts) {
        const std::string v = f->AsString();
        ASSERT_TRUE(ValidUtf8(v)) << name << "." << f->FieldName() << ": " << v;
        // The limit is checked in characters with Utf8Length, not in bytes, against the field
        // size.
        ASSERT_LE(Utf8Length(v), static_cast<size_t>(f->Size())) << name << "." << f->FieldName() << ": " << v;
      }
  }
  // Customer texts that are not checked against table columns are only checked for valid UTF-8.
  for (const DemoCustomer& c : data.Customers())
    for (const std::string* v : {&c.Abbr, &c.Name, &c.ContactName, &c.ShippingAddress.Street, &c.ShippingAddress.City})
      EXPECT_TRUE(ValidUtf8(*v)) << c.CDo << ": " << *v;
}

class DemoCoverageTest : public ::testing::TestWithParam<int> {};

TEST_P(DemoCoverageTest, EveryPricingRuleHasRowsAndNoRowIsFaulty) {
  // Parameter 200 picks the small shared dataset; any other value, here 3000, picks the default
  // one.
  const DemoDataset& data = GetParam() == 200 ? SmallDemoData() : DefaultDemoData();
  const DemoCoverage cov = CheckDemoCoverage(data);
  EXPECT_TRUE(cov.Missing().empty()) << Join(cov.Missing());
  EXPECT_TRUE(cov.Faults.empty()) << Join(cov.Faults);
  // Spot checks that the rule list itself is complete.
  for (const char* rule : {"action type 1", "action type 301", "quantity condition", "order-value condition",
                           "discount action on a customer discount group (SlevaCDS)", "competing discounts of one customer",
                           "negative discount (markup)", "discount type 10", "packaging surcharge level", "action set",
                           "goods-free action on the order value", "zero stock", "negative stock", "expired action",
                           "action starting later", "group tag [DOP]", "brand 15", "customer flag PromoDisabled"})
    EXPECT_GT(cov.Count(rule), 0) << rule;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoCoverageTest, ::testing::Values(200, 3000));

// Every case is placed on purpose, not left to the draw: other seeds at the
// smallest size cover everything too.
TEST(DemoCoverage, HoldsForOtherSeedsAtTheSmallestSize) {
  // Twelve seeds, each at MinProducts, the smallest size allowed.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    DemoDatasetOptions o = Small(seed);
    o.ProductCount = DemoDataset::MinProducts;
    const DemoCoverage cov = CheckDemoCoverage(DemoDataset(o));
    EXPECT_TRUE(cov.Complete()) << "seed " << seed << ": " << Join(cov.Missing()) << " / " << Join(cov.Faults);
  }
}

TEST(DemoCoverage, NoticesMissingRulesAndFaults) {
  DemoCoverage cov;
  // Rules pair a rule name with its row count; a count of 0 makes the rule missing.
  cov.Rules = {{"a", 1}, {"b", 0}};
  EXPECT_EQ(cov.Missing(), std::vector<std::string>{"b"});
  EXPECT_FALSE(cov.Complete());
  EXPECT_EQ(cov.Count("a"), 1);
  // An unknown rule name counts -1, not 0, so a spot check on a name the list lacks fails.
  EXPECT_EQ(cov.Count("c"), -1);
  cov.Rules = {{"a", 1}};
  // Faults alone also make coverage incomplete.
  cov.Faults = {"broken"};
  EXPECT_FALSE(cov.Complete());
}

TEST(DemoEan, CheckDigit) {
  // Check digit of a 12-digit prefix; 13 digits are valid only with that digit, and short or
  // non-digit input is refused.
  EXPECT_EQ(Internal::Ean13CheckDigit("400638133393"), '1');
  EXPECT_TRUE(Internal::IsValidEan13("4006381333931"));
  EXPECT_FALSE(Internal::IsValidEan13("4006381333932"));
  EXPECT_FALSE(Internal::IsValidEan13("400638133393"));
  EXPECT_FALSE(Internal::IsValidEan13("40063813339a1"));
}

struct AccountCase {
  const char* Username;
  DemoLoginType Type;
  bool HasCustomer;
  DemoFlag Flag;  // a flag the customer must have (ignored for staff)
};

TEST(DemoDataset, AccountsExerciseEveryCustomerKind) {
  const DemoDataset& data = SmallDemoData();
  // Every login's password equals its user name; a customer login must have the listed flag, and
  // staff logins have no customer.
  const AccountCase cases[] = {
      {"demo", DemoLoginType::Customer, true, DemoFlag::ExportDatabase},
      {"ceny", DemoLoginType::Customer, true, DemoFlag::CenyIndividual},
      {"baleni", DemoLoginType::Customer, true, DemoFlag::JenUcelenaBaleni},
      {"obaly", DemoLoginType::Customer, true, DemoFlag::ZdrazitBaleni},
      {"prirazka", DemoLoginType::Customer, true, DemoFlag::ObchodniPrirazka},
      {"blokace", DemoLoginType::Customer, true, DemoFlag::OrderDisabled},
      {"bezakci", DemoLoginType::Customer, true, DemoFlag::PromoDisabled},
      {"pobocka", DemoLoginType::Customer, true, DemoFlag::PovolitAkce},
      {"zastupce", DemoLoginType::SalesRepresentative, false, DemoFlag::Dluznik},
      {"referent", DemoLoginType::SalesClerk, false, DemoFlag::Dluznik},
  };
  std::set<int64_t> staffIds;
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.Username);
    const DemoAccount* a = data.FindAccount(c.Username);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Password, c.Username);
    EXPECT_EQ(a->LoginType, c.Type);
    EXPECT_EQ(data.FindAccount(UpperText(c.Username)), a) << "user names ignore case";
    if (!c.HasCustomer) {
      // Staff logins have CDo 0 and a positive UserID that no other staff login shares.
      EXPECT_EQ(a->CDo, 0);
      EXPECT_GT(a->UserID, 0);
      EXPECT_TRUE(staffIds.insert(a->UserID).second);
      continue;
    }
    // Customer logins have UserID 0 and a CDo that resolves to a customer.
    EXPECT_EQ(a->UserID, 0);
    const DemoCustomer* customer = data.FindCustomer(a->CDo);
    ASSERT_NE(customer, nullptr);
    EXPECT_TRUE(customer->HasFlag(c.Flag));
  }
  EXPECT_EQ(data.FindAccount("nobody"), nullptr);

  const DemoCustomer& demo = *data.FindCustomer(data.FindAccount("demo")->CDo);
  EXPECT_TRUE(demo.BudgetEnabled);
  EXPECT_TRUE(demo.HasFlag(DemoFlag::PovolitAkce));
  EXPECT_FALSE(data.DiscountsFor(demo.CDo).empty());
  EXPECT_GT(data.FindCustomer(data.FindAccount("prirazka")->CDo)->Surcharge, Currency());
  EXPECT_FALSE(data.FindCustomer(data.FindAccount("bezakci")->CDo)->HasFlag(DemoFlag::PovolitAkce));
  const DemoCustomer& branch = *data.FindCustomer(data.FindAccount("pobocka")->CDo);
  // CD1 holds the branch's head office, which must itself be a customer.
  ASSERT_GT(branch.CD1, 0);
  EXPECT_NE(data.FindCustomer(branch.CD1), nullptr);
}

TEST(DemoDataset, DiscountsOfALoginIncludeEveryoneAndTheHeadOffice) {
  const DemoDataset& data = SmallDemoData();
  const DemoCustomer& branch = *data.FindCustomer(data.FindAccount("pobocka")->CDo);
  std::set<int32_t> owners;
  for (const DemoDiscount& d : data.DiscountsFor(branch.CDo)) owners.insert(d.CDo);
  // A branch sees rows owned by CDo 0, its head office and itself, and no other owners.
  EXPECT_EQ(owners, (std::set<int32_t>{0, branch.CD1, branch.CDo}));
  // Another customer sees neither the branch's nor the head office's rows.
  for (const DemoDiscount& d : data.DiscountsFor(data.FindAccount("demo")->CDo)) {
    EXPECT_NE(d.CDo, branch.CDo);
    EXPECT_NE(d.CDo, branch.CD1);
  }
  // The discount stream carries the rows with the vtRabat schema, in order.
  const std::vector<DemoDiscount> rows = data.DiscountsFor(branch.CDo);
  // The rows are written to the stream in the order given, as the loop below checks.
  const Bytes stream = MakeDiscountTableBytes(rows);
  TMemTable t;
  t.LoadFromBytes(stream);
  EXPECT_TRUE(TTableSchema::Get("Rabat").HasSchemaFields(t));
  ASSERT_EQ(t.RecordCount(), static_cast<int>(rows.size()));
  t.First();
  for (const DemoDiscount& d : rows) {
    EXPECT_EQ(t.FieldByName("CDo").AsInteger(), d.CDo);
    EXPECT_EQ(t.FieldByName("Rabat").AsCurrency(), d.Rabat);
    t.Next();
  }
}

TEST(DemoDataset, DocumentsAddUpAndSelectByKindAndDate) {
  const DemoDataset& data = SmallDemoData();
  const int32_t cdo = data.FindAccount("demo")->CDo;
  const DateTime today = data.Today();
  // Invoices of the last 365 days up to today, expected in ascending DVyst order.
  const auto year = data.DocumentsFor(cdo, DemoDocInvoice, today.addDays(-365), today);
  ASSERT_FALSE(year.empty());
  for (size_t i = 1; i < year.size(); ++i) EXPECT_LE(year[i - 1]->DVyst, year[i]->DVyst);
  for (const DemoDocument* d : year) {
    EXPECT_EQ(d->DocType, DemoDocInvoice);
    EXPECT_EQ(d->CDo, cdo);
    EXPECT_GE(d->DVyst, today.addDays(-365));
    Currency netto;
    for (const DemoDocumentLine& l : data.DocumentLines(*d)) {
      // Each line's Netto is quantity times price, and the lines add up to the document's Netto.
      EXPECT_EQ(l.Netto, l.Mnoz * l.Cena);
      netto += l.Netto;
    }
    EXPECT_EQ(netto, d->Netto) << d->Doklad;
    // The amount left to pay must not exceed Brutto.
    EXPECT_LE(d->Doplatit, d->Brutto);
    EXPECT_EQ(data.FindDocument(d->RID), d);
  }
  // Open invoices are requested with default dates, and the result must still not be empty.
  const auto open = data.DocumentsFor(cdo, DemoDocOpenInvoices, DateTime(), DateTime());
  ASSERT_FALSE(open.empty());
  bool overdue = false;
  for (const DemoDocument* d : open) {
    EXPECT_TRUE(d->IsOpen());
    overdue = overdue || d->DaysOverdue(today) > 0;
  }
  // At least one open invoice must be overdue on the reference date.
  EXPECT_TRUE(overdue);
  // No orders fall in the 30 days after the reference date.
  EXPECT_TRUE(data.DocumentsFor(cdo, DemoDocOrder, today.addDays(1), today.addDays(30)).empty());

  // Every row of the list must carry the requested kind in Type.
  const Bytes list = MakeDocumentTableBytes(open, DemoDocOpenInvoices, today);
  EXPECT_EQ(test::DemoTableRows(list), static_cast<int>(open.size()));
  for (int64_t type : test::DemoTableColumn(list, "Type")) EXPECT_EQ(type, DemoDocOpenInvoices);
}

TEST(DemoDataset, CustomerListForStaffCarriesTheStaffUserAndHeadOffice) {
  const DemoDataset& data = SmallDemoData();
  std::vector<const DemoCustomer*> rows;
  for (const DemoCustomer& c : data.Customers()) rows.push_back(&c);
  // Every row's UID must carry the 501 passed in here.
  const Bytes list = MakeCustomerListBytes(data, rows, 501);
  TMemTable t;
  t.LoadFromBytes(list);
  ASSERT_EQ(t.RecordCount(), static_cast<int>(rows.size()));
  int withHeadOffice = 0;
  t.First();
  while (t.DoNext()) {
    EXPECT_EQ(t.FieldByName("UID").AsLargeInt(), 501);
    for (const char* f : {"Zkr", "Fir", "Addr", "ICO"}) EXPECT_FALSE(t.FieldByName(f).AsString().empty()) << f;
    // Counts rows whose head-office name CD1_Fir is filled; at least one must be.
    withHeadOffice += !t.FieldByName("CD1_Fir").AsString().empty();
  }
  EXPECT_GT(withHeadOffice, 0);
}

} // namespace
} // namespace tonvel
