// Goods-free actions: how often the cart meets each valid action's
// condition, and the gifts that earns. The gifts are only shown; nothing
// about them goes into the cart or the order.
#include "client/core/TMainDM.h"

#include "client/catalogue/ActionRules.h"
#include "client/core/ProgressCursor.h"
#include "common/ProgramTexts.h"
#include "store/ControlsDisabled.h"

#include <algorithm>

namespace tonvel {

namespace {

bool ofCurrentAction(TCustomMemTable& row, TCustomMemTable& action) {
  return action.HasCurrentRecord() && row.FieldByName("RID").AsLargeInt() == action.FieldByName("RID").AsLargeInt();
}

} // namespace

void TMainDM::DoCalcGoodsFreeItem(TCustomMemTable& DataSet) {
  // Shown lines are priced afresh; counting reads the cart lines as priced
  // last (a product not in the cart counts nothing at any price).
  if (!ofCurrentAction(DataSet, vtGoodsFree) || !SyncActionProduct(DataSet, !FCountingGoodsFree)) return;
  // Only what is in stock counts, in pre-order mode too.
  FillActionLine(DataSet, vtGoodsFree, std::min(Zbo.Mnoz, Zbo.Disp));
  DataSet.FieldByName("Cena").SetAsCurrency(Zbo.Cena);
}

void TMainDM::DoCalcGoodsFreeGift(TCustomMemTable& DataSet) {
  if (!ofCurrentAction(DataSet, vtGoodsFree)) return;
  DataSet.FieldByName("Mnoz").SetAsCurrency(
      Currency::fromInt(int64_t(DataSet.FieldByName("Qty").AsInteger()) * vtGoodsFree.FieldByName("HitCount").AsInteger()));
  DataSet.FieldByName("Cena").SetAsCurrency(DataSet.FieldByName("Price").AsCurrency());
  if (!SyncActionProduct(DataSet, true)) return;
  DataSet.FieldByName("Zkr").SetAsString(vtProductLink.FieldByName("Zkr").AsStringView());
  DataSet.FieldByName("Naz").SetAsString(vtProductLink.FieldByName("Naz").AsStringView());
  DataSet.FieldByName("Disp").SetAsCurrency(Currency::fromInt(Zbo.Disp));
}

void TMainDM::GoodsFreeRecalc() {
  const Currency need = vtGoodsFree.FieldByName("Qty").AsCurrency();
  const int32_t flags = vtGoodsFree.FieldByName("Flags").AsInteger();
  const TActionCount count = CountActionLines(vtGoodsFree, vtGoodsFreeItem, HasActionFlag(flags, GoodsFreeByValue),
                                              GoodsFreeBM, GoodsFreeItemBM);
  Currency amount = count.Amount;
  const int64_t minQty = count.MinQty;
  // Without condition products the order's value decides.
  if (!count.Any) amount = Totals.FinalTotalAvail;

  TActionOutcome outcome = EvaluateActionCondition(need, amount, minQty, HasActionFlag(flags, ActionEveryProduct));
  if (HasActionFlag(flags, GoodsFreeOneHit)) outcome.Hits = std::min<int64_t>(outcome.Hits, 1);
  vtGoodsFree.Edit();
  vtGoodsFree.FieldByName("HitCount").SetAsInteger(static_cast<int32_t>(std::min<int64_t>(outcome.Hits, INT32_MAX)));
  vtGoodsFree.FieldByName("Status").SetAsInteger(outcome.Status);
  vtGoodsFree.FieldByName("Total").SetAsCurrency(amount);
  vtGoodsFree.Post();
}

void TMainDM::GoodsFreeInit() {
  ProgressCursor cursor(*this);
  GoodsFreeBM.clear();
  GoodsFreeItemBM.clear();
  ControlsDisabled held(vtProduct, vtProductOrder, vtGoodsFree, vtGoodsFreeGift, vtGoodsFreeItem);
  if (!vtGoodsFree.Active()) return;
  // The gifts follow the hit count being computed; they are calculated
  // again when shown. The condition products are counted afresh.
  const TCustomMemTable::TNotifyEvent giftCalc = vtGoodsFreeGift.OnCalcFields();
  vtGoodsFreeGift.SetOnCalcFields({});
  struct Restore {
    TCustomMemTable& gift;
    const TCustomMemTable::TNotifyEvent& calc;
    ~Restore() { gift.SetOnCalcFields(calc); }
  } restore{vtGoodsFreeGift, giftCalc};
  vtGoodsFree.SetFiltered(false);
  vtGoodsFree.SetFiltered(true);
  FCountingGoodsFree = true;
  struct Counted {
    bool& flag;
    ~Counted() { flag = false; }
  } counted{FCountingGoodsFree};
  for (vtGoodsFree.First(); !vtGoodsFree.Eof(); vtGoodsFree.Next()) GoodsFreeRecalc();
  vtGoodsFree.First();
  if (!GoodsFreeBM.empty() && vtGoodsFree.BookmarkValid(GoodsFreeBM)) {
    vtGoodsFree.GotoBookmark(GoodsFreeBM);
    if (vtGoodsFreeItem.BookmarkValid(GoodsFreeItemBM)) vtGoodsFreeItem.GotoBookmark(GoodsFreeItemBM);
  }
}

std::string TMainDM::GetGoodsFreeDesc() {
  if (!vtGoodsFree.HasCurrentRecord()) return {};
  const int32_t flags = vtGoodsFree.FieldByName("Flags").AsInteger();
  const int32_t unitId = vtGoodsFree.FieldByName("UnitID").AsInteger();
  return ActionConditionText(HasActionFlag(flags, GoodsFreeByValue), vtGoodsFree.FieldByName("Qty").AsCurrency(),
                             IsSaleUnit(unitId) ? GetGoodsFreeSaleUnit(true) : std::string(),
                             vtGoodsFree.FieldByName("SaleBy").AsInteger(), HasActionFlag(flags, ActionEveryProduct));
}

std::string TMainDM::GetGoodsFreeSaleUnit(bool Multiple) {
  return GetSaleUnitText(vtGoodsFree.FieldByName("UnitID").AsInteger(), Multiple);
}

} // namespace tonvel
