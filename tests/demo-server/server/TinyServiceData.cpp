/*
 * Builds the small fixed data set: three named customers plus numbered filler firms, five
 * accounts, two warehouses, three products, three discounts, four documents and two table files.
 * The demo customer carries a discount, a budget, a membership and a benefit, and the branch
 * customer's cd1 is the demo customer's cdo. Three file-local helpers fill the repeated fields, so
 * each entry shows only what sets it apart. Document dates count back from today, so each
 * invoice's due state is the same on every run.
 */
#include "TinyServiceData.h"

#include <cstdio>

namespace tonvel::testing {

namespace {

ServiceCustomer customer(std::int32_t cdo, std::string abbr, std::string name, std::string ico) {
  ServiceCustomer c;
  c.cdo = cdo;
  c.abbr = std::move(abbr);
  c.name = std::move(name);
  c.ico = std::move(ico);
  // The tax number is the ico behind a fixed "SK20" prefix, e.g. 11111111 gives SK2011111111.
  c.dic = "SK20" + c.ico;
  c.billingAddress = {"Hlavná 1", "Banská Bystrica", "97401", "Slovensko"};
  // Every customer ships to its billing address.
  c.shippingAddress = c.billingAddress;
  c.paymentMethod = "Převodem";
  return c;
}

ServiceAccount account(std::string name, std::int32_t loginType, std::int32_t cdo, std::int64_t userId) {
  ServiceAccount a;
  a.username = name;
  // The password equals the user name, so tests log in as demo/demo.
  a.password = name;
  a.loginType = loginType;
  a.cdo = cdo;
  a.userId = userId;
  a.contactName = "Kontakt " + name;
  return a;
}

ServiceDocument document(std::int64_t rid, std::int32_t cdo, std::int32_t type, std::string number, int issuedDaysAgo,
                         int dueDaysAgo, Currency netto, Currency toPay) {
  // today is a day count, so the issue and due dates below lie that many days before the run.
  const double today = DateTime::today().days();
  ServiceDocument d;
  d.rid = rid;
  d.cdo = cdo;
  d.docType = type;
  d.number = std::move(number);
  d.variableSymbol = d.number;
  d.paymentMethod = "Převodem";
  // The status text depends only on whether anything is left to pay.
  d.statusText = toPay > Currency() ? "Neuhrazená" : "Vyřízená";
  d.issued = DateTime::fromDays(today - issuedDaysAgo);
  // Only invoices get a due date, and a negative dueDaysAgo puts it in the future.
  if (type == DocTypeInvoice) d.due = DateTime::fromDays(today - dueDaysAgo);
  d.netto = netto;
  // brutto is netto × 120 / 100, computed in Exact and rounded once: 300.00 gives 360.00.
  d.brutto = (Exact(netto) * Exact(120) / Exact(100)).round();
  d.toPay = toPay;
  // Each document gets one line, priced at the document's netto.
  d.lines.push_back({10, "Farba biela 1 l", Currency::fromInt(2), netto});
  return d;
}

} // namespace

DemoServiceData TinyServiceData() {
  DemoServiceData d;
  ServiceCustomer demo = customer(DemoCdo, "DEMO", "Barvy Demo s.r.o.", "11111111");
  demo.flags = {1 /* promotions allowed */, 3 /* database export */};
  demo.discountPercent = Currency::fromInt(10);
  demo.budgetEnabled = true;
  demo.budgetPercent = Currency::fromInt(5);
  demo.memberships.push_back({3, "KVT", "Klub velkoodběratelů", DateTime::fromDays(40000), DateTime::fromDays(60000)});
  demo.benefits.push_back({7, "BOD", "Věrnostní body", "b.", Currency::fromInt(1), Currency::fromInt(120),
                           Currency::fromInt(500)});
  d.customers.push_back(demo);
  ServiceCustomer blocked = customer(BlockedCdo, "BLOK", "Blokovaná Farba a.s.", "22222222");
  blocked.flags = {0 /* debtor */, 7 /* ordering disabled */};
  d.customers.push_back(blocked);
  ServiceCustomer branch = customer(BranchCdo, "POBO", "Pobočka Demo", "33333333");
  branch.cd1 = DemoCdo;
  d.customers.push_back(branch);
  // Filler customers get cdo 2000 + i and zero-padded numbers: i = 1 gives "Firma 001" with ico
  // "50000001".
  for (int i = 1; i <= FillerCustomers; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Firma %03d", i);
    char ico[16];
    std::snprintf(ico, sizeof ico, "5%07d", i);
    d.customers.push_back(customer(2000 + i, "F" + std::to_string(i), name, ico));
  }

  d.accounts.push_back(account("demo", LoginTypeCustomer, DemoCdo, 0));
  // Budget is enabled on the demo account as well as on its customer.
  d.accounts.back().budgetEnabled = true;
  d.accounts.push_back(account("blokace", LoginTypeCustomer, BlockedCdo, 0));
  d.accounts.push_back(account("pobocka", LoginTypeCustomer, BranchCdo, 0));
  d.accounts.push_back(account("zastupce", LoginTypeSalesRepresentative, 0, RepresentativeId));
  d.accounts.push_back(account("referent", LoginTypeSalesClerk, 0, 502));

  d.warehouses = {{1, "Sklad Senec", "SKL_SBB"}, {2, "Sklad Zvolen", "SKL_ZV"}};
  d.products = {
      {10, "Farba biela 1 l", "FB1", "FB-1", "8580000000010", Currency::parse("12.50"), {Currency::fromInt(40), Currency::fromInt(5)}},
      {20, "Lak lesklý 0,75 l", "LL075", "LL-075", "8580000000020", Currency::parse("9.99"), {Currency::fromInt(0), Currency::fromInt(12)}},
      {30, "Riedidlo 5 l", "RD5", "RD-5", "8580000000030", Currency::parse("21.0001"), {Currency::fromInt(3)}},
  };
  d.discounts = {
      {0, 102, "OBAL", "Obalné", 1, Currency::parse("1.5"), 0},
      {DemoCdo, 1, "ZAKL", "Základní sleva", 1, Currency::fromInt(10), 0},
      {BlockedCdo, 1, "ZAKL", "Základní sleva", 1, Currency::fromInt(3), 0},
  };
  // The open demo invoice was issued 40 days ago and fell due 26 days ago, with 360.00 to pay.
  // Invoice 7003 has nothing to pay and is due in 9 days, and the blocked customer's invoice is
  // unpaid but due in 11 days.
  d.documents = {
      document(OrderRid, DemoCdo, DocTypeOrder, "OBJ2026/000001", 2, 0, Currency::parse("125.00"), Currency()),
      document(OpenInvoiceRid, DemoCdo, DocTypeInvoice, "FV2026/000010", 40, 26, Currency::parse("300.00"),
               Currency::parse("360.00")),
      document(7003, DemoCdo, DocTypeInvoice, "FV2026/000011", 5, -9, Currency::parse("80.00"), Currency()),
      document(OtherCustomersInvoiceRid, BlockedCdo, DocTypeInvoice, "FV2026/000012", 3, -11,
               Currency::parse("50.00"), Currency::parse("60.00")),
  };
  // Table files carry short fixed byte payloads and timestamps given as fractional day counts.
  d.tableFiles = {{2, "Product", {'P', 'R', 'O', 'D', 0, 1, 2}, DateTime::fromDays(46000.5)},
                  {0, "AltUnit", {'A', 'L', 'T'}, DateTime::fromDays(46000.25)}};
  d.dataLifeMinutes = 45;
  return d;
}

} // namespace tonvel::testing
