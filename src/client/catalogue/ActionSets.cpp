// Action sets: which sets are valid, what the cart counts towards each
// variant, and the set prices written into the cart lines of reached
// variants. Also the record filter both action tables share.
#include "client/core/TMainDM.h"

#include "client/catalogue/ActionRules.h"
#include "client/catalogue/PriceFlags.h"
#include "client/core/LinkCalculation.h"
#include "client/core/ProgressCursor.h"
#include "common/ProgramTexts.h"
#include "store/ControlsDisabled.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tonvel {

using namespace PriceFlags;

namespace {

// Action lines are calculated for the set (or action) shown, not others.
bool ofCurrentAction(TCustomMemTable& row, TCustomMemTable& action) {
  return action.HasCurrentRecord() && row.FieldByName("RID").AsLargeInt() == action.FieldByName("RID").AsLargeInt();
}

// The lines of the current action, each exactly once. The line views are
// ordered by the product name, which the lines' own calculation fills in:
// a line read for the first time since the tables were loaded moves to its
// name's place, past lines a plain First/Next walk has not reached yet. So
// the rows are listed first, with the calculation off (nothing moves), and
// then visited one by one, each calculated as it is reached.
std::vector<TBookmark> ActionLineRows(TCustomMemTable& Lines) {
  struct Restore {
    TCustomMemTable& lines;
    TCustomMemTable::TNotifyEvent calc;
    ~Restore() { lines.SetOnCalcFields(std::move(calc)); }
  } restore{Lines, Lines.OnCalcFields()};
  Lines.SetOnCalcFields({});
  std::vector<TBookmark> rows;
  for (Lines.First(); !Lines.Eof(); Lines.Next()) rows.push_back(Lines.GetBookmark());
  return rows;
}

} // namespace

bool TMainDM::DoActionFilterRecord(TCustomMemTable& DataSet) {
  if (&DataSet == &vtActionSet && DataSet.FieldByName("IsSuperSale").AsBoolean()) return false;
  const DateTime today = DateTime::today();
  if (today < DataSet.FieldByName("DateFrom").AsDateTime() || DataSet.FieldByName("DateTo").AsDateTime() < today)
    return false;
  const int32_t flags = DataSet.FieldByName("Flags").AsInteger();
  if (!HasActionFlag(flags, ActionForEveryone) && !(HasActionFlag(flags, ActionForRetailNetwork) && Session.IsMemberOf(FarebnyZorel)))
    return false;
  const bool forPreOrder = DataSet.FieldByName("ForPreOrder").AsBoolean();
  if (PreOrderMode) return forPreOrder && DataSet.FieldByName("ActionRID").AsLargeInt() == PreOrderID;
  return !forPreOrder;
}

bool TMainDM::SyncActionProduct(TCustomMemTable& DataSet, bool ACalcFields) {
  const int32_t cis = DataSet.FieldByName("Cis").AsInteger();
  if (SyncProductLink(cis, true, ACalcFields, false)) return true;
  DataSet.FieldByName("Naz").SetAsString("Neznámá položka - číslo karty " + std::to_string(cis));
  return false;
}

void TMainDM::DoCalcActionSetSale(TCustomMemTable& DataSet) {
  if (!ofCurrentAction(DataSet, vtActionSet)) return;
  const int32_t flags = vtActionSet.FieldByName("Flags").AsInteger();
  const int32_t unitId = vtActionSet.FieldByName("UnitID").AsInteger();
  DataSet.FieldByName("Descr").SetAsString(ActionConditionText(HasActionFlag(flags, SetByValue),
                                                               DataSet.FieldByName("Qty").AsCurrency(),
                                                               IsSaleUnit(unitId) ? GetActionSetSaleUnit(true) : "",
                                                               vtActionSet.FieldByName("SaleBy").AsInteger(),
                                                               HasActionFlag(flags, ActionEveryProduct)));
}

void TMainDM::DoCalcActionSetItem(TCustomMemTable& DataSet) {
  if (!ofCurrentAction(DataSet, vtActionSet)) return;
  // Prices only when the catalogue is priced row by row (the goods window);
  // counting needs the quantities, not the prices.
  if (!SyncActionProduct(DataSet, static_cast<bool>(vtProduct.OnCalcFields()))) return;
  const TZbo& z = Zbo;
  FillActionLine(DataSet, vtActionSet, PreOrderMode ? z.Mnoz : std::min(z.Mnoz, z.Disp));
  const Currency price = DataSet.FieldByName("Price").AsCurrency();
  const Currency sale = vtActionSetSale.HasCurrentRecord() ? vtActionSetSale.FieldByName("Sale").AsCurrency() : Currency();
  DataSet.FieldByName("Cena").SetAsCurrency(
      sale > Currency() ? (Exact(price) * (Exact(100) - Exact(sale)) / Exact(100)).round() : price);
  DataSet.FieldByName("BasePrice").SetAsCurrency(z.CenaX1);
}

void TMainDM::FillActionLine(TCustomMemTable& DataSet, TCustomMemTable& Action, int32_t Available) {
  // An action in an unknown unit counts nothing rather than failing the cart.
  const int32_t unitId = Action.FieldByName("UnitID").AsInteger();
  const bool known = IsSaleUnit(unitId);
  const int32_t unit = known ? GetSaleUnitQty(unitId, vtProductLink) : 1;
  const TZbo& z = Zbo;
  DataSet.FieldByName("Unit").SetAsString(known ? GetSaleUnitText(unitId, false) : std::string());
  DataSet.FieldByName("UnitCoef").SetAsInteger(unit);
  DataSet.FieldByName("Mnoz").SetAsCurrency(Currency::fromInt(z.Mnoz));
  DataSet.FieldByName("UnitQty").SetAsInteger(z.Mnoz / unit);
  // Negative stock means nothing is available: it must not take away from
  // what the other products of the action count.
  DataSet.FieldByName("ValidQty").SetAsInteger(
      ActionValidQty(std::max(Available, 0), unit, known ? Action.FieldByName("SaleBy").AsInteger() : 0));
  DataSet.FieldByName("Zkr").SetAsString(vtProductLink.FieldByName("Zkr").AsStringView());
  DataSet.FieldByName("Naz").SetAsString(vtProductLink.FieldByName("Naz").AsStringView());
  DataSet.FieldByName("Disp").SetAsCurrency(Currency::fromInt(z.Disp));
}

TMainDM::TActionCount TMainDM::CountActionLines(TMemTable& Action, TMemTable& Lines, bool ByValue, TBookmark& ActionBM,
                                                TBookmark& LineBM) {
  const int32_t productCis = vtProduct.HasCurrentRecord() ? vtProduct.FieldByName("Cis").AsInteger() : 0;
  TActionCount count;
  TField& cis = Lines.FieldByName("Cis");
  TField& validQty = Lines.FieldByName("ValidQty");
  TField& unitCoef = Lines.FieldByName("UnitCoef");
  TField& cena = Lines.FieldByName("Cena");
  for (const TBookmark& row : ActionLineRows(Lines)) {
    Lines.GotoBookmark(row);
    if (ActionBM.empty() && productCis != 0 && cis.AsInteger() == productCis) {
      ActionBM = Action.GetBookmark();
      LineBM = Lines.GetBookmark();
    }
    const int64_t valid = validQty.AsInteger();
    count.MinQty = count.Any ? std::min(count.MinQty, valid) : valid;
    count.Any = true;
    count.Amount += ByValue ? cena.AsCurrency() * (valid * unitCoef.AsInteger()) : Currency::fromInt(valid);
  }
  return count;
}

void TMainDM::ActionSetRecalc() {
  const Currency need = vtActionSetSale.FieldByName("Qty").AsCurrency();
  const int32_t flags = vtActionSet.FieldByName("Flags").AsInteger();
  const TActionCount count =
      CountActionLines(vtActionSet, vtActionSetItem, HasActionFlag(flags, SetByValue), ActionSetBM, ActionSetItemBM);
  const Currency amount = count.Amount;
  const int64_t minQty = count.MinQty;

  const TActionOutcome outcome = EvaluateActionCondition(need, amount, minQty, HasActionFlag(flags, ActionEveryProduct));
  const int32_t setStatus = vtActionSetSale.RecNo() <= 1
                                ? outcome.Status
                                : std::max(vtActionSet.FieldByName("Status").AsInteger(), int32_t(outcome.Status));
  vtActionSetSale.Edit();
  vtActionSetSale.FieldByName("Status").SetAsInteger(outcome.Status);
  vtActionSetSale.FieldByName("Total").SetAsCurrency(amount);
  vtActionSetSale.Post();
  vtActionSet.Edit();
  vtActionSet.FieldByName("Status").SetAsInteger(setStatus);
  vtActionSet.Post();
}

void TMainDM::ActionSetUpdateItem() {
  TField& mnoz = vtActionSetItem.FieldByName("Mnoz");
  TField& cena = vtActionSetItem.FieldByName("Cena");
  TField& rid = vtActionSetItem.FieldByName("RID");
  TField& cis = vtActionSetItem.FieldByName("Cis");
  for (const TBookmark& row : ActionLineRows(vtActionSetItem)) {
    vtActionSetItem.GotoBookmark(row);
    const Currency setPrice = cena.AsCurrency();
    if (mnoz.AsCurrency() <= Currency() || setPrice <= Currency()) continue;
    if (!SyncProductLink(cis.AsInteger(), true, false, false)) continue;
    // An individual price is the customer's own; a lower price stays.
    if ((Zbo.ActionFlags & ActionIndividualPrice) != 0 || Zbo.Cena <= setPrice) continue;
    vtProductLink.Edit();
    vtProductLink.FieldByName("Cena").SetAsCurrency(setPrice);
    vtProductLink.FieldByName("PackagingFee").SetAsCurrency(Currency());
    vtProductLink.FieldByName("FinalPriceType").SetAsInteger(fptActionSet);
    const uint32_t discountFlags = (Zbo.DiscountFlags & ~DiscountPackagingSurcharge) | DiscountSuppressSurcharge;
    vtProductLink.FieldByName("DiscountFlags").SetAsInteger(static_cast<int32_t>(discountFlags));
    vtProductLink.FieldByName("ActionRID").SetAsLargeInt(rid.AsLargeInt());
    // Marks the price as set from outside the row's own calculation, so a
    // local recalculation keeps it.
    vtProductLink.FieldByName("CID").SetAsInteger(static_cast<int32_t>(vtProductLink.ChangeNumber()));
    vtProductLink.Post();
  }
}

void TMainDM::ActionSetInit(bool ARefreshTotal, bool SetBM) {
  ProgressCursor cursor(*this);
  ActionSetBM.clear();
  ActionSetItemBM.clear();
  {
    ControlsDisabled held(vtProduct, vtProductOrder, vtActionSet, vtActionSetSale, vtActionSetItem);
    if (vtActionSet.Active()) {
      vtActionSet.SetFiltered(false);
      vtActionSet.SetFiltered(true);
      LinkCalculation linkCalculation(*this);
      for (vtActionSet.First(); !vtActionSet.Eof(); vtActionSet.Next()) {
        // Variants in ascending amount: a higher reached variant's lower
        // prices replace the earlier ones.
        for (vtActionSetSale.First(); !vtActionSetSale.Eof(); vtActionSetSale.Next()) {
          ActionSetRecalc();
          if (vtActionSetSale.FieldByName("Status").AsInteger() == asReached) ActionSetUpdateItem();
        }
      }
      vtActionSet.First();
      ActionSetResetSale();
    }
    if (SetBM && !ActionSetBM.empty() && vtActionSet.BookmarkValid(ActionSetBM)) {
      vtActionSet.GotoBookmark(ActionSetBM);
      ActionSetResetSale();
      if (vtActionSetItem.BookmarkValid(ActionSetItemBM)) vtActionSetItem.GotoBookmark(ActionSetItemBM);
    }
  }
  if (ARefreshTotal) RefreshTotal(true);
  else TotalChangeID = 0;
}

void TMainDM::ActionSetResetSale() {
  if (!vtActionSetSale.Active()) return;
  for (int recNo = vtActionSetSale.RecordCount(); recNo >= 1; --recNo) {
    vtActionSetSale.SetRecNo(recNo);
    if (vtActionSetSale.FieldByName("Status").AsInteger() == asReached) return;
  }
  vtActionSetSale.First();
}

std::string TMainDM::GetActionSetDesc() {
  return vtActionSetSale.HasCurrentRecord() ? std::string(vtActionSetSale.FieldByName("Descr").AsStringView())
                                            : std::string();
}

std::string TMainDM::GetActionSetSaleUnit(bool Multiple) {
  return GetSaleUnitText(vtActionSet.FieldByName("UnitID").AsInteger(), Multiple);
}

} // namespace tonvel
