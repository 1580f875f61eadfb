/*
 * Builds a demo dataset deterministically from one seed. Products are first drawn into the
 * in-memory list products_. Price actions, action sets and goods-free actions then write their
 * tables while setting flags, retail action prices and marks on those products, and only then is
 * the product table written, so the order in Run matters. Each part forks its own random stream
 * from root_ with a fixed salt, which keeps one part's draws from shifting another's. Customers,
 * accounts, discounts and documents go into the dataset's lists. Document lines are never stored:
 * DocumentLines rebuilds them from the seed and the order's RID.
 */
#include "demo-server/data/DemoDataGenerator.h"

#include <algorithm>
#include <cstdio>

#include "common/TextCase.h"
#include "common/Utf8.h"
#include "demo-server/data/DemoEan.h"
#include "demo-server/data/DemoWords.h"

namespace tonvel {

using Internal::DemoRandom;

namespace {

// Stream salts of the parts.
enum : uint64_t { sProducts = 1, sSales, sSets, sGoodsFree, sCustomers, sDiscounts, sDocuments, sLines };

// Converts whole cents to Currency, whose raw unit is a ten-thousandth: 1234 cents become raw
// 123400, that is 12.34.
Currency Cents(int64_t cents) { return Currency::fromRaw(cents * 100); }

// price x percent / 100, rounded to cents (list prices are whole cents).
Currency PercentOf(Currency price, int percent) {
  // Computed in Exact and rounded to two decimals: 12.34 at 90 % is 11.106, stored as 11.11.
  return Currency::fromRaw((Exact(price) * Exact(percent) / Exact(100)).round().roundTo(2).raw());
}

std::string Pad(int64_t value, int width) {
  char buf[32];
  // Zero-pads to the given width and never truncates: Pad(7, 3) is "007", while Pad(123456, 3)
  // stays "123456".
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(value));
  return buf;
}

std::string Upper(std::string_view s) {
  std::string r(s);
  // Only ASCII a-z are changed; every other byte, including those of accented UTF-8 letters,
  // passes through.
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The first `count` characters of UTF-8 text, in upper case.
std::string UpperPrefix(std::string_view text, size_t count) { return std::string(Utf8Prefix(UpperText(text), count)); }

// Joins with single spaces and skips empty words, so no leading, doubled or trailing space
// appears.
std::string JoinWords(std::initializer_list<std::string_view> words) {
  std::string r;
  for (std::string_view w : words) {
    if (w.empty()) continue;
    if (!r.empty()) r += ' ';
    r += w;
  }
  return r;
}

// Bits of the product Flagy field. CheckDemoCoverage compares bits 0, 10-12 and 20-22 with the
// actions running today and counts 0, 1, 3 and 5 as product flags.
constexpr int32_t BitWholesaleAction = 1 << 0;
constexpr int32_t BitRetailAction = 1 << 1;
constexpr int32_t BitBrokenPackage = 1 << 3;
constexpr int32_t BitWholePackages = 1 << 5;
constexpr int32_t BitSet = 1 << 10;
constexpr int32_t BitSetZorel = 1 << 11;
constexpr int32_t BitSetPreOrder = 1 << 12;
constexpr int32_t BitFree = 1 << 20;
constexpr int32_t BitFreeZorel = 1 << 21;
constexpr int32_t BitFreePreOrder = 1 << 22;

} // namespace

// root_ is seeded from the dataset options; each part forks it instead of drawing from it
// directly.
DemoDataGenerator::DemoDataGenerator(DemoDataset& data) : data_(data), root_(data.options_.Seed) {}

// at() throws std::out_of_range for a table name the dataset does not hold.
TMemTable& DemoDataGenerator::T(const char* name) { return *data_.tables_->ByName.at(name); }

// MakeProducts must run first, and the three action parts before WriteProducts, because they
// change products_. Discounts and Documents read products_ as well. It is moved into the tables
// last, so products_ must not be used after Run.
void DemoDataGenerator::Run() {
  MakeProducts();
  Sales();
  ActionSets();
  GoodsFree();
  WriteProducts();
  WriteCatalogueTables();
  Customers();
  Accounts();
  Discounts();
  Documents();
  data_.tables_->Products = std::move(products_);
}

// Picks the indexes of products matching pred, each with chance percentTimes10/1000 (40 means 4
// %). Unpicked matches are kept as fallbacks while fewer than minimum*4 indexes are held; they top
// the result up to minimum when the draw falls short, and the result is sorted. Example: minimum 3
// with one hit adds the first two fallbacks. Each matching product uses one draw, so the stream
// depends on pred.
template <typename Pred>
std::vector<size_t> DemoDataGenerator::Choose(DemoRandom& rnd, int percentTimes10, size_t minimum, Pred pred) const {
  std::vector<size_t> chosen, rest;
  for (size_t i = 0; i < products_.size(); ++i) {
    if (!pred(products_[i])) continue;
    if (rnd.Range(0, 999) < percentTimes10)
      chosen.push_back(i);
    else if (chosen.size() + rest.size() < minimum * 4)
      rest.push_back(i);
  }
  for (size_t i = 0; chosen.size() < minimum && i < rest.size(); ++i) chosen.push_back(rest[i]);
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

// --- products

void DemoDataGenerator::MakeProducts() {
  using namespace Internal;
  DemoRandom rnd = root_.Fork(sProducts);
  const int count = data_.options_.ProductCount;
  constexpr int makerCount = static_cast<int>(std::size(Makers));
  products_.reserve(static_cast<size_t>(count));
  // Cis starts above 100000 and grows by 1 to 3 per product, so the numbers are unique and
  // ascending with gaps.
  int32_t cis = 100000;
  for (int i = 0; i < count; ++i) {
    ProductInfo p;
    cis += static_cast<int32_t>(rnd.Range(1, 3));
    p.Cis = cis;
    // The first products go through every maker (and so every brand), the
    // rest are drawn.
    p.Maker = i < makerCount ? i : static_cast<int32_t>(rnd.Range(0, makerCount - 1));
    const DemoMakerWords& maker = Makers[p.Maker];
    // The first makerCount products always take the maker's main category. Later ones take it 70 %
    // of the time, otherwise the second, and 8 % of them are then moved to a random category.
    p.Category = (i < makerCount || rnd.Chance(70)) ? maker.Main : maker.Second;
    if (i >= makerCount && rnd.Chance(8)) p.Category = static_cast<int>(rnd.Range(0, catCount - 1));
    // Every group gets products early on.
    std::vector<const DemoGroupWords*> groups;
    for (const DemoGroupWords& g : Groups)
      if (g.Category == p.Category) groups.push_back(&g);
    // Picks uniformly among the groups whose Category equals the product's.
    const DemoGroupWords& group = *groups[static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(groups.size()) - 1))];
    p.Skupina = group.Number;

    const DemoCategoryWords& words = Categories[p.Category];
    const size_t noun = static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(words.Nouns.size()) - 1));
    const size_t line = static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(words.Lines.size()) - 1));
    const size_t variant = static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(words.Variants.size()) - 1));
    const size_t size = static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(words.Sizes.size()) - 1));
    const DemoSize& sz = words.Sizes[size];
    p.Naz = JoinWords({words.Nouns[noun], Upper(words.Lines[line]), words.Variants[variant], sz.Text});
    // Variants of one line and size share the product code.
    p.Kod = 7000 + p.Category * 1000 + static_cast<int32_t>(noun * 100 + line * 10 + size);
    p.Zkr1 = "T" + Pad(p.Cis, 6);
    // Example: line "Aqua", variant 0, size 2 and Cis 100457 give "AQUA-01-3457", the last three
    // digits being Cis % 1000.
    p.Zkr2 = std::string(Upper(words.Lines[line]).substr(0, 4)) + "-" + Pad(static_cast<int64_t>(variant) + 1, 2) +
             "-" + Pad(static_cast<int64_t>(size) + 1, 1) + Pad(p.Cis % 1000, 3);
    p.Tenths = sz.Tenths;

    static constexpr int32_t packages[] = {1, 1, 2, 4, 6, 6, 10, 12, 24};
    p.Baleni = packages[rnd.Range(0, static_cast<int64_t>(std::size(packages)) - 1)];
    // Sizes of 130 tenths or more are sold singly, and their pallet multiple is 4 instead of 10:
    // Baleni 6 drawn with 3 gives a pallet of 6 * 3 * 10 = 180.
    if (sz.Tenths >= 130) p.Baleni = 1;
    p.Paleta = p.Baleni * static_cast<int32_t>(rnd.Range(2, 8)) * (sz.Tenths >= 130 ? 4 : 10);

    // Prices: whole cents mostly, some with four decimals as the price
    // lists of the distributor carry them.
    const int64_t base = rnd.Range(words.MinCents, words.MaxCents) * sz.PriceFactor / 100;
    p.CenaV1 = Cents(std::max<int64_t>(base, 9));
    // Adding 1 to 99 raw units gives a fraction of a cent, which makes the four-decimal list
    // prices; PercentOf still yields whole cents for every derived price.
    if (rnd.Chance(10)) p.CenaV1 = Currency::fromRaw(p.CenaV1.raw() + rnd.Range(1, 99));
    // CenaV12 is 125 to 140 % of CenaV1 and CenaMin is 80 %; only about 6 % of products get a
    // CenaV3 at 88 %.
    p.CenaV12 = PercentOf(p.CenaV1, 125 + static_cast<int>(rnd.Range(0, 15)));
    p.CenaMin = PercentOf(p.CenaV1, 80);
    if (rnd.Chance(6)) p.CenaV3 = PercentOf(p.CenaV1, 88);
    p.CenaSPD = words.SpdCents > 0 ? Cents(words.SpdCents) : Currency();
    // DPH is 23, except for 30 % of catDro products, which get 19.
    p.DPH = Currency::fromInt(p.Category == catDro && rnd.Chance(30) ? 19 : 23);

    // Stock of the one warehouse: some products out of stock, a few
    // oversold (negative).
    const int64_t roll = rnd.Range(0, 99);
    // A roll below 14 gives zero stock (14 %), 14 to 16 gives -1 to -12 (3 %), and the rest get 1
    // to 600.
    p.Stock = roll < 14 ? 0 : roll < 17 ? -static_cast<int32_t>(rnd.Range(1, 12)) : static_cast<int32_t>(rnd.Range(1, 600));
    p.FlagNewP = rnd.Chance(5);
    p.FlagVypr = rnd.Chance(3);
    // The warehouse sale-out flag is never set together with FlagVypr and only on products that
    // have stock.
    p.VyprStock = !p.FlagVypr && p.Stock > 0 && rnd.Chance(3);
    // The broken-package and whole-package bits are drawn only for products packed by more than
    // one.
    if (p.Baleni > 1 && rnd.Chance(70)) p.Flagy |= BitBrokenPackage;
    if (p.Baleni > 1 && rnd.Chance(6)) p.Flagy |= BitWholePackages;
    products_.push_back(std::move(p));
  }
  // Cases every data set must show, whatever the draw.
  auto ensurePackage = [](ProductInfo& p) {
    if (p.Baleni > 1) return;
    p.Baleni = 6;
    p.Paleta = 6 * 40;
  };
  // Fixed indexes 5 to 11 force these cases whatever the draw, so ProductCount must be at least
  // 12.
  products_[5].FlagVypr = true;
  products_[6].VyprStock = true;
  products_[6].FlagVypr = false;
  // Keeps at least 20 pieces, so the warehouse sale-out falls on stock on hand.
  products_[6].Stock = std::max(products_[6].Stock, 20);
  products_[7].Stock = 0;
  products_[8].Stock = -3;
  products_[9].FlagNewP = true;
  ensurePackage(products_[10]);
  products_[10].Flagy |= BitBrokenPackage;
  ensurePackage(products_[11]);
  products_[11].Flagy |= BitWholePackages;
  // One product without any list price (priced only by actions).
  products_.back().CenaV1 = Currency();
  products_.back().CenaV12 = Currency();
  products_.back().CenaMin = Currency();
}

// --- price actions

void DemoDataGenerator::Sales() {
  DemoRandom rnd = root_.Fork(sSales);
  TMemTable& sale = T("ProdSale");
  TMemTable& item = T("ProdSaleItem");

  // One ProdSale header. From and To are day offsets from today, and each item copies the header's
  // customer, warehouse, type and conditions.
  struct Header {
    int64_t RID;
    int32_t CDo;
    int32_t CSkl;
    const char* Name1;
    const char* Name2;
    int TypAkce;
    int SlevaCDS;
    int64_t MinValueCents;
    bool IsSleva;
    bool IsFinal;
    int From, To;  // days from today
  };
  // CDo 0 headers are general and the rest belong to one customer. 9013 has already ended and 9014
  // starts in seven days, so neither of them marks products.
  const Header headers[] = {
      {9001, 0, 0, "Jarná VO akcia", "VO Akcia", 2, 0, 0, false, false, -10, 20},
      {9002, 0, 0, "Zľava 5 % bez rabatu", "VO Akcia", 2, 0, 0, true, false, -5, 25},
      {9003, 0, 0, "Zľava 3 % k rabatu", "VO Akcia", 2, 201, 0, true, false, -5, 25},
      {9004, 0, 0, "Akcia k objednávke nad 300 EUR", "VO Akcia", 2, 0, 30000, false, false, -3, 30},
      {9005, 0, 0, "Akcia množstvo a hodnota", "VO Akcia", 2, 0, 50000, false, true, -3, 30},
      {9006, 0, 0, "Akcia Farebný Zorel", "Farebný Zorel", 1, 0, 0, false, false, -7, 21},
      {9007, 0, 0, "Firemný deň - prítomní", "Firemný Deň - Prítomni", 3, 0, 0, false, false, 0, 2},
      {9008, 0, 0, "Firemný deň - neprítomní", "Firemný Deň - Neprítomni", 4, 0, 0, false, false, 0, 14},
      {9009, 0, 0, "Jeseň s omietkami", "VO - Omietky", 5, 0, 0, false, false, -14, 45},
      {9010, 0, DemoDataset::StockID, "Výpredaj skladu Banská Bystrica", "Výpredaj skladu", 30, 0, 0, false, true, -30, 60},
      {9011, 0, 2, "Výpredaj skladu Košice", "Výpredaj skladu", 30, 0, 0, false, true, -30, 60},
      {PreOrderRID, 0, 0, "Predobjednávka sezóna", "Predobjednávky", 60, 0, 0, false, false, 0, 30},
      {9013, 0, 0, "Zimná VO akcia", "VO Akcia", 2, 0, 0, false, false, -75, -15},
      {9014, 0, 0, "Letná VO akcia", "VO Akcia", 2, 0, 0, false, false, 7, 37},
      {9015, HeadOfficeCDo, 0, "Individuálne ceny centrály", "Individuálna cena", 200, 0, 0, false, true, -60, 300},
      {9016, DemoCDo, 0, "Individuálne ceny", "Individuálna cena", 200, 0, 0, false, true, -60, 300},
      {9017, PricesCDo, 0, "Cenník zákazníka", "Individuálna cena", 300, 0, 0, false, true, -90, 275},
      {9018, PricesCDo, 0, "Individuálna akcia", "Individuálna akcia", 301, 0, 0, false, false, -5, 25},
      {9019, 0, 0, "Zľava 4 % k MO rabatu", "VO Akcia", 2, 212, 0, true, false, -5, 25},
  };

  TField& sRID = sale.FieldByName("RID");
  TField& sCDo = sale.FieldByName("CDo");
  TField& sCSkl = sale.FieldByName("CSkl");
  TField& sName1 = sale.FieldByName("Name1");
  TField& sName2 = sale.FieldByName("Name2");
  TField& sTyp = sale.FieldByName("TypAkce");
  TField& sSleva = sale.FieldByName("SlevaCDS");
  TField& sMin = sale.FieldByName("MinValue");
  TField& sIsSleva = sale.FieldByName("IsSleva");
  TField& sIsFinal = sale.FieldByName("IsFinal");
  TField& sOd = sale.FieldByName("DatumOd");
  TField& sDo = sale.FieldByName("DatumDo");

  TField& iRID = item.FieldByName("RID");
  TField& iCis = item.FieldByName("Cis");
  TField& iCDo = item.FieldByName("CDo");
  TField& iCSkl = item.FieldByName("CSkl");
  TField& iQty = item.FieldByName("Qty");
  TField& iPrice = item.FieldByName("Price");
  TField& iTyp = item.FieldByName("TypAkce");
  TField& iSleva = item.FieldByName("SlevaCDS");
  TField& iMin = item.FieldByName("MinValue");
  TField& iIsSleva = item.FieldByName("IsSleva");
  TField& iIsFinal = item.FieldByName("IsFinal");
  TField& iOd = item.FieldByName("DatumOd");
  TField& iDo = item.FieldByName("DatumDo");

  // Both tables stay in batch mode for the whole loop and are closed in reverse order.
  sale.BeginBatch();
  item.BeginBatch();
  for (const Header& h : headers) {
    sale.Append();
    sRID.SetAsLargeInt(h.RID);
    sCDo.SetAsInteger(h.CDo);
    sCSkl.SetAsInteger(h.CSkl);
    sName1.SetAsString(h.Name1);
    sName2.SetAsString(h.Name2);
    sTyp.SetAsInteger(h.TypAkce);
    sSleva.SetAsInteger(h.SlevaCDS);
    sMin.SetAsCurrency(Cents(h.MinValueCents));
    sIsSleva.SetAsBoolean(h.IsSleva);
    sIsFinal.SetAsBoolean(h.IsFinal);
    sOd.SetAsDateTime(Day(h.From));
    sDo.SetAsDateTime(Day(h.To));
    sale.Post();

    // Writes one item row for p under the current header. Several rows for one product give
    // quantity steps at different prices.
    auto addItem = [&](ProductInfo& p, int32_t qty, Currency price) {
      item.Append();
      iRID.SetAsLargeInt(h.RID);
      iCis.SetAsInteger(p.Cis);
      iCDo.SetAsInteger(h.CDo);
      iCSkl.SetAsInteger(h.CSkl);
      iQty.SetAsInteger(qty);
      iPrice.SetAsCurrency(price);
      iTyp.SetAsInteger(h.TypAkce);
      iSleva.SetAsInteger(h.SlevaCDS);
      iMin.SetAsCurrency(Cents(h.MinValueCents));
      iIsSleva.SetAsBoolean(h.IsSleva);
      iIsFinal.SetAsBoolean(h.IsFinal);
      iOd.SetAsDateTime(Day(h.From));
      iDo.SetAsDateTime(Day(h.To));
      item.Post();
      // The product flags describe the actions running today.
      if (h.CDo == 0 && h.TypAkce != 60 && h.From <= 0 && h.To >= 0) p.Flagy |= BitWholesaleAction;
    };
    // Action price items carry the fixed fee per piece (CenaSPD) in them.
    auto actionPrice = [](const ProductInfo& p, int percent) {
      // Example: 90 % of a 10.00 list price plus a 0.50 fee gives 9.50.
      return PercentOf(p.CenaV1, percent) + p.CenaSPD;
    };
    // Products without a list price, the last product among them, are never chosen.
    auto priced = [](const ProductInfo& p) { return p.CenaV1 > Currency(); };

    switch (h.TypAkce) {
      case 2:
        if (h.IsSleva) {
          // SlevaCDS 0 gives 5, 201 gives 3 and any other value (212 in 9019) gives 4. The item
          // Price holds the percent as an amount, 5.00 for 5 %.
          const int percent = h.SlevaCDS == 0 ? 5 : h.SlevaCDS == 201 ? 3 : 4;
          for (size_t i : Choose(rnd, 40, 3, priced)) addItem(products_[i], 1, Cents(percent * 100));
        } else if (h.MinValueCents > 0) {
          // Only 9005 adds a quantity condition of twice the package size, with a floor of 2:
          // Baleni 6 gives 12 and Baleni 1 gives 4. The 9004 items carry Qty 0.
          const bool withQty = h.RID == 9005;
          for (size_t i : Choose(rnd, 25, 3, priced)) {
            ProductInfo& p = products_[i];
            addItem(p, withQty ? std::max(p.Baleni, 2) * 2 : 0, actionPrice(p, withQty ? 82 : 86));
          }
        } else {
          // Including the sprays and thinners, whose action prices carry the fixed fee.
          bool retailShown = false;
          // Every chosen product gets a base price and, by chance, a package step and a pallet
          // step. Under 9001 about half of them, the first one always, also get a retail action
          // price of 90 % of CenaV12.
          for (size_t i : Choose(rnd, 70, 6, [&](const ProductInfo& p) { return priced(p); })) {
            ProductInfo& p = products_[i];
            addItem(p, 1, actionPrice(p, 90));
            if (rnd.Chance(40)) addItem(p, std::max(p.Baleni, 2) * 2, actionPrice(p, 85));
            if (rnd.Chance(15)) addItem(p, p.Paleta, actionPrice(p, 78));
            if (h.RID == 9001 && (rnd.Chance(50) || !retailShown)) {
              retailShown = true;
              p.CenaV13 = PercentOf(p.CenaV12, 90);
              p.Flagy |= BitRetailAction;
            }
          }
          // Choose with 0 per mille never picks by chance, so this takes the first two priced
          // products with a fixed fee as fallbacks.
          if (h.RID == 9001)
            for (size_t i : Choose(rnd, 0, 2, [](const ProductInfo& p) { return p.CenaSPD > Currency() && p.CenaV1 > Currency(); }))
              addItem(products_[i], 1, actionPrice(products_[i], 91));
        }
        break;
      case 1:
        for (size_t i : Choose(rnd, 30, 3, priced)) {
          ProductInfo& p = products_[i];
          // FlagFZor, like FlagFDen and FlagTelO below, is set without a date test; each header of
          // types 1, 3, 4 and 5 runs today.
          p.FlagFZor = true;
          addItem(p, 1, actionPrice(p, 87));
          if (rnd.Chance(30)) addItem(p, std::max(p.Baleni, 2) * 3, actionPrice(p, 83));
        }
        break;
      case 3:
      case 4:
        for (size_t i : Choose(rnd, 25, 3, priced)) {
          ProductInfo& p = products_[i];
          p.FlagFDen = true;
          addItem(p, 1, actionPrice(p, h.TypAkce == 3 ? 84 : 90));
        }
        break;
      case 5:
        // 600 per mille takes most priced products of catOmi and catLep, with at least two.
        for (size_t i : Choose(rnd, 600, 2, [&](const ProductInfo& p) {
               return priced(p) && (p.Category == Internal::catOmi || p.Category == Internal::catLep);
             })) {
          ProductInfo& p = products_[i];
          p.FlagTelO = true;
          addItem(p, 1, actionPrice(p, 88));
        }
        break;
      case 30:
        if (h.CSkl == DemoDataset::StockID) {
          // 1000 per mille takes every priced product with either sale-out flag, indexes 5 and 6
          // among them; minimum 0 adds none when none match.
          for (size_t i : Choose(rnd, 1000, 0, [&](const ProductInfo& p) { return priced(p) && (p.FlagVypr || p.VyprStock); }))
            addItem(products_[i], 1, actionPrice(products_[i], 65));
        } else {
          // The other warehouse's sale-out picks about 1 % of priced products, at least two.
          for (size_t i : Choose(rnd, 10, 2, priced)) addItem(products_[i], 1, actionPrice(products_[i], 60));
        }
        break;
      case 60:
        for (size_t i : Choose(rnd, 30, 3, priced)) addItem(products_[i], 1, actionPrice(products_[i], 85));
        break;
      case 200:
      case 300:
        // Individual prices leave out the fixed fee. Type 300 lists more products (4 %) than type
        // 200 (1.5 %).
        for (size_t i : Choose(rnd, h.TypAkce == 300 ? 40 : 15, 3, priced)) {
          ProductInfo& p = products_[i];
          addItem(p, 1, PercentOf(p.CenaV1, 88));
          if (rnd.Chance(20)) addItem(p, p.Baleni * 2 + 2, PercentOf(p.CenaV1, 84));
        }
        break;
      case 301:
        for (size_t i : Choose(rnd, 10, 2, priced)) {
          ProductInfo& p = products_[i];
          addItem(p, 1, PercentOf(p.CenaV1, 86));
          // Every type-301 product gets both steps: the single piece and twice the package size.
          addItem(p, std::max(p.Baleni, 2) * 2, PercentOf(p.CenaV1, 80));
        }
        break;
    }
  }
  item.EndBatch();
  sale.EndBatch();
}

// --- action sets

void DemoDataGenerator::ActionSets() {
  DemoRandom rnd = root_.Fork(sSets);
  TMemTable& set = T("ActionSet");
  TMemTable& saleT = T("ActionSetSale");
  TMemTable& itemT = T("ActionSetItem");
  TField& rid = set.FieldByName("RID");
  TField& actionRid = set.FieldByName("ActionRID");
  TField& forPreOrder = set.FieldByName("ForPreOrder");
  TField& superSale = set.FieldByName("IsSuperSale");
  TField& from = set.FieldByName("DateFrom");
  TField& to = set.FieldByName("DateTo");
  TField& name1 = set.FieldByName("Name1");
  TField& name2 = set.FieldByName("Name2");
  TField& descr = set.FieldByName("Descr");
  TField& flags = set.FieldByName("Flags");
  TField& saleBy = set.FieldByName("SaleBy");
  TField& unitId = set.FieldByName("UnitID");
  TField& sRid = saleT.FieldByName("RID");
  TField& sQty = saleT.FieldByName("Qty");
  TField& sSale = saleT.FieldByName("Sale");
  TField& iRid = itemT.FieldByName("RID");
  TField& iCis = itemT.FieldByName("Cis");
  TField& iPrice = itemT.FieldByName("Price");

  static constexpr const char* themes[] = {"Maliar", "Fasáda", "Drevo", "Kov", "Dielňa", "Jar", "Leto", "Domov",
                                           "Terasa", "Renovácia", "Kúpeľňa", "Garáž"};
  static constexpr const char* unitPlural[] = {"", "KUSŮ", "BALENÍ", "PALET"};
  // Default count: one set per 250 products, kept between 10 and 400, so 6000 products give 24.
  // The fixed cases 0 to 9 appear only when the count reaches 10.
  const int count = data_.options_.ActionSetCount > 0 ? data_.options_.ActionSetCount
                                                      : std::clamp(data_.options_.ProductCount / 250, 10, 400);
  const size_t productCount = products_.size();

  set.BeginBatch();
  saleT.BeginBatch();
  itemT.BeginBatch();
  for (int n = 0; n < count; ++n) {
    const int64_t setRid = 20001 + n;
    int32_t f = 1 << 0;
    int32_t unit = 1, by = 1;
    int dFrom = -static_cast<int>(rnd.Range(1, 20)), dTo = static_cast<int>(rnd.Range(5, 40));
    bool preOrder = false, super = false;
    // Each pair is one ActionSetSale row; the first pair's quantity also goes into Name2.
    std::vector<std::pair<int64_t, int>> variants;  // Qty (whole units or EUR), Sale per cent
    // Cases 0 to 9 fix the kinds the coverage check requires; every later set draws its unit,
    // multiple and flags.
    switch (n) {
      case 0: variants = {{10, 0}, {20, 3}, {50, 6}}; break;                         // pieces, three variants
      case 1: unit = 2; by = 2; variants = {{4, 2}, {8, 5}}; break;                 // packages by two
      case 2: f |= 1 << 21; variants = {{500, 2}, {1000, 5}}; break;                // by value
      case 3: f |= 1 << 20; variants = {{3, 4}}; break;                             // every product needed
      case 4: f = 1 << 1; variants = {{6, 3}, {12, 6}}; break;                      // retail network members
      // The pre-order set runs from today for 30 days and is linked to the PreOrderRID header.
      case 5: preOrder = true; variants = {{10, 4}}; dFrom = 0; dTo = 30; break;    // pre-order
      case 6: super = true; variants = {{5, 10}}; break;                            // super sale, never listed
      case 7: variants = {{5, 3}}; dFrom = -60; dTo = -10; break;                   // expired
      case 8: variants = {{5, 3}}; dFrom = 10; dTo = 40; break;                     // not started yet
      case 9: unit = 3; variants = {{1, 4}, {2, 7}}; break;                         // pallets
      default:
        unit = static_cast<int32_t>(rnd.Range(1, 2));
        by = rnd.Chance(20) ? 2 : 1;
        if (rnd.Chance(20)) f |= 1 << 21;
        if (rnd.Chance(10)) f |= 1 << 20;
        if (f & (1 << 21))
          variants = {{rnd.Range(3, 8) * 100, 2}, {rnd.Range(10, 20) * 100, 4}};
        else
          variants = {{rnd.Range(2, 6) * 5, 2}, {rnd.Range(7, 12) * 5, 5}};
        break;
    }
    set.Append();
    rid.SetAsLargeInt(setRid);
    actionRid.SetAsLargeInt(preOrder ? PreOrderRID : 0);
    forPreOrder.SetAsBoolean(preOrder);
    superSale.SetAsBoolean(super);
    from.SetAsDateTime(Day(dFrom));
    to.SetAsDateTime(Day(dTo));
    const std::string theme = themes[n % std::size(themes)];
    // From the thirteenth set the theme repeats with a number: n 12 gives "Akčná sada Maliar 2".
    name1.SetAsString("Akčná sada " + theme + (n >= static_cast<int>(std::size(themes)) ? " " + std::to_string(n / std::size(themes) + 1) : ""));
    std::string condition = (f & (1 << 21)) ? "Odber od " + std::to_string(variants[0].first) + " EUR"
                                             : "Odber od " + std::to_string(variants[0].first) + " " + unitPlural[unit];
    name2.SetAsString(condition);
    descr.SetAsString("Pri odbere vybraných produktov sady získate zvýhodnenú cenu." +
                      std::string((f & (1 << 20)) ? " Nutné zakúpiť všetky položky." : ""));
    flags.SetAsInteger(f);
    saleBy.SetAsInteger(by);
    unitId.SetAsInteger(unit);
    set.Post();
    for (const auto& [qty, pct] : variants) {
      saleT.Append();
      sRid.SetAsLargeInt(setRid);
      // Qty is counted in pieces, packages or pallets, or in EUR when Flags bit 21 is set; Sale is
      // the percent.
      sQty.SetAsCurrency(Currency::fromInt(qty));
      sSale.SetAsCurrency(Currency::fromInt(pct));
      saleT.Post();
    }
    // Draws 3 to 7 indexes; a repeated index is skipped, not redrawn, so a set can end up with
    // fewer items.
    const int items = static_cast<int>(rnd.Range(3, 7));
    std::vector<size_t> used;
    for (int k = 0; k < items; ++k) {
      size_t i = static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(productCount) - 2));
      if (std::find(used.begin(), used.end(), i) != used.end()) continue;
      used.push_back(i);
      ProductInfo& p = products_[i];
      itemT.Append();
      iRid.SetAsLargeInt(setRid);
      iCis.SetAsInteger(p.Cis);
      // Item price is 92 % of the list price.
      iPrice.SetAsCurrency(PercentOf(p.CenaV1, 92));
      itemT.Post();
      // Members of super-sale, expired and not-yet-started sets get no bits, which is what the
      // coverage check expects.
      if (super || dTo < 0 || dFrom > 0) continue;
      // Pre-order sets mark bits 10 and 12. Otherwise Flags bit 0 marks bit 10, and a set without
      // it marks bit 11.
      if (preOrder)
        p.Flagy |= BitSet | BitSetPreOrder;
      else
        p.Flagy |= (f & 1) ? BitSet : BitSetZorel;
    }
  }
  itemT.EndBatch();
  saleT.EndBatch();
  set.EndBatch();
}

// --- goods-free actions

void DemoDataGenerator::GoodsFree() {
  DemoRandom rnd = root_.Fork(sGoodsFree);
  TMemTable& act = T("GoodsFree");
  TMemTable& giftT = T("GoodsFreeGift");
  TMemTable& itemT = T("GoodsFreeItem");
  TField& rid = act.FieldByName("RID");
  TField& actionRid = act.FieldByName("ActionRID");
  TField& forPreOrder = act.FieldByName("ForPreOrder");
  TField& from = act.FieldByName("DateFrom");
  TField& to = act.FieldByName("DateTo");
  TField& name1 = act.FieldByName("Name1");
  TField& name2 = act.FieldByName("Name2");
  TField& descr = act.FieldByName("Descr");
  TField& flags = act.FieldByName("Flags");
  TField& saleBy = act.FieldByName("SaleBy");
  TField& unitId = act.FieldByName("UnitID");
  TField& qtyF = act.FieldByName("Qty");
  TField& gRid = giftT.FieldByName("RID");
  TField& gCis = giftT.FieldByName("Cis");
  TField& gQty = giftT.FieldByName("Qty");
  TField& gPrice = giftT.FieldByName("Price");
  TField& iRid = itemT.FieldByName("RID");
  TField& iCis = itemT.FieldByName("Cis");
  TField& iQty = itemT.FieldByName("Qty");

  static constexpr const char* themes[] = {"Štetec zdarma", "Páska k farbe", "Valček k balíku", "Darček k lazúre",
                                           "Čistič k riedidlu", "Sprej navyše", "Rukavice zdarma", "Špachtľa k tmelu"};
  static constexpr const char* unitPlural[] = {"", "KUSŮ", "BALENÍ", "PALET"};
  // Default count: one action per 400 products, kept between 10 and 250. The fixed cases 0 to 9
  // need at least 10.
  const int count = data_.options_.GoodsFreeCount > 0 ? data_.options_.GoodsFreeCount
                                                      : std::clamp(data_.options_.ProductCount / 400, 10, 250);
  const size_t productCount = products_.size();

  act.BeginBatch();
  giftT.BeginBatch();
  itemT.BeginBatch();
  for (int n = 0; n < count; ++n) {
    const int64_t actRid = 30001 + n;
    int32_t f = 1 << 0;
    int32_t unit = 1, by = 1;
    // Default threshold of 10 to 30 in steps of 5; the fixed cases and value-based defaults
    // replace it.
    int64_t need = rnd.Range(2, 6) * 5;
    int dFrom = -static_cast<int>(rnd.Range(1, 20)), dTo = static_cast<int>(rnd.Range(5, 40));
    bool preOrder = false, noItems = false;
    // Cases 0 to 9 fix the kinds the coverage check requires, including an order-value action
    // without items (case 3).
    switch (n) {
      case 0: need = 10; break;                               // counted in pieces
      case 1: f |= 1 << 21; need = 6; break;                  // at most one hit
      case 2: f |= 1 << 22; need = 300; break;                // by value
      case 3: noItems = true; need = 1000; break;             // on the order's value
      case 4: f = 1 << 1; need = 8; break;                    // retail network members
      case 5: f |= 1 << 20; need = 2; break;                  // every product needed
      case 6: preOrder = true; need = 10; dFrom = 0; dTo = 30; break;
      case 7: dFrom = -50; dTo = -5; break;                   // expired
      case 8: dFrom = 5; dTo = 35; break;                     // not started yet
      case 9: unit = 2; by = 2; need = 4; break;              // packages by two
      default:
        if (rnd.Chance(20)) f |= 1 << 21;
        if (rnd.Chance(15)) { f |= 1 << 22; need = rnd.Range(2, 10) * 100; }
        if (rnd.Chance(20)) unit = 2;
        break;
    }
    act.Append();
    rid.SetAsLargeInt(actRid);
    actionRid.SetAsLargeInt(preOrder ? PreOrderRID : 0);
    forPreOrder.SetAsBoolean(preOrder);
    from.SetAsDateTime(Day(dFrom));
    to.SetAsDateTime(Day(dTo));
    const std::string theme = themes[n % std::size(themes)];
    name1.SetAsString(theme + (n >= static_cast<int>(std::size(themes)) ? " " + std::to_string(n / std::size(themes) + 1) : ""));
    // The threshold reads in EUR for value-based and order-value actions, otherwise in the unit's
    // plural.
    name2.SetAsString((f & (1 << 22)) || noItems ? "Odber od " + std::to_string(need) + " EUR"
                                                 : "Odber od " + std::to_string(need) + " " + unitPlural[unit]);
    descr.SetAsString(noItems ? "Darček ku každej objednávke nad stanovenú hodnotu."
                              : "Pri odbere vybraných produktov dostanete darček zdarma.");
    flags.SetAsInteger(f);
    saleBy.SetAsInteger(by);
    unitId.SetAsInteger(unit);
    // Qty is the threshold Name2 shows: units, or EUR for value-based and order-value actions.
    qtyF.SetAsCurrency(Currency::fromInt(need));
    act.Post();

    // One or two gifts, which may be the same product twice; a gift's Price is the product's list
    // price.
    const int gifts = static_cast<int>(rnd.Range(1, 2));
    for (int k = 0; k < gifts; ++k) {
      const ProductInfo& g = products_[static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(productCount) - 2))];
      giftT.Append();
      gRid.SetAsLargeInt(actRid);
      gCis.SetAsInteger(g.Cis);
      gQty.SetAsInteger(static_cast<int32_t>(rnd.Range(1, 2)));
      gPrice.SetAsCurrency(g.CenaV1);
      giftT.Post();
    }
    // Order-value actions stop here, with no items and so no product flags.
    if (noItems) continue;
    // Draws 2 to 6 indexes, skipping repeats as the action sets do.
    const int items = static_cast<int>(rnd.Range(2, 6));
    std::vector<size_t> used;
    for (int k = 0; k < items; ++k) {
      size_t i = static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(productCount) - 2));
      if (std::find(used.begin(), used.end(), i) != used.end()) continue;
      used.push_back(i);
      ProductInfo& p = products_[i];
      itemT.Append();
      iRid.SetAsLargeInt(actRid);
      iCis.SetAsInteger(p.Cis);
      iQty.SetAsInteger(1);
      itemT.Post();
      // Expired and not-yet-started actions leave their items' flags as they are.
      if (dTo < 0 || dFrom > 0) continue;
      // Pre-order actions mark bits 20 and 22. Otherwise Flags bit 0 marks bit 20, and an action
      // without it marks bit 21.
      if (preOrder)
        p.Flagy |= BitFree | BitFreePreOrder;
      else
        p.Flagy |= (f & 1) ? BitFree : BitFreeZorel;
    }
  }
  itemT.EndBatch();
  giftT.EndBatch();
  act.EndBatch();
}

// --- the product table and the tables that hang on it

void DemoDataGenerator::WriteProducts() {
  // Writes products_ in draw order after every action part has set its flags and marks.
  TMemTable& t = T("Product");
  TField& cis = t.FieldByName("Cis");
  TField& cdo = t.FieldByName("CDo");
  TField& kod = t.FieldByName("Kod");
  TField& druh = t.FieldByName("Druh");
  TField& znacka = t.FieldByName("Znacka");
  TField& skupina = t.FieldByName("Skupina");
  TField& baleni = t.FieldByName("Baleni");
  TField& paleta = t.FieldByName("Paleta");
  TField& flagy = t.FieldByName("Flagy");
  TField& naz = t.FieldByName("Naz");
  TField& zkr1 = t.FieldByName("Zkr1");
  TField& zkr2 = t.FieldByName("Zkr2");
  TField& hmotnost = t.FieldByName("Hmotnost");
  TField& dph = t.FieldByName("DPH");
  TField& newP = t.FieldByName("FlagNewP");
  TField& vypr = t.FieldByName("FlagVypr");
  TField& v1 = t.FieldByName("CenaV1");
  TField& v3 = t.FieldByName("CenaV3");
  TField& v12 = t.FieldByName("CenaV12");
  TField& v13 = t.FieldByName("CenaV13");
  TField& vMin = t.FieldByName("CenaMin");
  TField& spd = t.FieldByName("CenaSPD");
  TField& fZor = t.FieldByName("FlagFZor");
  TField& fDen = t.FieldByName("FlagFDen");
  TField& telO = t.FieldByName("FlagTelO");
  TField& vyprStock = t.FieldByName("VyprSKL_SBB");
  TField& stock = t.FieldByName("SKL_SBB");
  t.BeginBatch();
  for (const ProductInfo& p : products_) {
    t.Append();
    cis.SetAsInteger(p.Cis);
    // CDo is the maker's supplier number, Druh the category counted from 1, and Znacka the maker
    // index folded to 1-15.
    cdo.SetAsInteger(Internal::Makers[p.Maker].CDo);
    kod.SetAsInteger(p.Kod);
    druh.SetAsInteger(p.Category + 1);
    znacka.SetAsInteger(p.Maker % 15 + 1);
    skupina.SetAsInteger(p.Skupina);
    baleni.SetAsInteger(p.Baleni);
    paleta.SetAsInteger(p.Paleta);
    flagy.SetAsInteger(p.Flagy);
    naz.SetAsString(p.Naz);
    zkr1.SetAsString(p.Zkr1);
    zkr2.SetAsString(p.Zkr2);
    // Stores tenths with four implied decimals: 25 tenths become raw 25000, that is 2.5.
    hmotnost.SetAsCurrency(Currency::fromRaw(p.Tenths * 1000));
    dph.SetAsCurrency(p.DPH);
    newP.SetAsBoolean(p.FlagNewP);
    vypr.SetAsBoolean(p.FlagVypr);
    v1.SetAsCurrency(p.CenaV1);
    v3.SetAsCurrency(p.CenaV3);
    v12.SetAsCurrency(p.CenaV12);
    v13.SetAsCurrency(p.CenaV13);
    vMin.SetAsCurrency(p.CenaMin);
    spd.SetAsCurrency(p.CenaSPD);
    fZor.SetAsBoolean(p.FlagFZor);
    fDen.SetAsBoolean(p.FlagFDen);
    telO.SetAsBoolean(p.FlagTelO);
    vyprStock.SetAsBoolean(p.VyprStock);
    stock.SetAsInteger(p.Stock);
    t.Post();
  }
  t.EndBatch();
}

void DemoDataGenerator::WriteCatalogueTables() {
  using namespace Internal;
  TMemTable& alt = T("AltUnit");
  TField& aCis = alt.FieldByName("Cis");
  TField& aUnit = alt.FieldByName("UnitID");
  TField& aZkr = alt.FieldByName("UnitZkr");
  TField& aRatio = alt.FieldByName("UnitRatio");
  TField& aWeight = alt.FieldByName("UnitWeight");
  TMemTable& bar = T("Barcode");
  TField& bCis = bar.FieldByName("Cis");
  TField& bUnit = bar.FieldByName("UnitID");
  TField& bEan = bar.FieldByName("EAN");
  alt.BeginBatch();
  bar.BeginBatch();
  // Unit weight is ratio times Tenths / 10: a pallet of 180 with 25 tenths weighs 450.
  auto addUnit = [&](const ProductInfo& p, int32_t unit, const char* zkr, int32_t ratio) {
    alt.Append();
    aCis.SetAsInteger(p.Cis);
    aUnit.SetAsInteger(unit);
    aZkr.SetAsString(zkr);
    aRatio.SetAsFloat(ratio);
    aWeight.SetAsFloat(ratio * p.Tenths / 10.0);
    alt.Post();
  };
  auto addEan = [&](const ProductInfo& p, int32_t unit, std::string_view prefix) {
    // Prefix of the country, the product number and the unit: unique per row.
    std::string code = std::string(prefix) + Pad(p.Cis, 7) + Pad(unit, 2);
    // Three prefix digits, seven of Cis and two of the unit make twelve, and the check digit
    // completes the EAN-13: 858, 0100457 and 00 give 858010045700 plus its check digit. Cis must
    // stay below 10000000 to fit.
    code += Ean13CheckDigit(code);
    bar.Append();
    bCis.SetAsInteger(p.Cis);
    bUnit.SetAsInteger(unit);
    bEan.SetAsString(code);
    bar.Post();
  };
  for (const ProductInfo& p : products_) {
    // One maker in three takes prefix 859; the others take 858.
    const std::string_view prefix = p.Maker % 3 == 2 ? "859" : "858";
    // Every product gets piece and pallet units and a base bar code under unit 0. The package unit
    // exists only for Baleni above 1, and its bar code only when Cis is divisible by 3.
    addUnit(p, 1, "ks", 1);
    addEan(p, 0, prefix);
    if (p.Baleni > 1) {
      addUnit(p, 2, "bal", p.Baleni);
      if (p.Cis % 3 == 0) addEan(p, 2, prefix);
    }
    addUnit(p, 3, "pal", p.Paleta);
  }
  bar.EndBatch();
  alt.EndBatch();

  TMemTable& text = T("ProdText");
  TField& tCis = text.FieldByName("Cis");
  TField& tTyp = text.FieldByName("Typ");
  TField& tZkr = text.FieldByName("Zkr");
  TField& tText = text.FieldByName("Text");
  TField& tDesc = text.FieldByName("Desc");
  text.BeginBatch();
  // One Typ 14 text per group; the coverage check scans these texts for its group tags.
  for (const DemoGroupWords& g : Groups) {
    text.Append();
    tCis.SetAsInteger(g.Number);
    tTyp.SetAsInteger(14);
    tZkr.SetAsString(g.Zkr);
    tText.SetAsString(g.Text);
    tDesc.SetAsString(g.Desc);
    text.Post();
  }
  text.EndBatch();

  TMemTable& sup = T("Supplier");
  TField& sCDo = sup.FieldByName("CDo");
  TField& sBody = sup.FieldByName("Body");
  TField& sZkr = sup.FieldByName("Zkr");
  TField& sNaz = sup.FieldByName("Naz");
  sup.BeginBatch();
  // One supplier row per maker, carrying the CDo that WriteProducts and the maker discounts point
  // at.
  for (const DemoMakerWords& m : Makers) {
    sup.Append();
    sCDo.SetAsInteger(m.CDo);
    sBody.SetAsInteger(m.Body);
    sZkr.SetAsString(m.Zkr);
    sNaz.SetAsString(m.Naz);
    sup.Post();
  }
  sup.EndBatch();
}

// --- customers and accounts

namespace {

struct NamedCustomer {
  int32_t CDo;
  int32_t CD1;
  const char* Abbr;
  const char* Name;
  const char* Contact;
  const char* Street;
  const char* City;
  const char* ZIP;
  const char* State;
};

// Fixed customers below CDo 1100; Customers and Documents tell them from generated customers by
// that bound. 1008 has head office 1000.
constexpr NamedCustomer Named[] = {
    {1000, 0, "FCENTRUM", "Farby Centrum a.s.", "Ing. Peter Kováč", "Priemyselná 12", "Senec", "903 01", "SK"},
    {1001, 0, "NOVAK", "Farby Novák s.r.o.", "Ján Novák", "Hlavná 45", "Trnava", "917 01", "SK"},
    {1002, 0, "COLORHORVAT", "Color Horvát s.r.o.", "Mária Horvátová", "Štúrova 8", "Nitra", "949 01", "SK"},
    {1003, 0, "DREVODOM", "Drevodom Žilina s.r.o.", "Martin Kučera", "Bratislavská 101", "Žilina", "010 01", "SK"},
    {1004, 0, "MALIARPLUS", "Maliar Plus s.r.o.", "Zuzana Bieliková", "Kukučínova 3", "Prešov", "080 01", "SK"},
    {1005, 0, "STAVMARKET", "Stavmarket Levice a.s.", "Tomáš Baláž", "Sv. Michala 22", "Levice", "934 01", "SK"},
    {1006, 0, "DLZNIK", "Farbičky Lučenec s.r.o.", "Pavol Oravec", "Novohradská 5", "Lučenec", "984 01", "SK"},
    {1007, 0, "BEZAKCI", "Barvy Dvořák s.r.o.", "Jana Dvořáková", "Masarykova 17", "Brno", "602 00", "CZ"},
    {1008, 1000, "FCENTRUM-KE", "Farby Centrum a.s. - pobočka Košice", "Lucia Tóthová", "Južná trieda 40", "Košice", "040 01", "SK"},
    {1009, 0, "DOMACNOST", "Domácnosť Martin s.r.o.", "Eva Šimková", "Ul. M. R. Štefánika 2", "Martin", "036 01", "SK"},
};

constexpr const char* CompanyWords[] = {"Farby", "Barvy", "Drogéria", "Stavebniny", "Color", "Maliar", "Drevo",
                                        "Hobby", "Dom a záhrada", "Železiarstvo"};
constexpr const char* Surnames[] = {"Kováč", "Varga", "Tóth", "Nagy", "Baláž", "Szabó", "Molnár", "Novák",
                                    "Horváth", "Lukáč", "Polák", "Kučera", "Marek", "Urban", "Král", "Beneš"};
constexpr const char* Cities[][3] = {{"Bratislava", "811 01", "SK"}, {"Banská Bystrica", "974 01", "SK"},
                                     {"Trenčín", "911 01", "SK"},    {"Poprad", "058 01", "SK"},
                                     {"Komárno", "945 01", "SK"},    {"Piešťany", "921 01", "SK"},
                                     {"Ostrava", "702 00", "CZ"},    {"Olomouc", "779 00", "CZ"},
                                     {"Zlín", "760 01", "CZ"},       {"Michalovce", "071 01", "SK"}};
constexpr const char* Streets[] = {"Hlavná", "Športová", "Záhradná", "Nádražná", "Priemyselná", "Školská",
                                   "Družstevná", "Mlynská"};

// Every id other than 1, 3 and 5 becomes network -1.
DemoMembership Membership(int32_t id, DateTime from, DateTime to) {
  switch (id) {
    case 1: return {1, "FZ", "Farebný Zorel", from, to};
    case 3: return {3, "FD", "Firemný deň", from, to};
    case 5: return {5, "OM", "Akcia omietky", from, to};
    default: return {-1, "SV", "Sortiment Vandrol", from, to};
  }
}

} // namespace

void DemoDataGenerator::Customers() {
  DemoRandom rnd = root_.Fork(sCustomers);
  auto& customers = data_.customers_;
  const DateTime memberFrom = Day(-365), memberTo = Day(365);
  for (const NamedCustomer& n : Named) {
    DemoCustomer c;
    c.CDo = n.CDo;
    c.CD1 = n.CD1;
    c.Abbr = n.Abbr;
    c.Name = n.Name;
    c.ContactName = n.Contact;
    // Derived from CDo: 1001 gives ICO 31037037 and DIC SK2020011011.
    c.ICO = Pad(31000000 + n.CDo * 37, 8);
    c.DIC = (std::string(n.State) == "CZ" ? "CZ" : "SK") + Pad(2020000000 + n.CDo * 11, 10);
    c.BillingAddress = {n.Street, n.City, n.ZIP, n.State};
    c.ShippingAddress = c.BillingAddress;
    c.PriceCalcType = 1;
    c.PaymentMethod = "Prevodný príkaz";
    c.DueDays = 14;
    c.NextShippingDay = Day(1);
    // Default flags for every named customer; several cases below replace the whole list.
    c.Flags = {DemoFlag::PovolitAkce, DemoFlag::ZdrazitBaleni};
    customers.push_back(std::move(c));
  }
  // Returns the first customer when no CDo matches.
  auto named = [&](int32_t cdo) -> DemoCustomer& {
    for (DemoCustomer& c : customers)
      if (c.CDo == cdo) return c;
    return customers.front();
  };
  // demo: the showcase customer with every kind of discount, actions,
  // memberships, a budget and the database export.
  DemoCustomer& demo = named(DemoCDo);
  demo.Flags.push_back(DemoFlag::ExportDatabase);
  demo.BudgetEnabled = true;
  demo.BudgetPercent = Currency::fromInt(3);
  demo.BudgetMinValue = Currency::fromInt(100);
  demo.Memberships = {Membership(1, memberFrom, memberTo), Membership(3, memberFrom, memberTo),
                      Membership(5, memberFrom, memberTo)};
  demo.DefaultText = "Doprava vlastnou dopravou distribútora";
  demo.ShippingAddress = {"Skladová 3", "Trnava", "917 01", "SK"};
  // ceny: individual price list (action types 300 and 301).
  named(PricesCDo).Flags.push_back(DemoFlag::CenyIndividual);
  // baleni: whole packages only.
  named(1003).Flags.push_back(DemoFlag::JenUcelenaBaleni);
  // obaly: broken-package surcharge (the only one where it is the point;
  // the flag is on for most customers as in the distributor's data).
  named(1004).Flags = {DemoFlag::PovolitAkce, DemoFlag::ZdrazitBaleni, DemoFlag::PodMinCenu};
  named(1004).NoShippingFee = true;
  // prirazka: trade markup.
  named(1005).Flags.push_back(DemoFlag::ObchodniPrirazka);
  named(1005).Surcharge = Currency::fromInt(20);
  // blokace: in arrears, ordering disabled.
  named(1006).Flags = {DemoFlag::Dluznik, DemoFlag::OrderDisabled, DemoFlag::PovolitAkce, DemoFlag::ZdrazitBaleni};
  named(1006).DueDays = 7;
  // bezakci: promotions disabled, actions not allowed, no broken-package surcharge.
  named(1007).Flags = {DemoFlag::PromoDisabled};
  named(1007).ShippingEnabled = false;
  named(1007).PaymentMethod = "Dobierka";
  // pobocka: branch of the head office 1000, which holds discounts and prices too.
  named(BranchCDo).Memberships = {Membership(-1, memberFrom, memberTo)};
  named(HeadOfficeCDo).Memberships = {Membership(-1, memberFrom, memberTo)};
  // maloobchod: a retail customer.
  named(1009).PriceCalcType = 2;
  named(1009).Memberships = {Membership(1, memberFrom, memberTo)};

  // The rest of the customer list for the sales staff.
  for (int i = 0; i < 60; ++i) {
    DemoCustomer c;
    c.CDo = 1100 + i;
    const char* word = CompanyWords[rnd.Range(0, std::size(CompanyWords) - 1)];
    const char* surname = Surnames[rnd.Range(0, std::size(Surnames) - 1)];
    const auto& city = Cities[rnd.Range(0, std::size(Cities) - 1)];
    c.Name = std::string(word) + " " + surname + (rnd.Chance(70) ? " s.r.o." : " a.s.");
    // Example: surname Varga and CDo 1100 give "VARGA1100".
    c.Abbr = UpperPrefix(surname, 6) + Pad(c.CDo, 4);
    c.ContactName = surname;
    c.ICO = Pad(35000000 + rnd.Range(0, 9999999), 8);
    c.DIC = std::string(city[2]) + Pad(2020000000 + rnd.Range(0, 99999999), 10);
    c.BillingAddress = {std::string(Streets[rnd.Range(0, std::size(Streets) - 1)]) + " " +
                            std::to_string(rnd.Range(1, 120)),
                        city[0], city[1], city[2]};
    c.ShippingAddress = c.BillingAddress;
    c.PriceCalcType = rnd.Chance(85) ? 1 : 2;
    c.PaymentMethod = rnd.Chance(80) ? "Prevodný príkaz" : "Hotovosť";
    c.DueDays = rnd.Chance(70) ? 14 : 30;
    c.NextShippingDay = Day(static_cast<int>(rnd.Range(1, 3)));
    c.Flags = {DemoFlag::PovolitAkce, DemoFlag::ZdrazitBaleni};
    if (rnd.Chance(10)) c.Flags.push_back(DemoFlag::JenUcelenaBaleni);
    if (rnd.Chance(5)) c.Flags.push_back(DemoFlag::Dluznik);
    // About 15 % become branches of the head office, which the coverage check counts through CD1.
    if (rnd.Chance(15)) c.CD1 = HeadOfficeCDo;
    if (rnd.Chance(20)) c.Memberships.push_back(Membership(1, memberFrom, memberTo));
    customers.push_back(std::move(c));
  }
}

void DemoDataGenerator::Accounts() {
  struct Login {
    const char* Username;
    DemoLoginType Type;
    int32_t CDo;
    int64_t UserID;
    const char* Contact;
  };
  const Login logins[] = {
      {"demo", DemoLoginType::Customer, DemoCDo, 0, "Ján Novák"},
      {"ceny", DemoLoginType::Customer, PricesCDo, 0, "Mária Horvátová"},
      {"baleni", DemoLoginType::Customer, 1003, 0, "Martin Kučera"},
      {"obaly", DemoLoginType::Customer, 1004, 0, "Zuzana Bieliková"},
      {"prirazka", DemoLoginType::Customer, 1005, 0, "Tomáš Baláž"},
      {"blokace", DemoLoginType::Customer, 1006, 0, "Pavol Oravec"},
      {"bezakci", DemoLoginType::Customer, 1007, 0, "Jana Dvořáková"},
      {"pobocka", DemoLoginType::Customer, BranchCDo, 0, "Lucia Tóthová"},
      {"centrala", DemoLoginType::Customer, HeadOfficeCDo, 0, "Ing. Peter Kováč"},
      {"maloobchod", DemoLoginType::Customer, 1009, 0, "Eva Šimková"},
      {"zastupce", DemoLoginType::SalesRepresentative, 0, 501, "Róbert Zástupca"},
      {"referent", DemoLoginType::SalesClerk, 0, 502, "Simona Referentová"},
  };
  // AccessID values run up from 7000001 in list order.
  int64_t access = 7000001;
  for (const Login& l : logins) {
    DemoAccount a;
    a.Username = l.Username;
    // Each password equals its username.
    a.Password = l.Username;
    a.LoginType = l.Type;
    a.CDo = l.CDo;
    a.UserID = l.UserID;
    a.AccessID = access++;
    a.ContactName = l.Contact;
    a.ContactDetail = std::string(l.Username) + "@demo.tonvel.sk";
    a.PriceCalcMode = 1;
    data_.accounts_.push_back(std::move(a));
  }
}

// --- discounts

void DemoDataGenerator::Discounts() {
  DemoRandom rnd = root_.Fork(sDiscounts);
  auto& rows = data_.discounts_;
  auto add = [&](int32_t cdo, int32_t type, std::string abbr, std::string text, int32_t index, Currency rabat,
                 int32_t deal) { rows.push_back({cdo, type, std::move(abbr), std::move(text), index, rabat, deal}); };
  // Packaging surcharge by the order's share of whole packages.
  add(0, 102, "ROZB0", "Rozbalné do 50 %", 0, Currency::fromInt(5), 0);
  add(0, 102, "ROZB50", "Rozbalné 50 - 90 %", 50, Currency::fromInt(3), 0);
  add(0, 102, "ROZB90", "Rozbalné od 90 %", 90, Currency(), 0);

  // Draws count products from all but the last one and drops repeats, so fewer may come back.
  auto pickProducts = [&](size_t count) {
    std::vector<const ProductInfo*> r;
    for (size_t i = 0; i < count; ++i) {
      const ProductInfo& p = products_[static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(products_.size()) - 2))];
      if (std::find(r.begin(), r.end(), &p) == r.end()) r.push_back(&p);
    }
    return r;
  };
  // Arguments: the general rate (0 for none) and the number of product, code, maker and
  // individual-price rows to draw.
  auto customerRows = [&](int32_t cdo, int general, int products, int codes, int makers, int prices) {
    if (general != 0) add(cdo, 4, "ZAKL", "Základný rabat", 0, Currency::fromInt(general), 201);
    for (const ProductInfo* p : pickProducts(static_cast<size_t>(products)))
      add(cdo, 1, "PROD", "Rabat na produkt", p->Cis, Currency::fromInt(rnd.Range(8, 15)), 201);
    for (const ProductInfo* p : pickProducts(static_cast<size_t>(codes)))
      add(cdo, 2, "KOD", "Rabat na kód", p->Kod, Currency::fromInt(rnd.Range(6, 12)), 201);
    for (int i = 0; i < makers; ++i) {
      const auto& m = Internal::Makers[rnd.Range(0, static_cast<int64_t>(std::size(Internal::Makers)) - 1)];
      // The maker abbreviation is cut to 30 bytes.
      add(cdo, 3, std::string(m.Zkr).substr(0, 30), "Rabat na výrobcu", m.CDo, Currency::fromInt(rnd.Range(7, 14)),
          201);
    }
    for (const ProductInfo* p : pickProducts(static_cast<size_t>(prices)))
      if (p->CenaV1 > Currency()) add(cdo, 10, "ICENA", "Individuálna cena", p->Cis, PercentOf(p->CenaV1, 83), 201);
  };
  // demo: every kind, discounts that compete (general 5 % against higher
  // product, code and maker rates, of which only the lowest price counts),
  // a markup on the retail group and a discount on the retail group.
  customerRows(DemoCDo, 5, 6, 4, 3, 5);
  // Two rows on the retail price group (deal 212): a markup of -10 for maker 11 and a rate of 25
  // for maker 13.
  add(DemoCDo, 3, "MARKUP", "Prirážka na výrobcu", Internal::Makers[11].CDo, Currency::fromInt(-10), 212);
  add(DemoCDo, 3, "MO", "Rabat z MO ceny", Internal::Makers[13].CDo, Currency::fromInt(25), 212);
  // The head office's rows reach its branch too (CD1).
  customerRows(HeadOfficeCDo, 4, 3, 2, 2, 4);
  customerRows(BranchCDo, 2, 2, 0, 1, 0);
  customerRows(PricesCDo, 3, 0, 0, 0, 0);
  customerRows(1003, 4, 0, 0, 1, 0);
  customerRows(1004, 2, 0, 0, 0, 0);
  customerRows(1005, 6, 0, 0, 0, 0);
  customerRows(1006, 3, 0, 0, 0, 0);
  customerRows(1009, 0, 0, 0, 2, 0);
  // About 70 % of generated customers get a general rate of 1 to 8 and, 30 % of the time, one
  // maker rate.
  for (const DemoCustomer& c : data_.customers_)
    if (c.CDo >= 1100 && rnd.Chance(70)) customerRows(c.CDo, static_cast<int>(rnd.Range(1, 8)), 0, 0, rnd.Chance(30) ? 1 : 0, 0);
}

// --- documents

namespace {

// Rebuilds an order's lines from a stream forked from the seed by sLines and then by the RID, so
// each call gives the same lines whatever else was drawn. There are 1 to 8 lines of 1 to 6
// packages at 90 % of list price, never from the last product.
std::vector<DemoDocumentLine> LinesOf(uint64_t seed, int64_t rid, const std::vector<DemoDataGenerator::ProductInfo>& products) {
  DemoRandom rnd = DemoRandom(seed).Fork(sLines).Fork(static_cast<uint64_t>(rid));
  std::vector<DemoDocumentLine> lines;
  const int count = static_cast<int>(rnd.Range(1, 8));
  for (int k = 0; k < count; ++k) {
    const auto& p = products[static_cast<size_t>(rnd.Range(0, static_cast<int64_t>(products.size()) - 2))];
    DemoDocumentLine l;
    l.Cis = p.Cis;
    l.Zkr = p.Zkr2;
    l.Naz = p.Naz;
    l.Mnoz = Currency::fromInt(p.Baleni * rnd.Range(1, 6));
    l.Cena = PercentOf(p.CenaV1, 90);
    l.DPH = p.DPH;
    // Netto is quantity times unit price, before DPH.
    l.Netto = l.Mnoz * l.Cena;
    lines.push_back(std::move(l));
  }
  return lines;
}

} // namespace

void DemoDataGenerator::Documents() {
  DemoRandom rnd = root_.Fork(sDocuments);
  const uint64_t seed = data_.options_.Seed;
  int64_t rid = 400001;
  int orderNo = 1, invoiceNo = 1;
  const DateTime today = data_.options_.Today;
  for (const DemoCustomer& c : data_.customers_) {
    // The named customers (CDo below 1100) get 20 to 30 orders, the generated ones 2 to 8.
    const bool named = c.CDo < 1100;
    const int orders = named ? static_cast<int>(rnd.Range(20, 30)) : static_cast<int>(rnd.Range(2, 8));
    for (int k = 0; k < orders; ++k) {
      // Newest first, spread over a little more than a year.
      const int age = static_cast<int>(rnd.Range(0, 400));
      DemoDocument order;
      order.RID = rid++;
      order.CDo = c.CDo;
      order.DocType = DemoDocOrder;
      const std::string year = today.addDays(-age).format("yyyy");
      order.Doklad = "OBJ" + year + "/" + Pad(orderNo++, 5);
      order.ZpP = c.PaymentMethod;
      order.DVyst = today.addDays(-age);
      Currency netto, brutto;
      for (const DemoDocumentLine& l : LinesOf(seed, order.RID, products_)) {
        netto += l.Netto;
        // Each line is rounded to two decimals before summing: 10.00 with DPH 23 gives 12.30.
        brutto += (Exact(l.Netto) * (Exact(100) + Exact(l.DPH)) / Exact(100)).round().roundTo(2);
      }
      order.Netto = netto;
      order.Brutto = brutto;
      // Orders under 2 days old are received, under 5 shipped, and older ones done.
      order.StatusText = age < 2 ? "Prijatá" : age < 5 ? "Expedovaná" : "Vybavená";
      data_.documents_.push_back(order);
      if (age < 3) continue;  // not invoiced yet

      // The invoice copies the order and takes the next RID, so its RID is the order's plus one;
      // DocumentLines relies on this.
      DemoDocument inv = order;
      inv.RID = rid++;
      inv.DocType = DemoDocInvoice;
      // Invoice numbers have their own counter; FAP joins the year and the same number padded to
      // six digits.
      inv.Doklad = "FV" + year + "/" + Pad(invoiceNo, 5);
      inv.FAP = year + Pad(invoiceNo++, 6);
      // Issued two days after the order and due DueDays later.
      inv.DVyst = today.addDays(-(age - 2));
      inv.DSpla = inv.DVyst.addDays(c.DueDays);
      // Lines of an invoice are those of its order.
      inv.Netto = order.Netto;
      inv.Brutto = order.Brutto;
      // Days until the due date; a negative value means the due date has passed.
      const int dueIn = static_cast<int>(inv.DSpla.days() - today.days());
      // Invoices not yet due stay open 80 % of the time. Past-due ones stay open 60 % of the time
      // for customers flagged Dluznik and 6 % for others.
      bool open = dueIn >= 0 ? rnd.Chance(80) : rnd.Chance(c.HasFlag(DemoFlag::Dluznik) ? 60 : 6);
      if (c.CDo == DemoCDo && k < 2) open = true;  // demo always has something to pay
      if (open) {
        // 15 % of open invoices are half paid, so half of Brutto remains.
        inv.Doplatit = rnd.Chance(15) ? PercentOf(inv.Brutto, 50) : inv.Brutto;
        inv.StatusText = dueIn < 0 ? "Po splatnosti" : inv.Doplatit < inv.Brutto ? "Čiastočne uhradená" : "Neuhradená";
      } else {
        inv.StatusText = "Uhradená";
      }
      data_.documents_.push_back(inv);
    }
  }
  // The showcase customers always have an overdue invoice.
  for (int32_t cdo : {DemoCDo, 1006}) {
    for (DemoDocument& d : data_.documents_) {
      // Takes the first invoice of that customer due more than 10 days before today and makes it
      // fully unpaid; nothing changes when there is none.
      if (d.CDo != cdo || d.DocType != DemoDocInvoice || d.DSpla.days() >= today.days() - 10) continue;
      d.Doplatit = d.Brutto;
      d.StatusText = "Po splatnosti";
      break;
    }
  }
}

std::vector<DemoDocumentLine> DemoDataGenerator::DocumentLines(const DemoDataset& data, const DemoDocument& document) {
  // An invoice has the lines of its order, which is the document right before it.
  int64_t rid = document.RID;
  // An invoice's lines are found under RID - 1, its order; an order uses its own RID.
  if (document.DocType == DemoDocInvoice) rid -= 1;
  // Reads the products from the dataset tables, where Run moved them, so this works once
  // generation is done.
  return LinesOf(data.options_.Seed, rid, data.tables_->Products);
}

} // namespace tonvel
