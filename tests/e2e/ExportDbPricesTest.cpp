// The prices of the unattended database export: for the customer `demo`
// the expected Cena1, Cena2 and Cena of every product that one pricing rule
// decides are worked out here by hand from the generated tables the server
// serves, and compared with what the client wrote.
#include "ExportDbSupport.h"

#include <algorithm>

namespace tonvel::test {
namespace {

struct Expected {
  Currency cena1, cena2, cena;
};

struct Rule {
  const char* name;
  // The expected prices when the rule decides the product's prices.
  std::function<std::optional<Expected>(const Product&)> expect;
  int checked = 0;
};

TEST_F(ExportDbTest, ExportedPricesFollowEachPricingRule) {
  ExportFile csv;
  std::map<std::string, const Product*> shown;
  ASSERT_NO_FATAL_FAILURE(exportDemo(csv, shown));

  // `demo` buys wholesale with actions allowed, is a member of every action
  // network, has no head office, no trade markup and nothing in the cart
  // (so quantity and order-value conditions count as met and no
  // broken-package surcharge arises).
  const int32_t cdo = demoData().FindAccount("demo")->CDo;
  const DemoCustomer& customer = *demoData().FindCustomer(cdo);
  ASSERT_EQ(customer.CD1, 0);
  ASSERT_EQ(customer.PriceCalcType, 1);
  ASSERT_FALSE(customer.HasFlag(DemoFlag::ObchodniPrirazka));
  ASSERT_FALSE(customer.HasFlag(DemoFlag::CenyIndividual));
  ASSERT_TRUE(customer.HasFlag(DemoFlag::PovolitAkce));
  ASSERT_EQ(customer.Memberships.size(), 3u);
  const std::vector<DemoDiscount> discounts = demoData().DiscountsFor(cdo);
  const std::map<int32_t, std::vector<SaleItem>> items = saleItems();
  const double today = DateTime::today().days();

  auto itemsOf = [&](const Product& p) {
    const auto it = items.find(p.Cis);
    return it == items.end() ? std::vector<SaleItem>{} : it->second;
  };
  // An individual price of the discount table.
  auto tablePrice = [&](const Product& p) -> std::optional<Currency> {
    for (const DemoDiscount& d : discounts)
      if (d.CDo == cdo && d.Type == 10 && d.Index == p.Cis && d.Rabat > Currency()) return d.Rabat;
    return std::nullopt;
  };
  // Individual price actions of the customer, running today.
  auto ownItems = [&](const Product& p) {
    std::vector<SaleItem> own;
    for (const SaleItem& i : itemsOf(p))
      if (i.Type == 200 && i.CDo == cdo && !i.IsSleva && i.DatumDo >= today && i.Price >= Currency()) own.push_back(i);
    return own;
  };
  // The customer's discount: the lowest price any of its rows gives, each
  // from the list price of its group, and the group of the winner. Nothing
  // when two rows share a key (the generator may pick a maker twice): which
  // one a key lookup meets is not this test's business.
  auto customerPrice = [&](const Product& p, int32_t* group) -> std::optional<Currency> {
    Currency best = p.V1;
    if (group) *group = 0;
    std::set<std::pair<int32_t, int32_t>> keys;
    for (const DemoDiscount& d : discounts) {
      if (d.CDo != cdo) continue;
      const bool applies = (d.Type == 4 && d.Index == 0) || (d.Type == 1 && d.Index == p.Cis) ||
                           (d.Type == 2 && p.Kod > 0 && d.Index == p.Kod) ||
                           (d.Type == 3 && p.CDo > 0 && d.Index == p.CDo);
      if (!applies) continue;
      if (!keys.emplace(d.Type, d.Index).second) return std::nullopt;
      const Currency base = d.Deal == 201 ? p.V1 : d.Deal == 212 ? p.V12 : Currency();
      if (base <= Currency() || d.Rabat.isZero()) continue;
      const Currency price = discounted(base, d.Rabat);
      if (price > Currency() && (best.isZero() || price < best)) {
        best = price;
        if (group) *group = d.Deal;
      }
    }
    return best;
  };
  // Actions the catalogue ignores: ended, pre-orders, another warehouse's,
  // individual kinds (those come before the discounts).
  auto ignored = [&](const SaleItem& i) {
    const bool knownType = i.Type == 1 || i.Type == 2 || i.Type == 3 || i.Type == 4 || i.Type == 5 || i.Type == 30;
    return i.DatumDo < today || !knownType || i.CSkl < 0 || (i.CSkl > 0 && i.CSkl != OwnStock);
  };
  auto liveItems = [&](const Product& p) {
    std::vector<SaleItem> live;
    for (const SaleItem& i : itemsOf(p))
      if (!ignored(i)) live.push_back(i);
    return live;
  };
  // A listed product without individual prices, fixed fee or action list price.
  auto plainPricing = [&](const Product& p) {
    return p.V1 > Currency() && p.SPD.isZero() && p.V3.isZero() && !tablePrice(p) && ownItems(p).empty();
  };
  // Price and discount actions offered against the customer's price: price
  // items at their price, discount items of the customer's discount group
  // as that percentage off the customer's price; the lowest wins.
  auto withActions = [&](const Product& p, const std::vector<SaleItem>& live,
                         bool* discountItemMatched) -> std::optional<Expected> {
    int32_t group = 0;
    const std::optional<Currency> d = customerPrice(p, &group);
    if (!d) return std::nullopt;
    Currency cena = *d;
    for (const SaleItem& i : live) {
      Currency a = i.Price;
      if (i.IsSleva) {
        if (i.SlevaCDS != group) continue;
        if (discountItemMatched) *discountItemMatched = true;
        a = discounted(*d, i.Price);
      }
      if (a > Currency() && a < cena) cena = a;
    }
    return Expected{p.V1, *d, cena};
  };

  std::vector<Rule> rules = {
      {"customer discount only",
       [&](const Product& p) -> std::optional<Expected> {
         if (!plainPricing(p) || !liveItems(p).empty()) return std::nullopt;
         return withActions(p, {}, nullptr);
       }},
      {"price actions",
       [&](const Product& p) -> std::optional<Expected> {
         const std::vector<SaleItem> live = liveItems(p);
         if (!plainPricing(p) || live.empty()) return std::nullopt;
         return withActions(p, live, nullptr);
       }},
      {"sale-out of the own warehouse",
       [&](const Product& p) -> std::optional<Expected> {
         const std::vector<SaleItem> live = liveItems(p);
         const bool own = std::any_of(live.begin(), live.end(), [](const SaleItem& i) {
           return i.Type == 30 && i.CSkl == OwnStock && !i.IsSleva;
         });
         if (!plainPricing(p) || !own) return std::nullopt;
         return withActions(p, live, nullptr);
       }},
      {"sale-out of another warehouse is skipped",
       [&](const Product& p) -> std::optional<Expected> {
         if (!plainPricing(p)) return std::nullopt;
         std::optional<SaleItem> other;
         for (const SaleItem& i : itemsOf(p))
           if (i.Type == 30 && i.CSkl > 0 && i.CSkl != OwnStock && i.DatumDo >= today && !i.IsSleva) other = i;
         if (!other) return std::nullopt;
         std::optional<Expected> e = withActions(p, liveItems(p), nullptr);
         // Only where taking it would show.
         if (!e || other->Price <= Currency() || other->Price >= e->cena) return std::nullopt;
         return e;
       }},
      {"discount actions on the customer's price",
       [&](const Product& p) -> std::optional<Expected> {
         if (!plainPricing(p)) return std::nullopt;
         bool matched = false;
         std::optional<Expected> e = withActions(p, liveItems(p), &matched);
         return matched ? e : std::nullopt;
       }},
      {"individual price from the discount table",
       [&](const Product& p) -> std::optional<Expected> {
         const std::optional<Currency> price = tablePrice(p);
         if (!price) return std::nullopt;
         // Final: no discount, action or fixed fee on top, not even on the base price.
         return Expected{p.V1, *price, *price};
       }},
      {"individual price action",
       [&](const Product& p) -> std::optional<Expected> {
         if (tablePrice(p) || p.V1 <= Currency()) return std::nullopt;
         const std::vector<SaleItem> own = ownItems(p);
         if (own.empty()) return std::nullopt;
         Currency lowest = p.V1;
         for (const SaleItem& i : own)
           if (i.Price > Currency() && i.Price < lowest) lowest = i.Price;
         if (lowest == p.V1) return std::nullopt;
         return Expected{p.V1, lowest, lowest};
       }},
      {"fixed fee per piece",
       [&](const Product& p) -> std::optional<Expected> {
         if (p.V1 <= Currency() || p.SPD <= Currency() || !p.V3.isZero() || tablePrice(p) || !itemsOf(p).empty())
           return std::nullopt;
         const std::optional<Currency> d = customerPrice(p, nullptr);
         if (!d) return std::nullopt;
         return Expected{p.V1 + p.SPD, *d + p.SPD, *d + p.SPD};
       }},
      {"action list price",
       [&](const Product& p) -> std::optional<Expected> {
         if (p.V1 <= Currency() || !p.SPD.isZero() || p.V3 <= Currency() || tablePrice(p) || !itemsOf(p).empty())
           return std::nullopt;
         const std::optional<Currency> d = customerPrice(p, nullptr);
         if (!d) return std::nullopt;
         return Expected{p.V1, *d, std::min(*d, p.V3)};
       }},
  };

  int discountBeatsGeneral = 0;
  for (const auto& row : csv.rows) {
    const Product& p = *shown.at(row.at("Zkr2"));
    EXPECT_EQ(Currency::parse(row.at("Disp")), Currency::fromInt(p.Stock)) << "own warehouse's stock: " << p.Zkr2;
    for (Rule& rule : rules) {
      const std::optional<Expected> e = rule.expect(p);
      if (!e) continue;
      ++rule.checked;
      EXPECT_EQ(Currency::parse(row.at("Cena1")), e->cena1) << rule.name << ": " << p.Zkr2;
      EXPECT_EQ(Currency::parse(row.at("Cena2")), e->cena2) << rule.name << ": " << p.Zkr2;
      EXPECT_EQ(Currency::parse(row.at("Cena")), e->cena) << rule.name << ": " << p.Zkr2;
      if (e->cena2 < discounted(p.V1, Currency::fromInt(5))) ++discountBeatsGeneral;
    }
  }
  for (const Rule& rule : rules) EXPECT_GT(rule.checked, 0) << "no product shows the rule: " << rule.name;
  EXPECT_GT(discountBeatsGeneral, 0) << "somewhere a product, code or maker discount beats the general 5 %";
}

} // namespace
} // namespace tonvel::test
