// The cart: the changed rows of the product table with a quantity. Lines,
// sale units, the order totals, the full recalculation and the budget check.
#include "client/core/TMainDM.h"

#include "client/catalogue/PriceFlags.h"
#include "client/core/LinkCalculation.h"
#include "client/core/ProgressCursor.h"
#include "common/LocaleText.h"
#include "common/MessageDialog.h"
#include "common/TonvelError.h"
#include "store/ControlsDisabled.h"

#include <limits>
#include <vector>

namespace tonvel {

namespace {

// Rows of vtRabat that hold the surcharge steps for broken packages.
constexpr int32_t PackagingStepType = 102;

} // namespace

// Removing a line means setting its quantity to zero and its CID to 0 in place; the row itself
// stays. Without a current record nothing happens.
void TMainDM::DeleteItem(bool FromOrder) {
  TMemTable& table = FromOrder ? vtProductOrder : vtProduct;
  if (!table.HasCurrentRecord()) return;
  table.Edit();
  table.FieldByName("Mnoz").SetAsCurrency(Currency());
  table.FieldByName("CID").SetAsInteger(0);
  table.Post();
}

// Unit 1 is a piece, 2 a package of Baleni pieces and 3 a pallet of Paleta pieces. A size of zero
// or below counts as 1, and any other unit ID throws.
int32_t TMainDM::GetSaleUnitQty(int32_t UnitID, TCustomMemTable& DataSet) {
  int32_t qty = 0;
  switch (UnitID) {
  case 1: return 1;
  case 2: qty = DataSet.FieldByName("Baleni").AsInteger(); break;
  case 3: qty = DataSet.FieldByName("Paleta").AsInteger(); break;
  default: throw TonvelError("[GetSaleUnitQty] Invalid SaleUnitID!");
  }
  return qty > 0 ? qty : 1;
}

std::string TMainDM::GetItemCountText() {
  // An inactive order table counts as 0 items.
  return std::to_string(vtProductOrder.Active() ? vtProductOrder.RecordCount() : 0) + " položek";
}

// Totals are rebuilt only when forced or when the table's change number has moved past
// TotalChangeID; otherwise the stored totals stay. While the table is active the quick backup is
// saved either way, and DoOnRefreshTotal is called even when the table is inactive.
void TMainDM::RefreshTotal(bool Force) {
  if (vtProductTotal.Active()) {
    const int64_t changeNumber = vtProductTotal.ChangeNumber();
    if (Force || changeNumber > TotalChangeID) {
      const TProductColumns& c = ProductColumns.Of(vtProductTotal, CurrentStockField, ZkrFieldName);
      TOrderTotals totals;
      for (vtProductTotal.First(); !vtProductTotal.Eof(); vtProductTotal.Next()) {
        TCartLine line;
        line.Mnoz = c.Mnoz->AsInteger();
        // Read like the working record: a line not priced yet has its stock available.
        line.Disp = c.Disp->IsNull() ? (c.Stock ? c.Stock->AsInteger() : 0) : c.Disp->AsInteger();
        line.Baleni = c.Baleni->AsInteger();
        line.DPH = c.DPH->AsCurrency();
        line.Body = c.Body->AsCurrency();
        line.Hmotnost = c.Hmotnost->AsCurrency();
        line.PackagingFee = c.PackagingFee->AsCurrency();
        line.Cena1 = c.Cena1->AsCurrency();
        line.OrigFinalPrice = c.OrigFinalPrice->AsCurrency();
        line.Cena = c.Cena->AsCurrency();
        line.BudgetPriceAllowed = c.BudgetPriceAllowed->AsBoolean();
        line.BudgetPriceApplied = c.BudgetPriceApplied->AsBoolean();
        totals.AddLine(line, Session.SaleBudgetPercent);
      }
      // With vtRabat inactive the step list stays empty, but ApplyPackagingSteps still runs on it.
      std::vector<TPackagingStep> steps;
      if (vtRabat.Active()) {
        // The table's index is CDo;Type;Index: the steps come in ascending level.
        TMemTable rows;
        // A cloned cursor, so the index and range set here leave vtRabat's own cursor untouched.
        rows.CloneCursor(vtRabat);
        rows.SetIndexFieldNames("CDo;Type;Index");
        // Keeps only rows with CDo 0 and the packaging step type.
        rows.SetRange({Variant(0), Variant(PackagingStepType)}, {Variant(0), Variant(PackagingStepType)});
        for (rows.First(); !rows.Eof(); rows.Next())
          steps.push_back({rows.FieldByName("Index").AsInteger(), rows.FieldByName("Rabat").AsCurrency()});
      }
      totals.ApplyPackagingSteps(steps);
      Totals = totals;
      // Recorded so that the next unforced call skips an unchanged table.
      TotalChangeID = changeNumber;
    }
    SaveQuickBackup();
  }
  DoOnRefreshTotal();
}

void TMainDM::RecalcOrder(bool SetFirst, bool SetBM, bool Force) {
  {
    // The block makes the cursor, disabled controls and link calculation end before ActionSetInit
    // runs.
    ProgressCursor cursor(*this);
    // Lines are priced against the totals of the cart as it stands.
    RefreshTotal(false);
    ControlsDisabled held(vtProduct, vtProductOrder);
    if (Force) UpdateChangeID();
    // The line numbers are collected before any line is repriced, so the repricing loop does not
    // walk vtProductTotal itself.
    std::vector<int32_t> lines;
    if (vtProductTotal.Active()) {
      TField& cis = vtProductTotal.FieldByName("Cis");
      for (vtProductTotal.First(); !vtProductTotal.Eof(); vtProductTotal.Next()) lines.push_back(cis.AsInteger());
    }
    LinkCalculation linkCalculation(*this);
    // Finding a line again with calculation forced reprices it.
    for (int32_t cis : lines) SyncProductLink(cis, false, true, true);
    if (SetFirst && vtProductOrder.Active()) vtProductOrder.First();
  }
  ActionSetInit(true, SetBM);
}

// Rounds the quantity up to the next whole package when the product or session demands whole
// packages. With Baleni 12, a quantity of 30 leaves 6 over and becomes 12 × (2 + 1) = 36. A
// quantity of 24, or a negative remainder, is left alone and returns false. The product is taken
// in 64 bits.
bool TMainDM::RoundToWholePackages(TCustomMemTable& DataSet) {
  const bool wholeOnly =
      (DataSet.FieldByName("Flagy").AsInteger() & PriceFlags::ProductWholePackagesOnly) != 0 || Session.JenUcelenaBaleni;
  const int32_t baleni = DataSet.FieldByName("Baleni").AsInteger();
  // A product without a package size is sold by the piece.
  if (!wholeOnly || baleni <= 0) return false;
  const int32_t mnoz = DataSet.FieldByName("Mnoz").AsInteger();
  if (mnoz % baleni <= 0) return false;
  DataSet.Edit();
  DataSet.FieldByName("Mnoz").SetAsCurrency(Currency::fromInt(int64_t(baleni) * (mnoz / baleni + 1)));
  DataSet.Post();
  return true;
}

// A negative remaining budget refuses the order. Otherwise the minimum order check applies only
// when a budget discount is applied, a minimum is set and the base total is below it. For example,
// a minimum of 500 EUR against a base total of 420 EUR shows the warning.
bool TMainDM::CheckSaleBudget() {
  const Currency remaining = Totals.BudgetRemaining();
  if (remaining < Currency()) {
    ShowWarningDialog("Překročen slevový budget!",
                      "Objednávka nebude odeslána, protože budget by byl překročen o " + FormatNumber(-remaining, 2) +
                          " EUR!",
                      "Nejprve musíte opravit cenu/množství položek, aby nebyl limit pro budget vzhledem k aktuální "
                      "skladové zásobě překročen.",
                      Operation);
    return false;
  }
  if (Totals.BudgetApplied <= Currency() || Session.SaleBudgetMinValue <= Currency() ||
      Session.SaleBudgetMinValue <= Totals.BaseTotalAvail)
    return true;
  ShowWarningDialog("Nedostatečná výše objednávky!",
                    "Pro možnost uplatnění slevy z budgetu je nutná minimální výše objednávky " +
                        FormatNumber(Session.SaleBudgetMinValue, 2) + " EUR v základních cenách!",
                    "Musíte upravit výši objednávky na minimální hodnotu, aby bylo možné budget uplatnit.", Operation);
  return false;
}

bool TMainDM::CheckPieceCounts() {
  // The order's piece counts travel as 32-bit numbers: a cart beyond that is
  // refused rather than sent with counts that wrapped.
  constexpr int64_t wireMax = std::numeric_limits<int32_t>::max();
  // Both the total and the whole-package piece counts must fit; 2147483648 pieces in total refuses
  // the order.
  if (Totals.ItemsQtySum <= wireMax && Totals.ItemsQtyWhole <= wireMax) return true;
  ShowWarningDialog("Objednávku nelze odeslat!",
                    "Objednávka nebude odeslána, protože obsahuje celkem " +
                        FormatNumber(Currency::fromInt(Totals.ItemsQtySum), 0) +
                        " kusů a jedna objednávka jich smí mít nejvýše " + FormatNumber(Currency::fromInt(wireMax), 0) +
                        ".",
                    "Rozdělte prosím objednávku na více menších objednávek.", Operation);
  return false;
}

} // namespace tonvel
