/*
 * Checks a generated demo dataset by reading each table back from its bytes and counting, for each
 * named rule, the rows that exercise it, while collecting up to 50 fault texts. Every count lives
 * in one map n reached through rule(). That call creates an entry at zero on first mention, so
 * each section first names the rules it expects; a rule no row hits then still appears with count
 * 0 and is reported by Missing. Sections run in a fixed order because later ones read sets filled
 * by earlier ones: products, makers, customers and the RIDs of type-60 actions feed the checks of
 * sale items, discounts, action sets and goods-free actions. expectedBits gathers, across the
 * action sections, the flag bits each product should carry today, and the final pass compares them
 * with the product table's Flagy.
 */
#include "demo-server/data/DemoCoverage.h"

#include <cmath>
#include <map>
#include <set>

#include "common/TextCase.h"
#include "demo-server/data/DemoEan.h"
#include "store/TMemTable.h"

namespace tonvel {

namespace {

// A private copy of one table, read back from its storage bytes.
class Scan {
public:
  // Each Scan loads its own TMemTable, so two scans of the same table have independent cursors. A
  // table whose bytes cannot be read makes the whole check throw.
  Scan(const DemoDataset& data, std::string_view name) { table_.LoadFromBytes(data.TableBytes(name)); }
  // Calls f for every row.
  template <typename F>
  void Each(F f) {
    // Moves to the start, then calls f each time DoNext reports a row; f reads the current row
    // through field references taken with operator[] before the loop.
    table_.First();
    while (table_.DoNext()) f();
  }
  // The reference points into this Scan's table and stays valid only while the Scan lives; callers
  // take their fields once, ahead of Each.
  TField& operator[](std::string_view field) { return table_.FieldByName(field); }

private:
  TMemTable table_;
};

// Whole-day number of a date field; flooring makes any time on a given date compare equal to that
// day, so an action ending today still counts as valid.
double Day(const TField& f) { return std::floor(f.AsDateTime().days()); }

} // namespace

// Rules whose count is zero or below, in Rules order, which is the sorted order of rule names.
std::vector<std::string> DemoCoverage::Missing() const {
  std::vector<std::string> r;
  for (const auto& [rule, count] : Rules)
    if (count <= 0) r.push_back(rule);
  return r;
}

// Exact-name linear search; -1 separates a rule never registered from one registered with count 0.
int64_t DemoCoverage::Count(const std::string& rule) const {
  for (const auto& [name, count] : Rules)
    if (name == rule) return count;
  return -1;
}

DemoCoverage CheckDemoCoverage(const DemoDataset& data) {
  DemoCoverage cov;
  std::map<std::string, int64_t> n;
  // n[name] inserts 0 on first use, so a bare rule(x) registers x as expected without counting a
  // row, while ++rule(x) counts one.
  auto rule = [&](const std::string& name) -> int64_t& { return n[name]; };
  // Only the first 50 faults are kept and later ones are dropped, so a passing check needs Faults
  // to be empty, not merely short.
  auto fault = [&](const std::string& text) {
    if (cov.Faults.size() < 50) cov.Faults.push_back(text);
  };
  // Today as a whole day number; every date field is compared with it through Day().
  const double today = std::floor(data.Today().days());

  // Products.
  struct ProductFacts {
    int32_t Kod, Maker, Skupina;
    bool Spd;
  };
  // Keyed by Cis; if a Cis repeats, the last row's facts are kept.
  std::map<int32_t, ProductFacts> products;
  std::set<int32_t> groupsUsed;
  {
    Scan p(data, "Product");
    TField &cis = p["Cis"], &kod = p["Kod"], &cdo = p["CDo"], &znacka = p["Znacka"], &skupina = p["Skupina"],
           &flagy = p["Flagy"], &v1 = p["CenaV1"], &v3 = p["CenaV3"], &v13 = p["CenaV13"], &spd = p["CenaSPD"],
           &stock = p["SKL_SBB"], &vyprStock = p["VyprSKL_SBB"], &vypr = p["FlagVypr"], &newP = p["FlagNewP"],
           &fzor = p["FlagFZor"], &fden = p["FlagFDen"], &telo = p["FlagTelO"], &baleni = p["Baleni"];
    p.Each([&] {
      // Spd records a positive fixed fee (CenaSPD); the sale-item section uses it to classify
      // plain price actions on such products.
      products[cis.AsInteger()] = {kod.AsInteger(), cdo.AsInteger(), skupina.AsInteger(), spd.AsCurrency() > Currency()};
      groupsUsed.insert(skupina.AsInteger());
      if (baleni.AsInteger() < 1) fault("product " + cis.AsString() + " has a package size below 1");
      ++rule("brand " + std::to_string(znacka.AsInteger()));
      if (v1.AsCurrency().isZero()) ++rule("product without a list price");
      if (v3.AsCurrency() > Currency()) ++rule("action wholesale list price (group 203)");
      if (v13.AsCurrency() > Currency()) ++rule("retail action price");
      if (spd.AsCurrency() > Currency()) ++rule("fixed fee per piece (CenaSPD)");
      const int32_t s = stock.AsInteger();
      // Each product counts toward exactly one of the three stock rules.
      ++rule(s == 0 ? "zero stock" : s < 0 ? "negative stock" : "stock on hand");
      if (vypr.AsBoolean()) ++rule("sale-out product");
      if (vyprStock.AsBoolean()) ++rule("warehouse sale-out flag");
      if (newP.AsBoolean()) ++rule("new product");
      if (fzor.AsBoolean()) ++rule("retail network action flag");
      if (fden.AsBoolean()) ++rule("company day flag");
      if (telo.AsBoolean()) ++rule("plaster action flag");
      const int32_t f = flagy.AsInteger();
      // Only these ten bits of Flagy are tested; each set bit counts toward its own rule.
      for (int bit : {0, 1, 3, 5, 10, 11, 12, 20, 21, 22})
        if (f & (1 << bit)) ++rule("product flag bit " + std::to_string(bit));
    });
  }
  // Registers brands 1 to 15 and the ten flag bits so they are reported even when no product hits
  // them. The generator writes Znacka as maker index % 15 + 1, which yields exactly this range.
  for (int brand = 1; brand <= 15; ++brand) rule("brand " + std::to_string(brand));
  for (int bit : {0, 1, 3, 5, 10, 11, 12, 20, 21, 22}) rule("product flag bit " + std::to_string(bit));
  // True when the product table holds this Cis; every later section uses it to report rows that
  // point at unknown products.
  auto known = [&](int32_t cis) { return products.count(cis) > 0; };

  // Group tags of the assortment filter.
  {
    Scan t(data, "ProdText");
    TField &cis = t["Cis"], &typ = t["Typ"], &text = t["Text"];
    static constexpr std::string_view tags[] = {"[FAR]", "[LAZ]", "[LAK]", "[RIE]", "[SPR]",
                                                "[LEP]", "[TON]", "[DRO]", "[DOP]"};
    for (std::string_view tag : tags) rule("group tag " + std::string(tag));
    t.Each([&] {
      // Only Typ 14 texts count, and only for groups that some product belongs to; the generator
      // writes its group texts with Typ 14.
      if (typ.AsInteger() != 14 || !groupsUsed.count(cis.AsInteger())) return;
      // Upper-casing first lets a tag match in any letter case; one text can count toward several
      // tags.
      const std::string folded = UpperText(text.AsString());
      for (std::string_view tag : tags)
        if (folded.find(tag) != std::string::npos) ++rule("group tag " + std::string(tag));
    });
  }

  // Makers.
  std::set<int32_t> makers;
  {
    Scan s(data, "Supplier");
    TField &cdo = s["CDo"], &body = s["Body"];
    s.Each([&] {
      makers.insert(cdo.AsInteger());
      if (body.AsInteger() > 0) ++rule("maker with loyalty points");
    });
    // Runs only after every supplier row has been read, so makers already holds every CDo value.
    for (const auto& [cis, p] : products)
      if (!makers.count(p.Maker)) fault("product " + std::to_string(cis) + " has an unknown maker");
  }

  // Bar codes and units.
  {
    Scan b(data, "Barcode");
    TField &cis = b["Cis"], &unit = b["UnitID"], &ean = b["EAN"];
    std::set<std::string> seen;
    std::set<int32_t> withBase;
    b.Each([&] {
      const std::string code = ean.AsString();
      // A code that fails validation is still checked for duplicates and for its product below.
      if (!Internal::IsValidEan13(code)) fault("bar code " + code + " is not a valid EAN-13");
      else ++rule("valid EAN-13 bar code");
      // insert returns false in .second when the code was already in the set, which marks the
      // second and every later occurrence.
      if (!seen.insert(code).second) fault("bar code " + code + " occurs twice");
      if (!known(cis.AsInteger())) fault("bar code " + code + " of an unknown product");
      // UnitID 0 marks the base-unit bar code; any other unit counts as a package bar code.
      if (unit.AsInteger() == 0) withBase.insert(cis.AsInteger());
      else ++rule("bar code of a package");
    });
    // Every product needs at least one base-unit bar code; package bar codes alone do not meet
    // this.
    for (const auto& [c, p] : products)
      if (!withBase.count(c)) fault("product " + std::to_string(c) + " has no base-unit bar code");
    Scan a(data, "AltUnit");
    TField &aCis = a["Cis"], &aUnit = a["UnitID"];
    a.Each([&] {
      if (!known(aCis.AsInteger())) fault("alternative unit of an unknown product");
      // Counts per unit id as found in the rows, so a unit id not registered below creates a rule
      // of its own.
      ++rule("alternative unit " + std::to_string(aUnit.AsInteger()));
    });
    // Only units 2 and 3 are required; a unit-1 rule appears only when rows carry that unit.
    rule("alternative unit 2");
    rule("alternative unit 3");
  }

  // Customers (for the individual prices and head-office rows).
  std::set<int32_t> customers, headOffices;
  for (const DemoCustomer& c : data.Customers()) {
    customers.insert(c.CDo);
    // CD1 goes into headOffices even when no customer has that CDo; the rule counts only the
    // branches whose head office is present.
    if (c.CD1 > 0) {
      headOffices.insert(c.CD1);
      if (data.FindCustomer(c.CD1)) ++rule("customer with a head office (CD1)");
    }
  }

  // The flag bits each product should carry, from the actions running today.
  std::map<int32_t, int32_t> expectedBits;

  // Price actions.
  std::set<int64_t> preOrderActions;
  {
    Scan h(data, "ProdSale");
    TField &rid = h["RID"], &typ = h["TypAkce"];
    h.Each([&] {
      // Headers of type 60 are collected by RID so that pre-order action sets and goods-free
      // actions can be checked against them.
      if (typ.AsInteger() == 60) preOrderActions.insert(rid.AsLargeInt());
    });
    Scan s(data, "ProdSaleItem");
    TField &cis = s["Cis"], &cdo = s["CDo"], &cskl = s["CSkl"], &qty = s["Qty"], &typ2 = s["TypAkce"],
           &slevaCds = s["SlevaCDS"], &minValue = s["MinValue"], &isSleva = s["IsSleva"], &isFinal = s["IsFinal"],
           &od = s["DatumOd"], &dod = s["DatumDo"], &price = s["Price"];
    // Registers the ten action types the data must show; a type not in this list still gets a rule
    // when an item carries it.
    for (int t : {1, 2, 3, 4, 5, 30, 60, 200, 300, 301}) rule("action type " + std::to_string(t));
    s.Each([&] {
      if (!known(cis.AsInteger())) fault("sale item of unknown product " + cis.AsString());
      if (price.AsCurrency() < Currency()) fault("sale item with a negative price");
      // An item whose end day lies before today counts only as expired and adds nothing to other
      // rules or to expectedBits; one that ends today is still valid.
      const bool valid = Day(dod) >= today;
      if (!valid) {
        ++rule("expired action");
        return;
      }
      if (Day(od) > today) ++rule("action starting later");
      else ++rule("action running today");
      // Only general items (CDo 0) of a type other than 60 that have already started imply bit 0.
      // This mirrors the generator's From <= 0 && To >= 0 test.
      if (Day(od) <= today && cdo.AsInteger() == 0 && typ2.AsInteger() != 60) expectedBits[cis.AsInteger()] |= 1 << 0;
      const int t = typ2.AsInteger();
      // Types 200, 300 and 301 are customer-specific, so the CDo of such an item must be in the
      // customer list.
      const bool individual = t == 200 || t == 300 || t == 301;
      if (individual && !customers.count(cdo.AsInteger())) fault("individual price for an unknown customer");
      ++rule("action type " + std::to_string(t));
      if (individual && headOffices.count(cdo.AsInteger())) ++rule("individual action price of a head office");
      // The three condition rules exclude each other: an item with Qty above 1 and a positive
      // MinValue counts only toward the combined rule.
      if (qty.AsInteger() > 1 && minValue.AsCurrency() > Currency()) ++rule("quantity and order-value condition");
      else if (qty.AsInteger() > 1) ++rule("quantity condition");
      else if (minValue.AsCurrency() > Currency()) ++rule("order-value condition");
      // Discount items are split by SlevaCDS. Only items that are neither discounts nor individual
      // prices count toward the fixed-fee rule, and only when their product has a fee.
      if (isSleva.AsBoolean()) ++rule(slevaCds.AsInteger() > 0 ? "discount action on a customer discount group (SlevaCDS)"
                                                                 : "discount action without customer discount");
      else if (products.count(cis.AsInteger()) && products[cis.AsInteger()].Spd && !individual)
        ++rule("price action on a product with a fixed fee");
      if (isFinal.AsBoolean()) ++rule("final action item");
      // A type-30 item on StockID counts as a sale-out of the current warehouse. Any positive CSkl
      // other than StockID counts as another warehouse, whatever the type.
      if (t == 30 && cskl.AsInteger() == DemoDataset::StockID) ++rule("sale-out of the current warehouse");
      if (cskl.AsInteger() > 0 && cskl.AsInteger() != DemoDataset::StockID) ++rule("action of another warehouse");
    });
    for (const char* r : {"expired action", "action starting later", "quantity condition", "order-value condition",
                          "quantity and order-value condition", "discount action without customer discount",
                          "discount action on a customer discount group (SlevaCDS)",
                          "price action on a product with a fixed fee", "sale-out of the current warehouse",
                          "action of another warehouse", "individual action price of a head office"})
      rule(r);
  }

  // Customer discounts.
  {
    for (int t : {1, 2, 3, 4, 10}) rule("discount type " + std::to_string(t));
    std::map<int32_t, std::vector<const DemoDiscount*>> byCustomer;
    for (const DemoDiscount& d : data.Discounts()) {
      // A row with CDo 0 is expected only as type 102. It is neither grouped per customer nor
      // checked for a target.
      if (d.CDo == 0) {
        if (d.Type == 102) ++rule("packaging surcharge level");
        else fault("discount row without a customer");
        continue;
      }
      if (!customers.count(d.CDo)) fault("discount of unknown customer " + std::to_string(d.CDo));
      // Holds a pointer into data.Discounts(), which outlives this block.
      byCustomer[d.CDo].push_back(&d);
      bool matches = false;
      // Decides whether Index names an existing target. Type 4 needs Index 0, types 1 and 10 need
      // a known product Cis, type 2 needs some product's Kod and type 3 a maker CDo. Any other
      // type never matches and is reported.
      switch (d.Type) {
        case 4: matches = d.Index == 0; break;
        case 1:
        case 10: matches = known(d.Index); break;
        case 2:
          // Scans all products for each type-2 row, looking for a product with this Kod.
          for (const auto& [c, p] : products) matches = matches || p.Kod == d.Index;
          break;
        case 3: matches = makers.count(d.Index) > 0; break;
      }
      if (!matches) fault("discount row type " + std::to_string(d.Type) + " points at nothing");
      ++rule("discount type " + std::to_string(d.Type));
      // Type-10 rows carry a price rather than a rate, so they are kept out of the markup and
      // retail-group rules.
      if (d.Type != 10 && d.Rabat < Currency()) ++rule("negative discount (markup)");
      if (d.Type != 10 && d.Deal == 212) ++rule("discount on the retail price group");
      if (headOffices.count(d.CDo)) ++rule(d.Type == 10 ? "individual price of a head office" : "discount of a head office");
    }
    // Discounts do not accumulate: a customer whose general discount meets
    // a product, code or maker discount shows the lowest price wins.
    for (const auto& [cdo, rows] : byCustomer) {
      bool general = false;
      int specific = 0;
      for (const DemoDiscount* d : rows) {
        general = general || d->Type == 4;
        // The bool adds as 0 or 1; only positive product, code or maker rates count as competing
        // with the general one.
        specific += (d->Type == 1 || d->Type == 2 || d->Type == 3) && d->Rabat > Currency();
      }
      // Adds the number of competing rows, not of customers: a customer with a general rate and
      // three positive specific rates adds 3.
      if (general && specific > 0) rule("competing discounts of one customer") += specific;
    }
    for (const char* r : {"packaging surcharge level", "negative discount (markup)", "discount on the retail price group",
                          "individual price of a head office", "discount of a head office",
                          "competing discounts of one customer"})
      rule(r);
    // With a single level the surcharge never steps, so the count is forced to 0 and the rule
    // reported missing; at least two type-102 rows are needed.
    if (n["packaging surcharge level"] < 2) n["packaging surcharge level"] = 0;  // one level shows no step
  }

  // Customers, accounts and documents.
  {
    // Indexed by the numeric value of DemoFlag, so the names must follow the enum's value order
    // and every flag value must be below 10.
    static const char* flagNames[] = {"Dluznik",          "PovolitAkce",      "ZdrazitBaleni", "ExportDatabase",
                                      "JenUcelenaBaleni", "ObchodniPrirazka", "CenyIndividual", "OrderDisabled",
                                      "PromoDisabled",    "PodMinCenu"};
    for (const char* f : flagNames) rule(std::string("customer flag ") + f);
    // Networks 1, 3, 5 and -1 are required; a membership counts only while its ValidTo is today or
    // later.
    for (int m : {1, 3, 5, -1}) rule("membership " + std::to_string(m));
    for (const DemoCustomer& c : data.Customers()) {
      for (DemoFlag f : c.Flags) ++rule(std::string("customer flag ") + flagNames[static_cast<int>(f)]);
      if (c.HasFlag(DemoFlag::ObchodniPrirazka) && c.Surcharge > Currency()) ++rule("trade markup");
      if (c.PriceCalcType == 2) ++rule("retail customer");
      if (c.BudgetEnabled && c.BudgetPercent > Currency()) ++rule("sale budget");
      for (const DemoMembership& m : c.Memberships)
        if (std::floor(m.ValidTo.days()) >= today) ++rule("membership " + std::to_string(m.NetworkID));
    }
    for (int t : {1, 2, 3}) rule("login type " + std::to_string(t));
    for (const DemoAccount& a : data.Accounts()) {
      ++rule("login type " + std::to_string(static_cast<int>(a.LoginType)));
      if (a.CDo > 0 && !data.FindCustomer(a.CDo)) fault("account " + a.Username + " of an unknown customer");
    }
    for (const char* r : {"trade markup", "retail customer", "sale budget", "order", "paid invoice", "open invoice",
                          "overdue invoice"})
      rule(r);
    for (const DemoDocument& d : data.Documents()) {
      // Every document counts as exactly one of order, paid, open or overdue; overdue is decided
      // by DaysOverdue against the dataset's today.
      if (d.DocType == DemoDocOrder) ++rule("order");
      else if (!d.IsOpen()) ++rule("paid invoice");
      else ++rule(d.DaysOverdue(data.Today()) > 0 ? "overdue invoice" : "open invoice");
    }
  }

  // Action sets.
  {
    std::map<int64_t, int> variants, items;
    std::map<int64_t, std::vector<int32_t>> members;
    Scan v(data, "ActionSetSale");
    TField &vRid = v["RID"], &vQty = v["Qty"];
    v.Each([&] {
      // Counts variants and items per set RID, so each set can be required to have at least one of
      // each.
      ++variants[vRid.AsLargeInt()];
      if (vQty.AsCurrency() <= Currency()) fault("action set variant without an amount");
    });
    Scan it(data, "ActionSetItem");
    TField &iRid = it["RID"], &iCis = it["Cis"];
    it.Each([&] {
      ++items[iRid.AsLargeInt()];
      members[iRid.AsLargeInt()].push_back(iCis.AsInteger());
      if (!known(iCis.AsInteger())) fault("action set item of unknown product " + iCis.AsString());
    });
    Scan s(data, "ActionSet");
    TField &rid = s["RID"], &actionRid = s["ActionRID"], &forPre = s["ForPreOrder"], &super = s["IsSuperSale"],
           &from = s["DateFrom"], &to = s["DateTo"], &flags = s["Flags"], &saleBy = s["SaleBy"], &unit = s["UnitID"];
    for (const char* r : {"action set", "action set for retail network members", "action set needing every product",
                          "action set by value", "pre-order action set", "super-sale action set", "expired action set",
                          "action set starting later", "action set in packages", "action set in pallets",
                          "action set in multiples (SaleBy)", "action set with several variants"})
      rule(r);
    s.Each([&] {
      const int64_t r = rid.AsLargeInt();
      if (saleBy.AsInteger() < 1) fault("action set with SaleBy below 1");
      // operator[] inserts 0 for a RID with no rows, so the test also covers missing keys. Such a
      // set is reported and skips every rule and expectedBits.
      if (!variants[r] || !items[r]) {
        fault("action set " + std::to_string(r) + " without variants or items");
        return;
      }
      const int32_t f = flags.AsInteger();
      // Expired, not-yet-started and super-sale sets return here before their members get expected
      // bits, in line with the generator, which sets no bits for them.
      if (Day(to) < today) { ++rule("expired action set"); return; }
      if (Day(from) > today) { ++rule("action set starting later"); return; }
      if (super.AsBoolean()) { ++rule("super-sale action set"); return; }
      // Pre-order sets imply bits 10 and 12. Otherwise Flags bit 0 implies bit 10, or failing that
      // Flags bit 1 implies bit 11. A set with neither bit implies none.
      const int32_t bits = forPre.AsBoolean() ? (1 << 10 | 1 << 12) : (f & 1) ? 1 << 10 : (f & 2) ? 1 << 11 : 0;
      for (int32_t c : members[r]) expectedBits[c] |= bits;
      // A pre-order set counts only toward the pre-order rule, never toward the flag, unit or
      // variant rules below.
      if (forPre.AsBoolean()) {
        if (preOrderActions.count(actionRid.AsLargeInt())) ++rule("pre-order action set");
        else fault("pre-order action set of an unknown pre-order action");
        return;
      }
      if (f & (1 << 0)) ++rule("action set");
      if (f & (1 << 1)) ++rule("action set for retail network members");
      if (f & (1 << 20)) ++rule("action set needing every product");
      if (f & (1 << 21)) ++rule("action set by value");
      if (unit.AsInteger() == 2) ++rule("action set in packages");
      if (unit.AsInteger() == 3) ++rule("action set in pallets");
      if (saleBy.AsInteger() > 1) ++rule("action set in multiples (SaleBy)");
      if (variants[r] > 1) ++rule("action set with several variants");
    });
  }

  // Goods-free actions.
  {
    std::map<int64_t, int> gifts, items;
    std::map<int64_t, std::vector<int32_t>> members;
    Scan g(data, "GoodsFreeGift");
    TField &gRid = g["RID"], &gCis = g["Cis"], &gQty = g["Qty"];
    g.Each([&] {
      ++gifts[gRid.AsLargeInt()];
      if (!known(gCis.AsInteger())) fault("gift of unknown product " + gCis.AsString());
      if (gQty.AsInteger() < 1) fault("gift without a quantity");
    });
    Scan it(data, "GoodsFreeItem");
    TField &iRid = it["RID"], &iCis = it["Cis"];
    it.Each([&] {
      ++items[iRid.AsLargeInt()];
      members[iRid.AsLargeInt()].push_back(iCis.AsInteger());
      if (!known(iCis.AsInteger())) fault("goods-free item of unknown product " + iCis.AsString());
    });
    Scan a(data, "GoodsFree");
    TField &rid = a["RID"], &actionRid = a["ActionRID"], &forPre = a["ForPreOrder"], &from = a["DateFrom"],
           &to = a["DateTo"], &flags = a["Flags"], &saleBy = a["SaleBy"], &unit = a["UnitID"], &qty = a["Qty"];
    for (const char* r : {"goods-free action", "goods-free action on the order value",
                          "goods-free action for retail network members", "goods-free action needing every product",
                          "goods-free action with one hit at most", "goods-free action by value",
                          "pre-order goods-free action", "expired goods-free action",
                          "goods-free action starting later", "goods-free action in packages"})
      rule(r);
    a.Each([&] {
      const int64_t r = rid.AsLargeInt();
      // SaleBy and Qty are checked before the gift test, so an action with neither gifts nor
      // amounts gives two faults.
      if (saleBy.AsInteger() < 1 || qty.AsCurrency() <= Currency()) fault("goods-free action without SaleBy or amount");
      // Gifts are required but items are not; an action without items counts as an order-value
      // action below.
      if (!gifts[r]) {
        fault("goods-free action " + std::to_string(r) + " without gifts");
        return;
      }
      const int32_t f = flags.AsInteger();
      if (Day(to) < today) { ++rule("expired goods-free action"); return; }
      if (Day(from) > today) { ++rule("goods-free action starting later"); return; }
      // Same mapping as for action sets, moved to bits 20, 21 and 22.
      const int32_t bits = forPre.AsBoolean() ? (1 << 20 | 1 << 22) : (f & 1) ? 1 << 20 : (f & 2) ? 1 << 21 : 0;
      for (int32_t c : members[r]) expectedBits[c] |= bits;
      if (forPre.AsBoolean()) {
        if (preOrderActions.count(actionRid.AsLargeInt())) ++rule("pre-order goods-free action");
        else fault("pre-order goods-free action of an unknown pre-order action");
        return;
      }
      // An action without items counts toward the order-value rule even when Flags bit 0 is set;
      // only one of the two rules counts.
      if (!items[r]) ++rule("goods-free action on the order value");
      else if (f & (1 << 0)) ++rule("goods-free action");
      if (f & (1 << 1)) ++rule("goods-free action for retail network members");
      if (f & (1 << 20)) ++rule("goods-free action needing every product");
      if (f & (1 << 21)) ++rule("goods-free action with one hit at most");
      if (f & (1 << 22)) ++rule("goods-free action by value");
      if (unit.AsInteger() == 2) ++rule("goods-free action in packages");
    });
  }

  // The filters and action marks of the client read the product flags
  // only: they must agree with the actions running today.
  {
    // Only these seven bits are compared; other Flagy bits such as 1, 3 and 5 are left out.
    constexpr int32_t actionBits = 1 << 0 | 1 << 10 | 1 << 11 | 1 << 12 | 1 << 20 | 1 << 21 | 1 << 22;
    Scan p(data, "Product");
    TField &cis = p["Cis"], &flagy = p["Flagy"];
    p.Each([&] {
      const auto it = expectedBits.find(cis.AsInteger());
      const int32_t expected = it == expectedBits.end() ? 0 : it->second;
      const int32_t actual = flagy.AsInteger() & actionBits;
      // Both values are printed in decimal: a product with bits 0 and 10 set shows 1025.
      if (actual != expected)
        fault("product " + cis.AsString() + " has action flags " + std::to_string(actual) + ", its actions give " +
              std::to_string(expected));
    });
  }

  // Map iteration fills Rules in sorted order of rule text.
  for (const auto& [name, count] : n) cov.Rules.emplace_back(name, count);
  return cov;
}

} // namespace tonvel
