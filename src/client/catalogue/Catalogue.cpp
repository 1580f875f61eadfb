// The catalogue: the product record, edit bookkeeping, the calculated-field
// dispatch, product flags, the sale-item walk, sort order and warehouse,
// and putting the cart back after a download.
#include "client/core/TMainDM.h"

#include "client/catalogue/PriceCalculation.h"
#include "client/catalogue/PriceFlags.h"
#include "client/core/ProgressCursor.h"
#include "common/MessageDialog.h"
#include "common/SharedHelpers.h"
#include "store/ControlsDisabled.h"
#include "store/TStockList.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tonvel {

using namespace PriceFlags;

namespace {

// True when any bit of mask is set in flags, so a mask of several bits is met by any one of them.
bool bit(int32_t flags, int32_t mask) { return (flags & mask) != 0; }

} // namespace

// Fills the shared working record Zbo from the current row of DataSet. The product's static
// columns are read only when the row's Cis differs from the one Zbo holds. The per-row values
// (prices, price types, flags, stock, ordered quantity and CID) are read on every call, because
// they change while the same product stays loaded.
void TMainDM::InitZbo(TCustomMemTable& DataSet) {
  const TProductColumns& c = ProductColumns.Of(DataSet, CurrentStockField, ZkrFieldName);
  TZbo& z = Zbo;
  const int32_t cis = c.Cis->AsInteger();
  // A row of the same product elsewhere keeps the static values read first, until something clears
  // Zbo's Cis, as RefreshData does through Zbo.Reset.
  if (cis != z.Cis) {
    z.Cis = cis;
    z.CDo = c.CDo->AsInteger();
    z.Kod = c.Kod->AsInteger();
    z.DPH = c.DPH->AsCurrency();
    z.Zkr1 = c.Zkr1->AsStringView();
    z.Zkr2 = c.Zkr2->AsStringView();
    z.Druh = c.Druh->AsInteger();
    z.Flagy = c.Flagy->AsInteger();
    z.Znacka = c.Znacka->AsInteger();
    z.Skupina = c.Skupina->AsInteger();
    z.Baleni = c.Baleni->AsInteger();
    z.Paleta = c.Paleta->AsInteger();
    z.CenaV1 = c.CenaV1->AsCurrency();
    z.CenaV3 = c.CenaV3->AsCurrency();
    z.CenaV12 = c.CenaV12->AsCurrency();
    z.CenaV13 = c.CenaV13->AsCurrency();
    z.CenaSPD = c.CenaSPD->AsCurrency();
    z.FlagAkce = c.FlagAkce->AsBoolean();
    z.FlagMnoz = c.FlagMnoz->AsBoolean();
    z.FlagSada = c.FlagSada->AsBoolean();
    z.FlagZboZ = c.FlagZboZ->AsBoolean();
    z.FlagPreO = c.FlagPreO->AsBoolean();
    z.FlagNewP = c.FlagNewP->AsBoolean();
    z.FlagVypr = c.FlagVypr->AsBoolean();
    z.FlagFZor = c.FlagFZor->AsBoolean();
    z.FlagFDen = c.FlagFDen->AsBoolean();
    z.FlagTelO = c.FlagTelO->AsBoolean();
    // A newly loaded product starts neither priced nor updated, so work keyed on these flags is
    // redone for it.
    z.IsUpdated = false;
    z.IsInitialized = false;
    // The product's surcharge and whole-package settings come from its Flagy bits and change only
    // with the product.
    z.ZdrazitBaleni = bit(z.Flagy, ProductPackagingSurcharge);
    z.JenUcelenaBal = bit(z.Flagy, ProductWholePackagesOnly);
  }
  z.Cena = c.Cena->AsCurrency();
  z.Cena1 = c.Cena1->AsCurrency();
  z.Cena2 = c.Cena2->AsCurrency();
  z.CenaX1 = c.CenaX1->AsCurrency();
  z.CenaX2 = c.CenaX2->AsCurrency();
  z.PriceType = static_cast<TFinalPriceType>(c.FinalPriceType->AsInteger());
  z.ActionType = c.ActionType->AsInteger();
  z.ActionFlags = static_cast<TActionFlags>(c.ActionFlags->AsInteger());
  z.CommonFlags = static_cast<TCommonFlags>(c.CommonFlags->AsInteger());
  z.DiscountFlags = static_cast<TDiscountFlags>(c.DiscountFlags->AsInteger());
  z.IsBudgetPrice = c.BudgetPriceApplied->AsBoolean();
  // The current warehouse may have no stock column, and then its stock reads as 0.
  z.Sklad = c.Stock ? c.Stock->AsInteger() : 0;
  // A row never priced yet has no Disp: its stock is what is available.
  z.Disp = c.Disp->IsNull() ? z.Sklad : c.Disp->AsInteger();
  z.Mnoz = c.Mnoz->AsInteger();
  z.CID = c.CID->AsInteger();
}

// The running total must follow the row being edited, whatever product the
// working record held before (a hint, a picture or a bulk recalculation may
// have loaded another one), so the edit remembers its own row.
void TMainDM::DoProductAfterEdit(TCustomMemTable& DataSet) {
  // Loads the edited row, backs it up, and pins its Cis together with the quantity and
  // availability from before the edit, so DoProductBeforePost can adjust the total even if Zbo has
  // moved to another product.
  InitZbo(DataSet);
  Zbo.Backup();
  FEditBackup = {Zbo.Cis, Zbo.OldMnoz, Zbo.OldDisp, true};
}

// Uses the pinned backup once. A post with no edit pending, or of a row whose Cis differs from the
// edited one, leaves the totals unchanged.
void TMainDM::DoProductBeforePost(TCustomMemTable& DataSet) {
  if (!FEditBackup.Pending) return;
  FEditBackup.Pending = false;
  const TProductColumns& c = ProductColumns.Of(DataSet, CurrentStockField, ZkrFieldName);
  if (c.Cis->AsInteger() != FEditBackup.Cis) return;
  const int32_t mnoz = c.Mnoz->AsInteger();
  // Read like the working record: a row not priced yet has its stock available.
  const int32_t disp = c.Disp->IsNull() ? (c.Stock ? c.Stock->AsInteger() : 0) : c.Disp->AsInteger();
  const Currency cena1 = c.Cena1->AsCurrency();
  // Only pieces that are both ordered and available count. Example: with Mnoz going from 3 to 5,
  // Disp 4 and Cena1 10, before is 3, after is 4, and BaseTotalAvail rises by 10.
  const int64_t before = std::min(FEditBackup.Mnoz, FEditBackup.Disp);
  const int64_t after = std::min(mnoz, disp);
  Totals.BaseTotalAvail = Totals.BaseTotalAvail - cena1 * before + cena1 * after;
  // Zbo is brought up to date only if it still holds the edited product. Clearing IsUpdated marks
  // it for a fresh update.
  if (Zbo.Cis == FEditBackup.Cis) {
    Zbo.Mnoz = mnoz;
    Zbo.Disp = disp;
    Zbo.IsUpdated = false;
  }
}

// Picks the handler by the identity of the table. Both product tables go through the price
// calculation, and any table not listed gets no calculated values here.
void TMainDM::DoCalcFields(TCustomMemTable& DataSet) {
  if (&DataSet == &vtProduct || &DataSet == &vtProductLink) FPriceCalculation->Calculate(DataSet);
  else if (&DataSet == &vtActionSetSale) DoCalcActionSetSale(DataSet);
  else if (&DataSet == &vtActionSetItem) DoCalcActionSetItem(DataSet);
  else if (&DataSet == &vtGoodsFreeItem) DoCalcGoodsFreeItem(DataSet);
  else if (&DataSet == &vtGoodsFreeGift) DoCalcGoodsFreeGift(DataSet);
  // vtBackup carries its own handler.
}

// ---------------------------------------------------------------- product flags

void TMainDM::DoCalcProductFlags(TCustomMemTable& DataSet) {
  // Runs only for vtProductLink, where InitProductFlags installs it as the calculation handler.
  if (&DataSet != &vtProductLink) return;
  const TProductColumns& c = ProductColumns.Of(DataSet, CurrentStockField, ZkrFieldName);
  const int32_t cis = c.Cis->AsInteger();
  const int32_t flagy = c.Flagy->AsInteger();
  const bool wholesale = Session.PriceCalcType == pctWholesale;
  const bool network = Session.IsMemberOf(FarebnyZorel);

  // Action sets and goods-free actions: for wholesale customers, the
  // pre-order ones only in pre-order mode and the others only outside it.
  auto membership = [&](int32_t member, int32_t memberNetwork, int32_t preOrder) {
    // Gives false whenever actions are switched off or the customer does not buy at wholesale
    // prices. Example: a product flagged as a set member but not pre-order counts outside
    // pre-order mode and does not count inside it.
    if (!Session.PovolitAkce || !wholesale) return false;
    const bool s = bit(flagy, member) || (bit(flagy, memberNetwork) && network);
    return PreOrderMode ? s && bit(flagy, preOrder) : s && !bit(flagy, preOrder);
  };
  const bool sada = membership(ProductActionSet, ProductActionSetRetailNetwork, ProductActionSetPreOrder);
  const bool zboZ = membership(ProductGoodsFree, ProductGoodsFreeRetailNetwork, ProductGoodsFreePreOrder);
  // The action flag also covers retail customers: it takes the wholesale or retail action bit by
  // price type, or membership in a set or goods-free action.
  const bool akce = Session.PovolitAkce &&
                    (bit(flagy, wholesale ? ProductWholesaleAction : ProductRetailAction) || sada || zboZ);
  // The pre-order flag walks vtProdSaleItem for an ActionPreOrder item whose RID equals
  // PreOrderID.
  const bool preO = wholesale && PreOrderID > 0 && CheckValidSaleItem(cis, ActionPreOrder, PreOrderID);
  PutBoolean(*c.FlagSada, sada);
  PutBoolean(*c.FlagZboZ, zboZ);
  PutBoolean(*c.FlagAkce, akce);
  PutBoolean(*c.FlagPreO, preO);
}

// Rewrites the set, goods-free, action and pre-order flags of every vtProductLink row. It swaps in
// DoCalcProductFlags as the table's calculation handler and fetches each row inside a batch.
void TMainDM::InitProductFlags() {
  ProgressCursor cursor(*this);
  ControlsDisabled controls(vtProduct, vtProductOrder);
  UseProductLinkCalc(false);
  // Its destructor also runs on an exception. It removes the flag handler, ends the batch,
  // restores the product calculation and rewinds vtProduct.
  struct Restore {
    TMainDM& dm;
    ~Restore() {
      dm.vtProductLink.SetOnCalcFields({});
      dm.vtProductLink.EndBatch();
      dm.UseProductCalc();
      if (dm.vtProduct.Active()) dm.vtProduct.First();
    }
  };
  vtProductLink.BeginBatch();
  // Built only after BeginBatch has returned, so EndBatch never runs for a batch that was not
  // begun.
  Restore restore{*this};
  vtProductLink.SetOnCalcFields([this](TCustomMemTable& t) { DoCalcProductFlags(t); });
  // Fetching each row runs the flag handler on it.
  if (vtProductLink.Active()) {
    vtProductLink.First();
    while (!vtProductLink.Eof()) vtProductLink.Next();
  }
}

// ---------------------------------------------------------------- sale items

void TMainDM::InitSaleItemKey(int32_t Cis, int32_t TypAkce) {
  // Places vtProdSaleItem near the first item of Cis. With no type given, the key's type is 0 and
  // its date is empty; otherwise it holds the type and today's date.
  if (!vtProdSaleItem.Active()) return;
  if (TypAkce <= 0)
    vtProdSaleItem.FindNearest({Variant(Cis), Variant(0), Variant(DateTime()), Variant(0), Variant(0)});
  else
    vtProdSaleItem.FindNearest({Variant(Cis), Variant(TypAkce), Variant(DateTime::today()), Variant(0), Variant(0)});
}

bool TMainDM::SaleItemDoNext(int32_t Cis, int32_t TypAkce) {
  // The walk stops at the first row of another product, and with a type given at the first row of
  // another type. It therefore sees only the rows of Cis that follow the found position.
  if (!vtProdSaleItem.Active() || !vtProdSaleItem.DoNext()) return false;
  if (FSaleItemCis->AsInteger() != Cis) return false;
  return TypAkce <= 0 || FSaleItemTypAkce->AsInteger() == TypAkce;
}

// An RID of 0 accepts any item of the type. Otherwise the walk must reach an item with exactly
// that RID.
bool TMainDM::CheckValidSaleItem(int32_t Cis, int32_t TypAkce, int64_t RID) {
  InitSaleItemKey(Cis, TypAkce);
  while (SaleItemDoNext(Cis, TypAkce)) {
    if (RID == 0 || FSaleItemRID->AsLargeInt() == RID) return true;
  }
  return false;
}

// ---------------------------------------------------------------- sort order, warehouse, change counters

void TMainDM::SortChanged(TSearchBy ASearchBy) {
  // Only the two code sorts change ZkrFieldName. Sorting by name keeps the previous code column,
  // and sorting by EAN leaves the index as it is.
  SearchBy = ASearchBy;
  switch (ASearchBy) {
  case SearchByZkr1:
    ZkrFieldName = "Zkr1";
    vtProduct.SetIndexFieldNames("Zkr1");
    break;
  case SearchByZkr2:
    ZkrFieldName = "Zkr2";
    vtProduct.SetIndexFieldNames("Zkr2");
    break;
  case SearchByNaz: vtProduct.SetIndexFieldNames("Naz"); break;
  case SearchByEAN: break;
  }
  // The order grid always follows the product grid's index.
  vtProductOrder.SetIndexFieldNames(vtProduct.IndexFieldNames());
}

void TMainDM::SkladChanged(const std::string& FieldName) {
  const TStock* stock = GlobalStockList().FindItem(FieldName);
  // An unknown field name throws before anything changes, so the current warehouse stays as it
  // was.
  if (!stock) throw std::invalid_argument("GlobalStockList - Stock [" + FieldName + "] not found!");
  CurrentStockID = stock->Cis;
  CurrentStockName = stock->Name;
  CurrentStockField = stock->FieldName;
}

// WriteResult compares each row's CID with this number. Raising it makes rows the server priced
// earlier take local prices again.
void TMainDM::UpdateChangeID() { DataChangeID = vtProduct.ChangeNumber(); }

// ---------------------------------------------------------------- after a download

void TMainDM::RefreshData() {
  struct CartLine {
    int32_t Cis;
    std::string Naz;
    int32_t Mnoz;
    Currency Cena;
    bool BudgetPriceApplied;
  };
  ProgressCursor cursor(*this);
  AlertDisabled = true;
  ControlsDisabled controls(vtProduct, vtProductOrder);

  // The cart: every changed product row, with what the user set on it.
  const std::string filterText = vtProduct.FilterText();
  const bool filtered = vtProduct.Filtered();
  const std::string indexNames = vtProduct.IndexFieldNames();
  std::vector<CartLine> cart;
  if (vtProduct.Active()) {
    TMemTable changed;
    // A cloned cursor walks only the changed rows without moving vtProduct's own cursor or filter.
    changed.CloneCursor(vtProduct);
    changed.SetStatusFilter(rtModified | rtInserted);
    for (changed.First(); !changed.Eof(); changed.Next()) {
      cart.push_back({changed.FieldByName("Cis").AsInteger(), std::string(changed.FieldByName("Naz").AsStringView()),
                      changed.FieldByName("Mnoz").AsInteger(), changed.FieldByName("Cena").AsCurrency(),
                      changed.FieldByName("BudgetPriceApplied").AsBoolean()});
    }
  }

  // Reopening replaces the rows, so the cart had to be copied out before this call.
  OpenDataTables();
  // The new rows may carry other static values for the product last loaded.
  Zbo.Reset();
  // The cached column lookups belong to the tables just replaced.
  ProductColumns.Clear();

  UseProductLinkCalc(true);
  try {
    for (const CartLine& line : cart) {
      // A product missing from the new data is reported once per line and left out of the cart,
      // and the walk goes on.
      if (!SyncProductLink(line.Cis, false, false, false)) {
        const std::string patterns[] = {"%P%"};
        const std::string values[] = {CollapseSpaces(line.Naz)};
        ShowErrorDialog("Položka nebyla nalezena!",
                        AnsiReplaceArray("Položka [%P%] nebyla v databázi nalezena a do košíku nebude přidána!",
                                         patterns, values),
                        "Tato situace může nastat, pokud byla načtena stará objednávka a v mezidobí byla položka "
                        "z nabídky stažena.",
                        "Aktualizace databáze");
        continue;
      }
      // Changed rows with no positive quantity are not put back.
      if (line.Mnoz <= 0) continue;
      vtProductLink.Edit();
      if (line.BudgetPriceApplied) {
        // The freshly computed price is kept as OrigFinalPrice before the user's budget price
        // overwrites Cena, so the budget can still be measured against it.
        vtProductLink.FieldByName("OrigFinalPrice").SetAsCurrency(vtProductLink.FieldByName("Cena").AsCurrency());
        vtProductLink.FieldByName("Cena").SetAsCurrency(line.Cena);
        vtProductLink.FieldByName("FinalPriceType").SetAsInteger(fptClientBudgetPrice);
        vtProductLink.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
      }
      vtProductLink.FieldByName("Mnoz").SetAsInteger(line.Mnoz);
      vtProductLink.Post();
    }
  } catch (...) {
    // A half-done edit is cancelled and the product calculation restored before the error goes on.
    // The index, filter and change ID keep the state the reopening left.
    if (vtProductLink.IsEditMode()) vtProductLink.Cancel();
    UseProductCalc();
    throw;
  }
  UseProductCalc();
  // An empty saved index is not applied, so the reopened table keeps its own order.
  if (!indexNames.empty()) vtProduct.SetIndexFieldNames(indexNames);
  vtProduct.SetFilterText(filterText);
  vtProduct.SetFiltered(filtered);
  vtProductOrder.SetIndexFieldNames(vtProduct.IndexFieldNames());
  vtProductOrder.First();
  ResetChangeID();
  // The reopened tables may bring or end pre-order actions.
  DoOnDataReset();
}

} // namespace tonvel
