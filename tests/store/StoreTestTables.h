/*
 * Shared tables for the store tests: BuildProductSchema defines and opens the seven-field product
 * table, AddProducts appends ProductRow values one at a time through Append and Post, and
 * SampleProducts supplies the five rows most tests start from. Column reads one integer field
 * along the table's current index, filter and range, then puts the cursor back on the row it
 * started from.
 */
#pragma once
// Small tables shared by the store tests.

#include <string>
#include <vector>

#include "store/TCustomMemTable.h"

namespace tonvel::test {

// Cis, Naz, Mnoz (internal calc), Cena, Skupina, Flag, Datum.
inline void BuildProductSchema(TCustomMemTable& t) {
  t.CreateField(ftInteger, "Cis");
  t.CreateField(ftString, "Naz", 300);
  // "Mnoz" is the only fkInternalCalc field; AddProducts leaves it Null, and tests fill it by
  // edits or calc handlers.
  t.CreateField(ftCurrency, "Mnoz", 0, fkInternalCalc);
  t.CreateField(ftCurrency, "Cena");
  t.CreateField(ftInteger, "Skupina");
  t.CreateField(ftBoolean, "Flag");
  t.CreateField(ftDate, "Datum");
  // Open is called after the last CreateField.
  t.Open();
}

struct ProductRow {
  int cis;
  std::string naz;
  // Decimal text passed to Currency::parse.
  const char* cena;
  int skupina;
  bool flag;
  int day;  // day of March 2026
};

// Rows go through Append and Post, so the index, the change log and clones see them as they would
// any other insert.
inline void AddProducts(TCustomMemTable& t, const std::vector<ProductRow>& rows) {
  for (const auto& r : rows) {
    t.Append();
    t.FieldByName("Cis").SetAsInteger(r.cis);
    t.FieldByName("Naz").SetAsString(r.naz);
    t.FieldByName("Cena").SetAsCurrency(Currency::parse(r.cena));
    t.FieldByName("Skupina").SetAsInteger(r.skupina);
    t.FieldByName("Flag").SetAsBoolean(r.flag);
    t.FieldByName("Datum").SetAsDateTime(DateTime::encode(2026, 3, r.day));
    t.Post();
  }
}

// Insertion order 30, 10, 20, 50, 40 differs from "Cis" order, and the names mix case and Czech
// letters; the ordering and search tests depend on both.
inline std::vector<ProductRow> SampleProducts() {
  return {
      {30, "Lazura Dub", "199.9", 2, true, 1},
      {10, "Barva bílá", "100", 1, false, 5},
      {20, "Ředidlo S6006", "45.5", 3, false, 10},
      {50, "ČISTIČ štětců", "12.3456", 3, true, 15},
      {40, "barva Černá", "250", 1, true, 20},
  };
}

// The values of one integer field along the table's current order.
inline std::vector<int> Column(TCustomMemTable& t, const char* field = "Cis") {
  std::vector<int> out;
  const TBookmark bm = t.GetBookmark();
  TField& f = t.FieldByName(field);
  t.First();
  while (t.DoNext()) out.push_back(f.AsInteger());
  // The bookmark is empty when there was no current row, and a row deleted since is skipped; in
  // either case the cursor stays where the loop ended.
  if (!bm.empty() && t.BookmarkValid(bm)) t.GotoBookmark(bm);
  return out;
}

} // namespace tonvel::test
