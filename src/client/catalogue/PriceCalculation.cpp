/*
 * Prices one product row: the base list price, then either an individual price, which ends the
 * search, or customer discounts, date and quantity actions, a broken-package surcharge, the trade
 * markup and a fixed fee. The steps keep their working values in s_ and share the working record
 * Zbo and the session with the data module. They also append Zbo.ItemText and set Zbo.FlagMnoz.
 * ApplyPrice and ApplyActionPrice replace a target only when it is still zero or higher than the
 * new price, so the lowest price wins, and ties keep the first. WriteResult stores the outcome,
 * unless the server priced the row after the last change ID. Arithmetic runs on 128 bits and each
 * step rounds once, half to even.
 */
#include "client/catalogue/PriceCalculation.h"

#include "client/catalogue/PriceExplanation.h"
#include "client/catalogue/PriceFlags.h"
#include "client/catalogue/ProductColumns.h"
#include "client/core/TMainDM.h"
#include "common/LocaleText.h"
#include "common/ProgramTexts.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tonvel {

using namespace PriceFlags;

namespace {

constexpr const char* CurrencyName = "EUR";

// "Akciová cena ..." for a quantity and/or order-value condition. A minimum
// quantity of one is no quantity condition, so with an order value it reads
// as the order-value text.
std::string ConditionText(int32_t Qty, Currency MinValue, Currency Price) {
  const bool byQty = Qty > 1 || (Qty == 1 && MinValue <= Currency());
  const std::string price = FormatNumber(Price, 2);
  if (byQty && MinValue <= Currency())
    return "Akciová cena " + price + " " + CurrencyName + " je platná od " + std::to_string(Qty) + " kusov";
  if (!byQty && MinValue > Currency())
    return "Akciová cena " + price + " " + CurrencyName + " je platná od minimálnej výšky objednávky " +
           FormatNumber(MinValue, 2) + " " + CurrencyName + " v základných cenách";
  if (byQty && MinValue > Currency())
    return "Akciová cena " + price + " " + CurrencyName + " je platná od " + std::to_string(Qty) +
           " kusov pri minimálnej výške objednávky " + FormatNumber(MinValue, 2) + " " + CurrencyName +
           " v základných cenách";
  return {};
}

// Every step below is one product and one quotient of amounts in
// ten-thousandths, computed exactly on 128 bits and rounded once.
constexpr int128 Percent = 100 * Currency::Scale;  // 100 % in ten-thousandths

// An overflowing product throws instead of wrapping.
int128 mul(int128 a, int128 b) {
  int128 r;
  if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("Price out of range");
  return r;
}

// A quotient that does not fit the 64-bit raw value throws instead of being cut.
Currency quotient(int128 num, int128 den) {
  const int128 q = divRoundHalfEven(num, den);
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
    throw std::overflow_error("Price out of range");
  return Currency::fromRaw(static_cast<int64_t>(q));
}

// price × (1 − percent/100)
Currency lessPercent(Currency price, Currency percent) {
  // Example: 10.00 (raw 100000) less 15 % gives 100000 × 850000 / 1000000 = 85000, that is 8.50.
  return quotient(mul(price.raw(), Percent - percent.raw()), Percent);
}

// price × (1 + percent/100)
Currency plusPercent(Currency price, Currency percent) {
  return quotient(mul(price.raw(), Percent + percent.raw()), Percent);
}

// price / (1 + percent/100); the divisor must be positive.
Currency dividedByPlusPercent(Currency price, Currency percent) {
  // With a negative percent this removes a discount. Example: 8.00 with −20 % gives 8.00 / 0.80 =
  // 10.00.
  return quotient(mul(price.raw(), Percent), Percent + percent.raw());
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

} // namespace

// Binds, once per calculation object, each column that the lookups and ReadSaleItem read from the
// sale-item, discount, supplier and barcode tables.
TPriceCalculation::TLookupFields::TLookupFields(TMainDM& dm)
    : ItemRID(dm.vtProdSaleItem, "RID"), ItemCDo(dm.vtProdSaleItem, "CDo"), ItemCSkl(dm.vtProdSaleItem, "CSkl"),
      ItemQty(dm.vtProdSaleItem, "Qty"), ItemPrice(dm.vtProdSaleItem, "Price"),
      ItemTypAkce(dm.vtProdSaleItem, "TypAkce"), ItemSlevaCDS(dm.vtProdSaleItem, "SlevaCDS"),
      ItemMinValue(dm.vtProdSaleItem, "MinValue"), ItemIsSleva(dm.vtProdSaleItem, "IsSleva"),
      ItemDatumOd(dm.vtProdSaleItem, "DatumOd"), ItemDatumDo(dm.vtProdSaleItem, "DatumDo"),
      RabatDeal(dm.vtRabat, "Deal"), RabatRabat(dm.vtRabat, "Rabat"), SupplierZkr(dm.vtSupplier, "Zkr"),
      SupplierBody(dm.vtSupplier, "Body"), BarcodeEAN(dm.vtBarcodeLink, "EAN") {}

TPriceCalculation::TPriceCalculation(TMainDM& dm) : dm_(dm), f_(dm) {}

// Runs before each row, so nothing carries over between rows. A PriceCalcType of 0 makes the first
// ApplyPrice call fill in the type and the common flags.
void TPriceCalculation::TState::Reset() {
  Cena1 = Cena2 = Cena = CenaX1 = CenaX2 = PackagingFee = OrigFinalPrice = Currency();
  AkceText.clear();
  ErrorText.clear();
  PriceGroupId = DiscountPriceGroup = PriceCalcType = 0;
  FinalPriceType = fptUnknown;
  ActionRID = DiscountRID = 0;
  ActionType = 0;
  ActionFlags = CommonFlags = DiscountFlags = 0;
  BaseDiscountLevel = AddedDiscountLevel = Currency();
}

// BuildCommonFlags reads s_.PriceCalcType, so it must run after that field is set, as ApplyPrice
// does.
uint32_t TPriceCalculation::BuildCommonFlags() const {
  const TSession& session = dm_.Session;
  const TZbo& zbo = dm_.Zbo;
  uint32_t flags = 0;
  if (session.CenyIndividual) flags |= CommonIndividualPrices;
  if (!session.PovolitAkce) flags |= CommonActionsNotAllowed;
  if (session.PodMinCenu) flags |= CommonBelowMinimumPrice;
  if (!session.ZdrazitBaleni) flags |= CommonNoPackagingSurcharge;
  if (session.JenUcelenaBaleni) flags |= CommonWholePackagesOnly;
  if (s_.PriceCalcType == pctWholesale) flags |= CommonWholesale;
  if (!zbo.ZdrazitBaleni) flags |= CommonProductNoSurcharge;
  if (zbo.JenUcelenaBal) flags |= CommonProductWholePackages;
  if (zbo.CenaSPD > Currency()) flags |= CommonFixedFee;
  return flags;
}

// Offers a price to Target, after a discount or a markup given as a negative discount. candidate_
// keeps every offered price, taken or not, for the recorder. Example: with Target 0, a price of
// 12.00 with 10 % off becomes 10.80 and is taken. A later 11.00 is refused because 10.80 is not
// higher.
bool TPriceCalculation::ApplyPrice(Currency& Target, int32_t Group, uint32_t Flags, Currency Discount,
                                   Currency Price) {
  if (Discount > Currency()) {
    Price = lessPercent(Price, Discount);
  } else if (Discount < Currency()) {
    // A negative discount is a markup: the price is the list price the
    // discount would have been taken from. A markup of 100 % or more has no
    // such price.
    if (Discount <= -Currency::fromInt(100)) {
      candidate_ = Currency();
      return false;
    }
    Price = dividedByPlusPercent(Price, Discount);
  }
  candidate_ = Price;
  // This runs before the price is checked, so even a refused first offer fixes the row's price
  // type and common flags.
  if (s_.PriceCalcType == 0) {
    s_.PriceCalcType = dm_.Session.PriceCalcType;
    s_.CommonFlags = BuildCommonFlags();
  }
  if (Price <= Currency()) return false;
  if (!(Target.isZero() || Target > Price)) return false;
  // A plain price records its price group, while a discounted one records the discount level,
  // group and flags. Either one replaces the final price type.
  if (Discount.isZero()) {
    s_.PriceGroupId = Group;
    const bool base = (Group == GroupBaseWholesale && s_.PriceCalcType == pctWholesale) ||
                      (Group == GroupBaseRetail && s_.PriceCalcType == pctRetail);
    s_.FinalPriceType = base ? fptBasePrice : fptOtherPriceGroup;
  } else {
    s_.BaseDiscountLevel = Discount;
    s_.DiscountPriceGroup = Group;
    s_.DiscountFlags = Flags != 0 ? Flags : DiscountNoFlag;
    if (Discount < Currency()) s_.DiscountFlags |= DiscountNegative;
    if (dm_.Session.ObchodniPrirazka > Currency()) s_.DiscountFlags |= DiscountTradeMarkup;
    s_.FinalPriceType = fptDiscounts;
  }
  Target = Price;
  s_.CenaX1 = Price;
  return true;
}

// Offers an action price to Target. Negative discounts are refused here, and a taken price starts
// its action flags afresh; SetActionFlags adds to them afterwards.
bool TPriceCalculation::ApplyActionPrice(Currency& Target, int32_t Qty, int32_t ActType, int64_t RID,
                                         Currency Discount, Currency Price) {
  candidate_ = Currency();
  if (Discount < Currency()) return false;
  if (Discount > Currency()) Price = lessPercent(Price, Discount);
  candidate_ = Price;
  if (Price <= Currency()) return false;
  if (!(Target.isZero() || Target > Price)) return false;
  s_.ActionFlags = 0;
  s_.AddedDiscountLevel = Discount > Currency() ? Discount : Currency();
  s_.ActionRID = RID;
  s_.ActionType = ActType;
  if (Qty > 1) s_.ActionFlags |= ActionMinimumQuantity;
  s_.FinalPriceType = fptPriceAction;
  Target = Price;
  return true;
}

void TPriceCalculation::SetActionFlags(int32_t ItemCDo, bool IsSleva) {
  if (s_.ActionType == ActionIndividual200 || s_.ActionType == ActionIndividual300 ||
      s_.ActionType == ActionIndividual301) {
    s_.ActionFlags |= ActionIndividualPrice;
    if (ItemCDo > 0 && ItemCDo == dm_.Session.CD1) s_.ActionFlags |= ActionHeadOffice;
  }
  s_.ActionFlags |= IsSleva ? ActionDiscountItem : ActionPriceItem;
}

// Collects the distinct dated actions into AkceText after a single "Datumové akce:" label. Types
// without a name, and sale-outs of another warehouse, are left out. Discount items are marked with
// "*".
void TPriceCalculation::AddActionText(int32_t ActType, bool IsSleva, int32_t CSkl, DateTime DateFrom,
                                      DateTime DateTo) {
  std::string name = PriceTypeText(ActType, 0);
  if (name.empty()) return;
  if (ActType == ActionSaleOut && CSkl > 0 && CSkl != dm_.CurrentStockID) return;
  if (IsSleva) name += "*";
  constexpr std::string_view Label = "Datumové akce:";
  if (!contains(s_.AkceText, Label)) {
    if (!s_.AkceText.empty()) s_.AkceText += " + ";
    s_.AkceText += Label;
  }
  const std::string entry = name + " [" + ShortDateText(DateFrom) + " - " + ShortDateText(DateTo) + "]";
  if (!contains(s_.AkceText, entry)) s_.AkceText += " " + entry;
}

// Adds an entry to Zbo.ItemText as a quoted "key=message", separating entries with ";".
void TPriceCalculation::AddQtyText(int32_t Qty, Currency MinValue, Currency Price) {
  // The price steps never pass a pattern of their own, so an entry exists
  // only for a quantity or order-value condition.
  std::string message;
  if (Qty >= 1 || MinValue > Currency()) message = ConditionText(Qty, MinValue, Price);
  if (message.empty()) return;
  std::string& list = dm_.Zbo.ItemText;
  if (!list.empty()) list += ";";
  list += "\"" + FormatPriceKey(Price) + "=" + message + "\"";
}

// Returns true when the quantity and order-value conditions are both met. When not, the lowest
// action price below the current price is kept in CenaX2 with its condition. Example: Qty 6
// against Mnoz 4 at 9.00 against 10.00 sets CenaX2 to 9.00 and returns false, while with Mnoz 0 it
// returns true.
bool TPriceCalculation::CheckQtyCondition(int32_t Qty, Currency MinValue, Currency ActPrice) {
  const TZbo& zbo = dm_.Zbo;
  const bool qtyMet = Qty <= 1 || zbo.Mnoz >= Qty;
  const bool valueMet = MinValue <= Currency() || dm_.Totals.BaseTotalAvail >= MinValue;
  if (qtyMet && valueMet) return true;
  if (ActPrice > Currency() && ActPrice < s_.Cena && (s_.CenaX2.isZero() || s_.CenaX2 > ActPrice)) {
    s_.CenaX2 = ActPrice;
    s_.ErrorText = ConditionText(Qty, MinValue, ActPrice);
  }
  // A product not yet ordered shows the action price with its condition.
  return zbo.Mnoz <= 0;
}

// Copies the current vtProdSaleItem row, so later lookups cannot change what the loop reads.
TPriceCalculation::TSaleItem TPriceCalculation::ReadSaleItem() const {
  TSaleItem item;
  item.RID = f_.ItemRID->AsLargeInt();
  item.CDo = f_.ItemCDo->AsInteger();
  item.CSkl = f_.ItemCSkl->AsInteger();
  item.Qty = f_.ItemQty->AsInteger();
  item.Price = f_.ItemPrice->AsCurrency();
  item.TypAkce = f_.ItemTypAkce->AsInteger();
  item.SlevaCDS = f_.ItemSlevaCDS->AsInteger();
  item.MinValue = f_.ItemMinValue->AsCurrency();
  item.IsSleva = f_.ItemIsSleva->AsBoolean();
  item.DatumOd = f_.ItemDatumOd->AsDateTime();
  item.DatumDo = f_.ItemDatumDo->AsDateTime();
  return item;
}

// Looks for individual prices of type 200, or of types 300 and 301. It takes only current,
// non-discount items whose CDo is the session's CDo or CD1. The walk starts at the key for T but
// then goes through all later items of the product. It competes against s_.Cena, here the base
// price, so the result is the lowest taken price or zero.
Currency TPriceCalculation::FindSaleItemPrice(int32_t T) {
  const int32_t cis = dm_.Zbo.Cis;
  const TSession& session = dm_.Session;
  Currency result;
  dm_.InitSaleItemKey(cis, T);
  while (dm_.SaleItemDoNext(cis, 0)) {
    const TSaleItem item = ReadSaleItem();
    if (item.DatumDo < today_) continue;
    if (item.CDo <= 0 || (item.CDo != session.CDo && item.CDo != session.CD1)) continue;
    if (item.IsSleva || item.Price < Currency()) continue;
    const bool typeMatches =
        T == ActionIndividual200
            ? item.TypAkce == ActionIndividual200
            : (item.TypAkce == ActionIndividual300 || item.TypAkce == ActionIndividual301);
    if (!typeMatches) continue;
    AddActionText(item.TypAkce, false, 0, item.DatumOd, item.DatumDo);
    // The lowest unconditional price becomes the reference price CenaX1.
    if (item.Qty < 2 && (s_.CenaX1.isZero() || s_.CenaX1 > item.Price)) s_.CenaX1 = item.Price;
    if (item.Qty >= 2) {
      dm_.Zbo.FlagMnoz = true;
      AddQtyText(item.Qty, Currency(), item.Price);
      if (!CheckQtyCondition(item.Qty, Currency(), item.Price)) continue;
    }
    if (ApplyActionPrice(s_.Cena, item.Qty, item.TypAkce, item.RID, Currency(), item.Price)) {
      SetActionFlags(item.CDo, false);
      result = item.Price;
    }
  }
  return result;
}

// Needs a positive customer number, a row for the product's individual price and a positive value.
// Otherwise price is left untouched.
bool TPriceCalculation::FindIndividualRabatPrice(int32_t CustomerNo, Currency& price) {
  if (CustomerNo <= 0) return false;
  TCustomMemTable& rabat = dm_.vtRabat;
  if (!rabat.Active() || !rabat.FindKey({Variant(CustomerNo), Variant(RabatIndividualPrice), Variant(dm_.Zbo.Cis)}))
    return false;
  const Currency value = f_.RabatRabat->AsCurrency();
  if (value <= Currency()) return false;
  price = value;
  return true;
}

// Looks up the customer's general, per-product, per-code and per-maker discounts. The deal decides
// which list price each is taken from, and an unknown deal has no base and is skipped. All
// lookups, for both customers, compete on s_.Cena2, which starts at the base price.
void TPriceCalculation::ApplyCustomerRabat(int32_t CustomerNo) {
  if (CustomerNo <= 0) return;
  TCustomMemTable& rabat = dm_.vtRabat;
  if (!rabat.Active()) return;
  const TZbo& zbo = dm_.Zbo;
  struct Lookup {
    int32_t type;
    int32_t index;
    uint32_t flag;
    bool wanted;
  };
  const Lookup lookups[] = {
      {RabatGeneral, 0, DiscountGeneral, true},
      {RabatPerProduct, zbo.Cis, DiscountPerProduct, zbo.Cis > 0},
      {RabatPerCode, zbo.Kod, DiscountPerCode, zbo.Kod > 0},
      {RabatPerMaker, zbo.CDo, DiscountPerMaker, zbo.CDo > 0},
  };
  for (const Lookup& l : lookups) {
    if (!l.wanted || !rabat.FindKey({Variant(CustomerNo), Variant(l.type), Variant(l.index)})) continue;
    const int32_t deal = f_.RabatDeal->AsInteger();
    const Currency discount = f_.RabatRabat->AsCurrency();
    Currency base;
    if (deal == GroupBaseWholesale) base = zbo.CenaV1;
    else if (deal == GroupBaseRetail) base = zbo.CenaV12;
    else if (deal == GroupRetail214) base = zbo.CenaV14;
    if (base <= Currency() || discount.isZero()) continue;
    const bool taken = ApplyPrice(s_.Cena2, deal, l.flag, discount, base);
    // Marked as the head office's only when the head office's discount was the one taken.
    if (taken && CustomerNo == dm_.Session.CD1) s_.DiscountFlags |= DiscountHeadOffice;
    if (rec_) rec_->Discount(CustomerNo == dm_.Session.CD1, l.type, deal, base, discount, candidate_, taken);
  }
}

// Runs after the customer discounts, because discount items must match the discount group those
// set. It starts from the base price in pre-order, or from the discounted price otherwise. Each
// action item then must pass the filters below before competing for s_.Cena, and the recorder is
// told why each non-individual item was left out.
void TPriceCalculation::ApplyActions() {
  TZbo& zbo = dm_.Zbo;
  const TSession& session = dm_.Session;
  s_.Cena = dm_.PreOrderID > 0 ? s_.Cena1 : s_.Cena2;
  if (!session.PovolitAkce) return;
  dm_.InitSaleItemKey(zbo.Cis, 0);
  while (dm_.SaleItemDoNext(zbo.Cis, 0)) {
    TSaleItem item = ReadSaleItem();
    const auto skip = [&](TActionOutcome why, const std::string& detail = {}) {
      // Individual prices are looked for before the actions.
      const bool individual = item.TypAkce == ActionIndividual200 || item.TypAkce == ActionIndividual300 ||
                              item.TypAkce == ActionIndividual301;
      if (rec_ && !individual)
        rec_->Action(item.TypAkce, item.IsSleva, item.DatumOd, item.DatumDo, item.CSkl, item.Price, Currency(), why,
                     detail);
    };
    // In pre-order mode only the price item of the active pre-order counts, and outside it
    // pre-order items never count.
    if (dm_.PreOrderMode) {
      if (item.IsSleva || item.RID != dm_.PreOrderID) {
        skip(TActionOutcome::NotThisPreOrder);
        continue;
      }
    } else if (item.TypAkce == ActionPreOrder) {
      skip(TActionOutcome::PreOrderOnly);
      continue;
    }
    // A price item's price includes the fixed fee, which is added back
    // after all discounts.
    if (!item.IsSleva && zbo.CenaSPD > Currency()) item.Price = item.Price - zbo.CenaSPD;
    if (item.IsSleva && item.SlevaCDS != s_.DiscountPriceGroup) {
      skip(TActionOutcome::OtherDiscountGroup);
      continue;
    }
    // A negative warehouse never matches, and 0 matches every warehouse.
    if (item.CSkl < 0 || (item.CSkl > 0 && item.CSkl != dm_.CurrentStockID)) {
      skip(TActionOutcome::OtherWarehouse);
      continue;
    }
    if (item.Price < Currency()) {
      skip(TActionOutcome::InvalidPrice);
      continue;
    }
    if (item.DatumDo < today_) {
      skip(TActionOutcome::Expired);
      continue;
    }
    bool member = true;
    switch (item.TypAkce) {
    case ActionRetailNetwork: member = session.IsMemberOf(FarebnyZorel); break;
    case ActionCompanyDayPresent: member = session.IsMemberOf(FiremnyDen); break;
    case ActionPlaster: member = session.IsMemberOf(AkceOmietky); break;
    case ActionWholesale:
    case ActionCompanyDayAbsent:
    case ActionSaleOut:
    case ActionPreOrder: break;
    default:
      skip(TActionOutcome::UnknownType);
      continue;
    }
    if (!member) {
      skip(TActionOutcome::NotMember);
      continue;
    }
    AddActionText(item.TypAkce, item.IsSleva, item.CSkl, item.DatumOd, item.DatumDo);
    // A discount item's price is a percent of Cena2. Example: 10 % off 20.00 gives 18.00.
    const Currency a = item.IsSleva ? lessPercent(s_.Cena2, item.Price) : item.Price;
    std::string condition;
    if (item.Qty > 1 || item.MinValue > Currency()) {
      if (item.Qty > 1) zbo.FlagMnoz = true;
      AddQtyText(item.Qty, item.MinValue, a);
      const bool met = CheckQtyCondition(item.Qty, item.MinValue, a);
      if (rec_) condition = ConditionShortfall(item.Qty, item.MinValue, zbo.Mnoz, dm_.Totals.BaseTotalAvail);
      if (!met) {
        skip(TActionOutcome::ConditionNotMet, condition);
        continue;
      }
    } else if (s_.CenaX1.isZero() || s_.CenaX1 > a) {
      s_.CenaX1 = a;
    }
    const bool taken = item.IsSleva
                           ? ApplyActionPrice(s_.Cena, item.Qty, item.TypAkce, item.RID, item.Price, s_.Cena2)
                           : ApplyActionPrice(s_.Cena, item.Qty, item.TypAkce, item.RID, Currency(), item.Price);
    if (taken) SetActionFlags(item.CDo, item.IsSleva);
    if (rec_)
      rec_->Action(item.TypAkce, item.IsSleva, item.DatumOd, item.DatumDo, item.CSkl, item.Price, candidate_,
                   taken ? TActionOutcome::Taken : TActionOutcome::NotLower, condition);
  }
  // The action list price competes last as a plain price. If taken, it also sets the row's price
  // group and type.
  const bool listTaken = ApplyPrice(s_.Cena, GroupActionWholesale, 0, Currency(), zbo.CenaV3);
  if (rec_ && zbo.CenaV3 > Currency()) rec_->ActionList(zbo.CenaV3, listTaken);
}

// Keeps the price before the surcharge as OrigFinalPrice. Then it spreads a charge for the pieces
// beyond whole packages over every available ordered piece. A quantity of zero or less leaves
// nothing loose, so the later division by q only runs with q positive.
void TPriceCalculation::ApplyPackagingSurcharge() {
  const TZbo& zbo = dm_.Zbo;
  s_.OrigFinalPrice = s_.Cena;
  if (!zbo.ZdrazitBaleni || !dm_.Session.ZdrazitBaleni || (s_.DiscountFlags & DiscountSuppressSurcharge)) return;
  // Without a package size there are no broken packages to charge for.
  if (zbo.Baleni <= 0) return;
  const int32_t q = std::min(zbo.Mnoz, zbo.Disp);
  const int32_t loose = q % zbo.Baleni;
  if (loose <= 0) return;
  // Example: Baleni 6, Mnoz 10 and Disp 20 leave 4 loose pieces. At 5.00 and a rate of 2, the fee
  // is 5.00 × 2 × 4 / 100 = 0.40, and Cena becomes (50.00 + 0.40) / 10 = 5.04.
  s_.PackagingFee = quotient(mul(mul(s_.Cena.raw(), dm_.Totals.PackagingRate.raw()), loose), Percent);
  if (s_.PackagingFee <= Currency()) return;
  // Spread over every available piece of the line.
  s_.Cena = quotient(mul(q, s_.Cena.raw()) + s_.PackagingFee.raw(), q);
  s_.DiscountFlags |= DiscountPackagingSurcharge;
  if (rec_) rec_->PackagingSurcharge(loose, q, dm_.Totals.PackagingRate, s_.PackagingFee, s_.Cena);
}

// The markup divides by 1 − m/100, so 10.00 with 20 % becomes 12.50. It touches every price but
// Cena1. The fixed fee is added after the markup, so it is never marked up, and positive reference
// prices get it too.
void TPriceCalculation::ApplyMarkupAndFee() {
  const Currency m = dm_.Session.ObchodniPrirazka;
  // A markup of 100 % or more has no price; such a setting is ignored.
  if (m > Currency() && m < Currency::fromInt(100)) {
    for (Currency* v : {&s_.Cena2, &s_.Cena, &s_.OrigFinalPrice}) *v = dividedByPlusPercent(*v, -m);
    if (rec_) rec_->Markup(m, s_.Cena);
  }
  const Currency fee = dm_.Zbo.CenaSPD;
  if (fee > Currency()) {
    for (Currency* v : {&s_.Cena1, &s_.Cena2, &s_.Cena, &s_.OrigFinalPrice}) *v += fee;
    if (s_.CenaX1 > Currency()) s_.CenaX1 += fee;
    if (s_.CenaX2 > Currency()) s_.CenaX2 += fee;
    if (rec_) rec_->FixedFee(fee, s_.Cena);
  }
}

void TPriceCalculation::Calculate(TCustomMemTable& DataSet) {
  // 1. Reset and load.
  s_.Reset();
  // The date changes only from one second to the next: read once a second,
  // not for every row.
  if (const std::time_t now = std::time(nullptr); now != todaySecond_) {
    // Every row priced within the same second reuses the date read first.
    todaySecond_ = now;
    today_ = DateTime::today();
  }
  dm_.InitZbo(DataSet);
  TZbo& zbo = dm_.Zbo;
  const TSession& session = dm_.Session;
  // Both are rebuilt by the steps below, so they are cleared for each row.
  zbo.ItemText.clear();
  zbo.FlagMnoz = false;
  zbo.IsInitialized = true;

  // 2. Base price.
  const bool baseTaken = session.PriceCalcType == pctWholesale
                             ? ApplyPrice(s_.Cena1, GroupBaseWholesale, 0, Currency(), zbo.CenaV1)
                             : ApplyPrice(s_.Cena1, GroupBaseRetail, 0, Currency(), zbo.CenaV12);
  // The discounted and final prices start from the base price, and every later step can only lower
  // them.
  if (baseTaken) s_.Cena2 = s_.Cena = s_.Cena1;
  if (rec_) rec_->ListPrice(session.PriceCalcType != pctWholesale, candidate_, baseTaken);

  // 3. Individual price: final, nothing else applies to it.
  Currency p;
  // Searches in order: the customer's individual price list, then the discount table for the
  // customer and for the head office, and last action type 200.
  if (session.CenyIndividual) {
    p = FindSaleItemPrice(ActionIndividual300);
  } else if (FindIndividualRabatPrice(session.CDo, p)) {
    s_.ActionFlags = ActionFromDiscountTable | ActionIndividualPrice;
  } else if (session.CD1 > 0 && FindIndividualRabatPrice(session.CD1, p)) {
    s_.ActionFlags = ActionFromDiscountTable | ActionHeadOffice | ActionIndividualPrice;
  } else {
    p = FindSaleItemPrice(ActionIndividual200);
  }
  if (p > Currency()) {
    s_.Cena2 = s_.Cena = p;
    if (rec_)
      rec_->IndividualPrice(session.CenyIndividual                          ? "individuální ceník zákazníka"
                            : (s_.ActionFlags & ActionFromDiscountTable) == 0 ? "individuální cena (akce)"
                            : (s_.ActionFlags & ActionHeadOffice)             ? "individuální cena centrály"
                                                                              : "individuální cena zákazníka",
                            p);
  }
  s_.OrigFinalPrice = s_.Cena;

  // An individual price skips discounts, actions, the surcharge, the markup and the fee.
  if (p <= Currency()) {
    // 4. Customer discounts: each from its group's list price, lowest wins.
    ApplyCustomerRabat(session.CDo);
    ApplyCustomerRabat(session.CD1);
    // 5. Actions.
    ApplyActions();
    // 6. Broken-package surcharge.
    ApplyPackagingSurcharge();
    // 7. Trade markup and fixed fee.
    ApplyMarkupAndFee();
  }
  WriteResult(dm_.ProductColumns.Of(DataSet, dm_.CurrentStockField, dm_.ZkrFieldName));
}

// Writes the calculated values into the row's columns, with budget prices and server prices taking
// precedence where they apply.
void TPriceCalculation::WriteResult(const TProductColumns& c) {
  TZbo& zbo = dm_.Zbo;
  const TSession& session = dm_.Session;

  // 8. Budget eligibility.
  const bool allowed = (s_.FinalPriceType == fptBasePrice && s_.PriceGroupId == GroupBaseWholesale) ||
                       (s_.FinalPriceType == fptDiscounts && s_.DiscountPriceGroup == GroupBaseWholesale &&
                        (s_.DiscountFlags & DiscountPerCode));
  // A budget price is allowed only on the wholesale base price, or on a per-code discount taken
  // from the wholesale group.
  PutBoolean(*c.BudgetPriceAllowed, allowed && session.SaleBudgetEnabled);

  // 9. Client budget price.
  if (zbo.IsBudgetPrice) {
    // A budget price cannot stand in pre-order mode or with budgets switched off. The row then
    // drops it and forgets its server CID.
    if (dm_.PreOrderMode || !session.SaleBudgetEnabled) {
      if (rec_) rec_->Budget(zbo.Cena, false);
      zbo.CID = 0;
      zbo.IsBudgetPrice = false;
      PutBoolean(*c.BudgetPriceApplied, false);
    } else {
      s_.Cena = zbo.Cena;
      s_.FinalPriceType = fptClientBudgetPrice;
      if (rec_) rec_->Budget(s_.Cena, true);
    }
  }
  // The price a budget price is measured against: the server's once it has
  // priced the line (kept until a forced recalculation), else the local one.
  const bool serverPriced = zbo.CID > 0 && zbo.CID >= dm_.DataChangeID;
  if (!(zbo.IsBudgetPrice && serverPriced)) PutCurrency(*c.OrigFinalPrice, s_.OrigFinalPrice);

  // 10. Local prices, unless the server priced this row after the last
  // full local recalculation was asked for.
  if (zbo.CID <= 0 || zbo.CID < dm_.DataChangeID) {
    PutInteger(*c.PriceGroupId, s_.PriceGroupId);
    PutInteger(*c.PriceCalcType, s_.PriceCalcType);
    PutInteger(*c.FinalPriceType, s_.FinalPriceType);
    PutLargeInt(*c.ActionRID, s_.ActionRID);
    PutInteger(*c.ActionType, s_.ActionType);
    PutInteger(*c.ActionFlags, static_cast<int32_t>(s_.ActionFlags));
    PutInteger(*c.CommonFlags, static_cast<int32_t>(s_.CommonFlags));
    PutLargeInt(*c.DiscountRID, s_.DiscountRID);
    PutInteger(*c.DiscountFlags, static_cast<int32_t>(s_.DiscountFlags));
    PutCurrency(*c.BaseDiscountLevel, s_.BaseDiscountLevel);
    PutCurrency(*c.AddedDiscountLevel, s_.AddedDiscountLevel);
    PutCurrency(*c.Cena1, s_.Cena1);
    PutCurrency(*c.Cena2, s_.Cena2);
    PutCurrency(*c.Cena, s_.Cena);
  } else {
    // A budget row keeps its own prices and gets only the budget price type. Otherwise the
    // server's prices replace the local ones, so the tax price and points below use them.
    if (zbo.IsBudgetPrice) PutInteger(*c.FinalPriceType, s_.FinalPriceType);
    else {
      if (rec_) rec_->ServerPrice(zbo.Cena, s_.Cena);
      s_.Cena1 = zbo.Cena1;
      s_.Cena2 = zbo.Cena2;
      s_.Cena = zbo.Cena;
      // The surcharge belongs to the price it was set with (none on a set
      // price), not to the local price computed beside it.
      s_.PackagingFee = c.PackagingFee->AsCurrency();
    }
  }

  if (rec_) rec_->Final(s_.Cena);
  // 11. Always written.
  PutCurrency(*c.CenaX1, s_.CenaX1);
  PutCurrency(*c.CenaX2, s_.CenaX2);
  // The price with tax adds the product's DPH percent to the final price.
  PutCurrency(*c.CenaDPH, plusPercent(s_.Cena, zbo.DPH));
  PutCurrency(*c.PackagingFee, s_.PackagingFee);
  PutString(*c.AkceText, s_.AkceText);
  PutString(*c.ErrorText, s_.ErrorText);
  PutBoolean(*c.FlagMnoz, zbo.FlagMnoz);
  PutCurrency(*c.Disp, c.Stock ? c.Stock->AsCurrency() : Currency());
  PutString(*c.Zkr, c.ShortCode ? c.ShortCode->AsStringView() : std::string_view());

  TCustomMemTable& supplier = dm_.vtSupplier;
  if (supplier.Active() && supplier.FindKey({Variant(zbo.CDo)})) {
    PutString(*c.Dod, f_.SupplierZkr->AsStringView());
    const int32_t points = f_.SupplierBody->AsInteger();
    const int32_t pieces = std::max(zbo.Mnoz, 1);
    // Points are the price times the pieces times the supplier's points, divided by 1000. An
    // unordered row counts one piece. Example: 2.50 × 4 × 3 / 1000 gives 0.03.
    PutCurrency(*c.Body, quotient(mul(mul(s_.Cena.raw(), pieces), points), 1000));
  } else {
    PutString(*c.Dod, "");
    PutCurrency(*c.Body, Currency());
  }
  TCustomMemTable& barcode = dm_.vtBarcodeLink;
  // Shows the barcode found under the product with a second key value of 0, or an empty string
  // when there is none.
  if (barcode.Active() && barcode.FindKey({Variant(zbo.Cis), Variant(0)}))
    PutString(*c.EAN, f_.BarcodeEAN->AsStringView());
  else
    PutString(*c.EAN, "");
}

} // namespace tonvel
