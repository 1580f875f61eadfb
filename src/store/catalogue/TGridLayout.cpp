/*
 * Holds one constant column list per grid layout and applies a list to a TMemTable field by field.
 * GridColumns maps a TGridLayout to its static array. ApplyGridLayout calls RestoreField for each
 * column in array order. InitMemTable chooses a layout from a document type, clears the table's
 * fields with ResetFields and then applies that layout. The arrays have static storage, so the
 * spans GridColumns returns stay valid for the whole program. Each entry reads field name,
 * caption, width, minimum width, display format and hint, in the member order of TColumnLayout.
 */
#include "store/catalogue/TGridLayout.h"

#include "store/TMemTable.h"

namespace tonvel {

namespace {

// Only Username sets a minimum width here; the other columns leave it at 0, meaning not set.
constexpr TColumnLayout UserGrid[] = {
    {"Username", "Uživatelské jméno", 15, 10, "", ""},
    {"Company", "Firma", 40, 0, "", ""},
    {"ContactName", "Uživatel", 15, 0, "", ""},
    {"LastLogin", "Poslední přihlášení", 20, 0, "", ""},
    {"LoginCount", "Přístupů", 10, 0, "", ""},
};

// LastUpdate has the same width and minimum width, 20 characters.
constexpr TColumnLayout Backup[] = {
    {"Company", "Firma", 40, 0, "", ""},
    {"Address", "Adresa", 40, 0, "", ""},
    {"Description", "Popis", 60, 0, "", ""},
    {"OrderTypeText", "Typ", 40, 0, "", ""},
    {"LastUpdate", "Změněno", 20, 20, "", ""},
    {"ItemCount", "Položek", 20, 0, "", ""},
};

constexpr TColumnLayout History[] = {
    {"Company", "Firma", 40, 0, "", ""},
    {"Address", "Adresa", 40, 0, "", ""},
    {"OrderNumber", "Číslo", 20, 0, "", ""},
    {"Description", "Popis", 60, 0, "", ""},
    {"Created", "Vytvořeno", 20, 20, "", ""},
    {"ItemCount", "Položek", 20, 0, "", ""},
};

// Fourteen columns. Only the price and tax columns carry a hint; the "0.00" format shows two
// decimals, and "0.000" on Body shows three.
constexpr TColumnLayout Product[] = {
    {"Zkr", "Zkratka", 20, 0, "", ""},
    {"Naz", "Název zboží", 80, 0, "", ""},
    {"Dod", "Výrobce", 20, 0, "", ""},
    {"EAN", "EAN", 20, 0, "", ""},
    {"Mnoz", "Zadáno", 10, 8, "0", ""},
    {"Disp", "Skladem", 10, 8, "0", ""},
    {"Baleni", "Balení", 10, 8, "", ""},
    {"Paleta", "Paleta", 10, 8, "", ""},
    {"Body", "Body", 10, 8, "0.000", ""},
    {"Cena1", "Cena1", 10, 8, "0.00", "Základní prodejní cena"},
    {"Cena2", "Cena2", 10, 8, "0.00", "Prodejní cena včetně vašich slev"},
    {"DPH", "DPH", 10, 8, "0.00", "Sazba DPH"},
    {"Cena", "Cena", 10, 8, "0.00", "Prodejní cena včetně vašich slev a aktuálních akcí (konečná cena)"},
    {"CenaDPH", "Cena s DPH", 10, 8, "0.00", "Konečná cena s DPH"},
};

// A narrower form of Product: it has no EAN, Body, Cena1, Cena2 or CenaDPH columns and a shorter
// Naz. Its numeric minimum widths are 10 instead of 8, and Baleni and Paleta have none.
constexpr TColumnLayout ProductOrder[] = {
    {"Zkr", "Zkratka", 20, 0, "", ""},
    {"Naz", "Název zboží", 60, 0, "", ""},
    {"Dod", "Výrobce", 20, 0, "", ""},
    {"Mnoz", "Zadáno", 10, 10, "0", ""},
    {"Disp", "Skladem", 10, 10, "0", ""},
    {"Baleni", "Balení", 10, 0, "", ""},
    {"Paleta", "Paleta", 10, 0, "", ""},
    {"DPH", "DPH", 10, 10, "0.00", ""},
    {"Cena", "Cena", 10, 10, "0.00", ""},
};

constexpr TColumnLayout ProdSale[] = {
    {"DatumOd", "Datum od", 20, 0, "", ""},
    {"DatumDo", "Datum do", 20, 0, "", ""},
    {"Name1", "Název akce", 40, 0, "", ""},
    {"Name2", "Typ akce", 40, 0, "", ""},
};

constexpr TColumnLayout Action[] = {
    {"DateFrom", "Datum od", 20, 0, "", ""},
    {"DateTo", "Datum do", 20, 0, "", ""},
    {"Name1", "Název akce", 40, 0, "", ""},
    {"Name2", "Podmínka", 40, 0, "", ""},
    {"Descr", "Popis", 80, 0, "", ""},
};

constexpr TColumnLayout ActionSetSale[] = {
    {"Descr", "Varianta", 40, 0, "", ""},
};

// GoodsFreeItem lists the same columns except BasePrice, and its Cena column has a different
// caption.
constexpr TColumnLayout ActionSetItem[] = {
    {"Zkr", "Zkratka", 20, 0, "", ""},
    {"Naz", "Název zboží", 80, 0, "", ""},
    {"UnitQty", "Zadáno MJ", 10, 10, "0", ""},
    {"ValidQty", "Započítáno MJ", 10, 10, "0", ""},
    {"Unit", "MJ", 10, 10, "0", ""},
    {"UnitCoef", "KS / MJ", 10, 10, "0", ""},
    {"Mnoz", "Zadáno KS", 10, 10, "0", ""},
    {"Disp", "Skladem KS", 10, 10, "0", ""},
    {"BasePrice", "Výchozí cena", 10, 10, "0.00", ""},
    {"Cena", "Akční cena", 10, 10, "0.00", ""},
};

constexpr TColumnLayout GoodsFreeGift[] = {
    {"Zkr", "Zkratka", 20, 0, "", ""},
    {"Naz", "Název zboží", 80, 0, "", ""},
    {"Mnoz", "Dárek KS", 10, 10, "0", ""},
    {"Disp", "Skladem KS", 10, 10, "0", ""},
    {"Cena", "Cena", 10, 10, "0.00", ""},
};

constexpr TColumnLayout GoodsFreeItem[] = {
    {"Zkr", "Zkratka", 20, 0, "", ""},
    {"Naz", "Název zboží", 80, 0, "", ""},
    {"UnitQty", "Zadáno MJ", 10, 10, "0", ""},
    {"ValidQty", "Započítáno MJ", 10, 10, "0", ""},
    {"Unit", "MJ", 10, 10, "0", ""},
    {"UnitCoef", "KS / MJ", 10, 10, "0", ""},
    {"Mnoz", "Zadáno KS", 10, 10, "0", ""},
    {"Disp", "Skladem KS", 10, 10, "0", ""},
    {"Cena", "Cena", 10, 10, "0.00", ""},
};

// Document2 repeats these five columns and adds FAP, Brutto, Doplatit, DSpla and Prodleni.
constexpr TColumnLayout Document1[] = {
    {"StatusText", "Stav", 20, 0, "", ""},
    {"Doklad", "Doklad", 20, 0, "", ""},
    {"ZpP", "Zp. platby", 20, 0, "", ""},
    {"Netto", "Netto", 20, 10, "0.00", ""},
    {"DVyst", "Vystaveno", 20, 0, "", ""},
};

constexpr TColumnLayout Document2[] = {
    {"StatusText", "Stav", 20, 0, "", ""},
    {"Doklad", "Doklad", 20, 0, "", ""},
    {"FAP", "Var. symbol", 20, 0, "", ""},
    {"ZpP", "Zp. platby", 20, 0, "", ""},
    {"Netto", "Netto", 20, 10, "0.00", ""},
    {"Brutto", "Brutto", 20, 10, "0.00", ""},
    {"Doplatit", "Doplatit", 20, 10, "0.00", ""},
    {"DVyst", "Vystaveno", 20, 0, "", ""},
    {"DSpla", "Splatnost", 20, 0, "", ""},
    {"Prodleni", "Prodlení", 20, 0, "", ""},
};

constexpr TColumnLayout Customer[] = {
    {"CDo", "Číslo", 15, 0, "", ""},
    {"Zkr", "Zkratka", 25, 0, "", ""},
    {"Fir", "Firma", 60, 0, "", ""},
    {"Addr", "Adresa", 80, 0, "", ""},
    {"ICO", "IČO", 20, 0, "", ""},
    {"CD1_Fir", "Centrála", 30, 0, "", ""},
};

} // namespace

std::span<const TColumnLayout> GridColumns(TGridLayout layout) {
  switch (layout) {
  // glNone gives an empty span, so applying it restores no columns.
  case TGridLayout::glNone: return {};
  case TGridLayout::glUserGrid: return UserGrid;
  case TGridLayout::glBackup: return Backup;
  case TGridLayout::glHistory: return History;
  case TGridLayout::glProduct: return Product;
  case TGridLayout::glProductOrder: return ProductOrder;
  case TGridLayout::glProdSale: return ProdSale;
  case TGridLayout::glAction: return Action;
  case TGridLayout::glActionSetSale: return ActionSetSale;
  case TGridLayout::glActionSetItem: return ActionSetItem;
  case TGridLayout::glGoodsFreeGift: return GoodsFreeGift;
  case TGridLayout::glGoodsFreeItem: return GoodsFreeItem;
  case TGridLayout::glDocument1: return Document1;
  case TGridLayout::glDocument2: return Document2;
  case TGridLayout::glCustomer: return Customer;
  }
  // Reached only for a value outside the enumerators, which also yields no columns.
  return {};
}

void ApplyGridLayout(TMemTable& table, TGridLayout layout) {
  // No reset happens here; called without a prior ResetFields, fields outside the layout keep
  // whatever state they had.
  for (const TColumnLayout& c : GridColumns(layout))
    table.RestoreField(c.FieldName, c.Label, c.Width, c.MinWidth, 0, c.Format, c.Hint, true, false, 1);
}

// Example: 201 gives glCustomer, and 3 gives glNone.
TGridLayout DocTypeLayout(int docType) {
  switch (docType) {
  case 1: return TGridLayout::glDocument1;
  case 2: return TGridLayout::glDocument2;
  case 201: return TGridLayout::glCustomer;
  default: return TGridLayout::glNone;
  }
}

void InitMemTable(TMemTable& table, int docType) {
  const TGridLayout layout = DocTypeLayout(docType);
  // Returning early keeps ResetFields from hiding every field of a table that no layout would then
  // restore.
  if (layout == TGridLayout::glNone) return;
  // The reset comes before the layout, so the fields the layout omits end up hidden.
  table.ResetFields();
  ApplyGridLayout(table, layout);
}

} // namespace tonvel
