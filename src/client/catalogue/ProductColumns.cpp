/*
 * Looks up the columns of a product view once and keeps them per view, and writes column values
 * only when they differ from what the field already holds. TProductColumnCache::Of keeps one entry
 * per view pointer. It reuses the entry while the view's Cis field object and the two requested
 * column names are unchanged, and otherwise resolves the columns again into that same entry. The
 * Put writers compare before they set, so a row whose values have not changed is left untouched.
 */
#include "client/catalogue/ProductColumns.h"

namespace tonvel {

namespace {

// Fixed columns are fetched with FieldByName, so a view lacking one makes the whole lookup fail.
// The stock, sale-out and short-code columns use FindField and may stay nullptr.
TProductColumns resolve(TCustomMemTable& t, const std::string& stockField, const std::string& zkrField) {
  auto f = [&t](std::string_view name) { return &t.FieldByName(name); };
  TProductColumns c{};
  c.Cis = f("Cis");
  c.CDo = f("CDo");
  c.Kod = f("Kod");
  c.Druh = f("Druh");
  c.Znacka = f("Znacka");
  c.Skupina = f("Skupina");
  c.Baleni = f("Baleni");
  c.Paleta = f("Paleta");
  c.Flagy = f("Flagy");
  c.Naz = f("Naz");
  c.Zkr1 = f("Zkr1");
  c.Zkr2 = f("Zkr2");
  c.DPH = f("DPH");
  c.FlagNewP = f("FlagNewP");
  c.FlagVypr = f("FlagVypr");
  c.CenaV1 = f("CenaV1");
  c.CenaV3 = f("CenaV3");
  c.CenaV12 = f("CenaV12");
  c.CenaV13 = f("CenaV13");
  c.CenaSPD = f("CenaSPD");
  c.FlagFZor = f("FlagFZor");
  c.FlagFDen = f("FlagFDen");
  c.FlagTelO = f("FlagTelO");
  c.Hmotnost = f("Hmotnost");
  // An empty stockField means no warehouse column. The sale-out column is the stock name with the
  // prefix "Vypr", e.g. a stock column X gives VyprX.
  c.Stock = stockField.empty() ? nullptr : t.FindField(stockField);
  c.StockSaleOut = stockField.empty() ? nullptr : t.FindField("Vypr" + stockField);
  c.ShortCode = t.FindField(zkrField);
  c.CID = f("CID");
  c.Mnoz = f("Mnoz");
  c.Zkr = f("Zkr");
  c.Dod = f("Dod");
  c.EAN = f("EAN");
  c.AkceText = f("AkceText");
  c.ErrorText = f("ErrorText");
  c.Body = f("Body");
  c.Disp = f("Disp");
  c.Cena = f("Cena");
  c.Cena1 = f("Cena1");
  c.Cena2 = f("Cena2");
  c.CenaX1 = f("CenaX1");
  c.CenaX2 = f("CenaX2");
  c.CenaDPH = f("CenaDPH");
  c.PriceGroupId = f("PriceGroupId");
  c.PriceCalcType = f("PriceCalcType");
  c.FinalPriceType = f("FinalPriceType");
  c.ActionRID = f("ActionRID");
  c.ActionType = f("ActionType");
  c.ActionFlags = f("ActionFlags");
  c.CommonFlags = f("CommonFlags");
  c.DiscountRID = f("DiscountRID");
  c.DiscountFlags = f("DiscountFlags");
  c.BaseDiscountLevel = f("BaseDiscountLevel");
  c.AddedDiscountLevel = f("AddedDiscountLevel");
  c.FlagAkce = f("FlagAkce");
  c.FlagMnoz = f("FlagMnoz");
  c.FlagSada = f("FlagSada");
  c.FlagZboZ = f("FlagZboZ");
  c.FlagPreO = f("FlagPreO");
  c.PackagingFee = f("PackagingFee");
  c.OrigFinalPrice = f("OrigFinalPrice");
  c.BudgetPriceAllowed = f("BudgetPriceAllowed");
  c.BudgetPriceApplied = f("BudgetPriceApplied");
  return c;
}

} // namespace

const TProductColumns& TProductColumnCache::Of(TCustomMemTable& view, const std::string& stockField,
                                               const std::string& zkrField) {
  // A reopened table may have made new field objects: the Cis field tells.
  TField* cis = view.FindField("Cis");
  // There is at most one entry per view. A view whose fields or requested names changed has its
  // entry overwritten in place instead of getting a second one.
  for (Entry& e : entries_) {
    if (e.view != &view) continue;
    if (e.columns.Cis == cis && e.stockField == stockField && e.zkrField == zkrField) return e.columns;
    e = Entry{&view, stockField, zkrField, resolve(view, stockField, zkrField)};
    return e.columns;
  }
  entries_.push_back(Entry{&view, stockField, zkrField, resolve(view, stockField, zkrField)});
  return entries_.back().columns;
}

void PutCurrency(TField& field, Currency value) {
  // A Null field is always written, even when the value equals what a Null reads as, so the column
  // ends up non-Null.
  if (field.IsNull() || field.AsCurrency() != value) field.SetAsCurrency(value);
}

void PutInteger(TField& field, int32_t value) {
  if (field.IsNull() || field.AsInteger() != value) field.SetAsInteger(value);
}

void PutLargeInt(TField& field, int64_t value) {
  if (field.IsNull() || field.AsLargeInt() != value) field.SetAsLargeInt(value);
}

void PutBoolean(TField& field, bool value) {
  if (field.IsNull() || field.AsBoolean() != value) field.SetAsBoolean(value);
}

void PutString(TField& field, std::string_view value) {
  // An empty text and a Null read the same; writing either is no change.
  if (field.AsStringView() != value) field.SetAsString(value);
}

} // namespace tonvel
