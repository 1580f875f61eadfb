// What the catalogue and cart grids show beside a product: the status
// pictures of the [A], [S] and [C] columns and their hint texts, and the
// pictures of the action-set and goods-free grids.
#include "client/core/TMainDM.h"

#include "client/catalogue/ActionRules.h"
#include "common/LocaleText.h"

namespace tonvel {

namespace {

// Picture numbers of the data module's image list.
enum : int {
  // Pictures of the product grids. The action-table values below reuse the numbers 0, 1 and 3 of
  // the same list.
  ImgInStock = 0,
  ImgNotInStock = 1,
  ImgFromCentralStock = 3,
  ImgPartlyInStock = 4,
  ImgMoreAvailableThanStock = 5,
  ImgSaleOut = 6,
  ImgActionSet = 8,
  ImgQuantityAction = 11,
  ImgNew = 12,
  ImgGoodsFree = 13,
  ImgLowerPriceNotGranted = 14,
  ImgBudgetPrice = 18,
  // The action tables: reached / all counted, nothing counted, started or
  // partly counted.
  ImgActionReached = 0,
  ImgActionNothing = 1,
  ImgActionPartly = 3,
};

// Only started and reached statuses set a picture. Any other status leaves the index the caller
// passed in.
void actionStatusImage(TCustomMemTable& DataSet, int& ImageIndex) {
  switch (DataSet.FieldByName("Status").AsInteger()) {
  case asStarted: ImageIndex = ImgActionPartly; break;
  case asReached: ImageIndex = ImgActionReached; break;
  default: break;
  }
}

// Sale-out comes from the working record or from the current warehouse's own column named "Vypr"
// plus its field name. A table without that column gives false.
bool isSaleOut(TMainDM& dm, TCustomMemTable& DataSet) {
  if (dm.Zbo.FlagVypr) return true;
  const TField* f = DataSet.FindField("Vypr" + dm.CurrentStockField);
  return f && f->AsBoolean();
}

// A lower action price whose condition is not met.
bool lowerPriceNotGranted(const TZbo& z) {
  // The difference must exceed raw 100, one hundredth in ten-thousandths. Example: Cena 10.00
  // against CenaX2 9.99 differs by exactly 0.01 and counts as granted.
  return z.CenaX2 > Currency() && z.Cena - z.CenaX2 > Currency::fromRaw(100);
}

std::string append(std::string text, std::string_view part) {
  if (!text.empty()) text += ", ";
  text += part;
  return text;
}

} // namespace

// Chooses the picture by table: action headers by status, gifts by quantity, and action items
// through ActionItemImage. Product grids first load the row into Zbo, and every other table is
// left alone.
void TMainDM::OnCalcImageIndex(TCustomMemTable& DataSet, std::string_view ColumnName, int& ImageIndex) {
  if (&DataSet == &vtActionSet || &DataSet == &vtActionSetSale || &DataSet == &vtGoodsFree) {
    actionStatusImage(DataSet, ImageIndex);
    return;
  }
  if (&DataSet == &vtGoodsFreeGift) {
    if (ColumnName == "BMP_Akce")
      ImageIndex = DataSet.FieldByName("Mnoz").AsCurrency() > Currency() ? ImgActionReached : ImgActionNothing;
    return;
  }
  if (&DataSet == &vtActionSetItem || &DataSet == &vtGoodsFreeItem) {
    // Each item table is paired with its own header table, whose flags decide the picture for
    // missing products.
    TCustomMemTable& action = &DataSet == &vtActionSetItem ? static_cast<TCustomMemTable&>(vtActionSet) : vtGoodsFree;
    ActionItemImage(DataSet, action, ColumnName, ImageIndex);
    return;
  }
  if (&DataSet != &vtProduct && &DataSet != &vtProductOrder) return;
  InitZbo(DataSet);
  ProductImage(ColumnName, DataSet, ImageIndex);
}

// Moves vtProductLink to the item's product and does nothing when it is not found. The status
// column uses the product grids' picture logic for that row.
void TMainDM::ActionItemImage(TCustomMemTable& DataSet, TCustomMemTable& Action, std::string_view ColumnName,
                              int& ImageIndex) {
  if (!SyncProductLink(DataSet.FieldByName("Cis").AsInteger(), true, false, false)) return;
  if (ColumnName == "BMP_Stav") {
    ProductImage(ColumnName, vtProductLink, ImageIndex);
    return;
  }
  if (ColumnName != "BMP_Akce") return;
  const int32_t mnoz = DataSet.FieldByName("Mnoz").AsInteger();
  // Example: with Mnoz 6 and UnitCoef 2, ValidQty 3 counts 6 and shows reached, ValidQty 0 shows
  // nothing, and ValidQty 1 shows partly.
  const int32_t counted = DataSet.FieldByName("UnitCoef").AsInteger() * DataSet.FieldByName("ValidQty").AsInteger();
  if (mnoz <= 0) {
    // Missing from a set that needs every product.
    if (Action.HasCurrentRecord() && HasActionFlag(Action.FieldByName("Flags").AsInteger(), ActionEveryProduct))
      ImageIndex = ImgActionPartly;
  } else if (mnoz == counted) {
    ImageIndex = ImgActionReached;
  } else if (counted == 0) {
    ImageIndex = ImgActionNothing;
  } else {
    ImageIndex = ImgActionPartly;
  }
}

// Reads the picture from Zbo, and uses the table only for the sale-out column. Without a product,
// or for an unordered product, the index stays as given. Each column takes the first matching case
// in order.
void TMainDM::ProductImage(std::string_view ColumnName, TCustomMemTable& DataSet, int& ImageIndex) {
  const TZbo& z = Zbo;
  if (z.Cis <= 0) return;
  if (ColumnName == "BMP_Akce") {
    if (z.FlagSada) ImageIndex = ImgActionSet;
    else if (z.FlagZboZ) ImageIndex = ImgGoodsFree;
    else if (z.FlagMnoz) ImageIndex = ImgQuantityAction;
    else if (z.FlagNewP) ImageIndex = ImgNew;
    else if (isSaleOut(*this, DataSet)) ImageIndex = ImgSaleOut;
  } else if (ColumnName == "BMP_Stav" && z.Mnoz > 0) {
    // Example: Mnoz 5, Sklad 3, Disp 8 gives partly in stock. Mnoz 10 with the same stock gives
    // more available than stock. Mnoz 10 with Sklad and Disp both 8 gives from central stock.
    if (z.Disp == 0) ImageIndex = ImgNotInStock;
    else if (z.Mnoz <= z.Sklad) ImageIndex = ImgInStock;
    else if (z.Mnoz <= z.Disp) ImageIndex = ImgPartlyInStock;
    else if (z.Sklad < z.Disp) ImageIndex = ImgMoreAvailableThanStock;
    else ImageIndex = ImgFromCentralStock;
  } else if (ColumnName == "BMP_Cena" && z.Mnoz > 0) {
    if (z.IsBudgetPrice) ImageIndex = ImgBudgetPrice;
    else if (lowerPriceNotGranted(z)) ImageIndex = ImgLowerPriceNotGranted;
    else if (z.PriceType == fptActionSet) ImageIndex = ImgActionSet;
    else if (z.PriceType == fptGoodsFree) ImageIndex = ImgGoodsFree;
  }
}

// Builds the hint from the freshly loaded row. The action column joins every matching text, where
// the picture shows only the first. The price texts answer any other column, including the status
// column of an unordered row, and no text falls back to ColumnHint.
std::string TMainDM::GetGridCellHint(TCustomMemTable& DataSet, std::string_view ColumnName,
                                     const std::string& ColumnHint) {
  InitZbo(DataSet);
  const TZbo& z = Zbo;
  std::string hint;
  if (ColumnName == "BMP_Akce") {
    if (z.FlagSada) hint = append(hint, "Součást Akční sady");
    if (z.FlagZboZ) hint = append(hint, "Součást Zboží zdarma");
    if (z.FlagMnoz) hint = append(hint, "Akční cena od množství");
    if (z.FlagNewP) hint = append(hint, "Novinka v sortimentu");
    if (isSaleOut(*this, DataSet)) hint = append(hint, "Výprodej skladu");
  } else if (ColumnName == "BMP_Stav" && z.Mnoz > 0) {
    // Unlike the picture, the hint does not tell apart partial stock from more availability than
    // stock.
    if (z.Disp == 0) hint = "Zboží není skladem";
    else if (z.Sklad >= z.Mnoz) hint = "Zboží je na skladě";
    else if (z.Disp < z.Mnoz) hint = "Není dostatek kusů na skladě";
    else hint = "Množství lze vykrýt z centrálního skladu";
  } else if (lowerPriceNotGranted(z)) {
    hint = DataSet.FieldByName("ErrorText").AsString();
  } else if (z.PriceType == fptActionSet) {
    hint = "Akciová cena " + FormatNumber(z.Cena, 2) + " EUR vznikla uplatnením zľavy z Akciovej sady!";
  } else if (z.PriceType == fptGoodsFree) {
    hint = "Akciová cena " + FormatNumber(z.Cena, 2) + " EUR vznikla uplatnením zľavy pre Tovar zdarma!";
  }
  return hint.empty() ? ColumnHint : hint;
}

} // namespace tonvel
