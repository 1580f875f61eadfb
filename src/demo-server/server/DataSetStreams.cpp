/*
 * Builds each data-set stream the same way: an in-memory table gets its columns, is opened, gets
 * one row per input struct and is serialised with SaveToBytes. Fields are looked up by name once,
 * before the loop. The column order of a stream is the CreateField order, not the order in which
 * values are set, so adding a column changes the layout a client reads. An empty input gives a
 * table with all its columns and no rows.
 */
#include "demo-server/server/DataSetStreams.h"

#include "store/TMemTable.h"

namespace tonvel {

std::vector<std::uint8_t> DocumentListStream(const std::vector<DocumentListRow>& rows) {
  TMemTable t;
  t.CreateField(ftLargeint, "RID");
  t.CreateField(ftInteger, "Type");
  t.CreateField(ftInteger, "CDo");
  t.CreateField(ftString, "StatusText", 30);
  t.CreateField(ftString, "Doklad", 30);
  t.CreateField(ftString, "FAP", 30);
  t.CreateField(ftString, "ZpP", 30);
  t.CreateField(ftCurrency, "Netto");
  t.CreateField(ftCurrency, "Brutto");
  t.CreateField(ftCurrency, "Doplatit");
  t.CreateField(ftDate, "DVyst");
  t.CreateField(ftDate, "DSpla");
  t.CreateField(ftInteger, "Prodleni");
  t.CreateField(ftDateTime, "Prijato");
  t.CreateField(ftString, "Popis", 80);
  t.CreateField(ftInteger, "Polozek");
  t.CreateField(ftInteger, "Skupina");
  t.Open();
  // Fetched once, outside the loop; each TField reference then writes into whichever record is
  // current, so a set after Append fills the row being added.
  TField& rid = t.FieldByName("RID");
  TField& type = t.FieldByName("Type");
  TField& cdo = t.FieldByName("CDo");
  TField& skupina = t.FieldByName("Skupina");
  TField& status = t.FieldByName("StatusText");
  TField& doklad = t.FieldByName("Doklad");
  TField& fap = t.FieldByName("FAP");
  TField& zpp = t.FieldByName("ZpP");
  TField& netto = t.FieldByName("Netto");
  TField& brutto = t.FieldByName("Brutto");
  TField& doplatit = t.FieldByName("Doplatit");
  TField& dvyst = t.FieldByName("DVyst");
  TField& dspla = t.FieldByName("DSpla");
  TField& prodleni = t.FieldByName("Prodleni");
  TField& received = t.FieldByName("Prijato");
  TField& popis = t.FieldByName("Popis");
  TField& polozek = t.FieldByName("Polozek");
  for (const DocumentListRow& r : rows) {
    t.Append();
    rid.SetAsLargeInt(r.rid);
    type.SetAsInteger(r.type);
    cdo.SetAsInteger(r.cdo);
    skupina.SetAsInteger(r.skupina);
    status.SetAsString(r.statusText);
    doklad.SetAsString(r.doklad);
    fap.SetAsString(r.fap);
    zpp.SetAsString(r.zpp);
    netto.SetAsCurrency(r.netto);
    brutto.SetAsCurrency(r.brutto);
    doplatit.SetAsCurrency(r.doplatit);
    dvyst.SetAsDateTime(r.dvyst);
    // A zero due date leaves DSpla null instead of storing the zero date, so the client sees no
    // due date at all.
    if (!r.dspla.isZero()) dspla.SetAsDateTime(r.dspla);
    prodleni.SetAsInteger(r.prodleni);
    // Only rows with a received time fill Prijato, Popis and Polozek; every other row leaves all
    // three null, even when popis or polozek hold values.
    if (!r.received.isZero()) {
      received.SetAsDateTime(r.received);
      popis.SetAsString(r.popis);
      polozek.SetAsInteger(r.polozek);
    }
    t.Post();
  }
  // The bytes hold the whole table, columns and posted rows, in the engine's storage format.
  return t.SaveToBytes();
}

// Same pattern for the sales staff's customer list; UID is a 64-bit column because it carries the
// user id a staff member logs in with.
std::vector<std::uint8_t> CustomerListStream(const std::vector<CustomerListRow>& rows) {
  TMemTable t;
  t.CreateField(ftInteger, "CDo");
  t.CreateField(ftString, "Zkr", 30);
  t.CreateField(ftString, "Fir", 100);
  t.CreateField(ftString, "Addr", 150);
  t.CreateField(ftString, "ICO", 20);
  t.CreateField(ftString, "CD1_Fir", 100);
  t.CreateField(ftLargeint, "UID");
  t.Open();
  TField& cdo = t.FieldByName("CDo");
  TField& zkr = t.FieldByName("Zkr");
  TField& fir = t.FieldByName("Fir");
  TField& addr = t.FieldByName("Addr");
  TField& ico = t.FieldByName("ICO");
  TField& cd1Fir = t.FieldByName("CD1_Fir");
  TField& uid = t.FieldByName("UID");
  // One row per customer in the order given; duplicates are written as they come.
  for (const CustomerListRow& r : rows) {
    t.Append();
    cdo.SetAsInteger(r.cdo);
    zkr.SetAsString(r.zkr);
    fir.SetAsString(r.fir);
    addr.SetAsString(r.addr);
    ico.SetAsString(r.ico);
    cd1Fir.SetAsString(r.cd1Fir);
    uid.SetAsLargeInt(r.uid);
    t.Post();
  }
  return t.SaveToBytes();
}

std::vector<std::uint8_t> DiscountStream(const std::vector<ServiceDiscountRow>& rows) {
  // The client's own discount table: CDo, Type, Abbr, Text, Index, Rabat, Deal.
  TMemTable t;
  t.CreateField(ftInteger, "CDo");
  t.CreateField(ftInteger, "Type");
  t.CreateField(ftString, "Abbr", 30);
  t.CreateField(ftString, "Text", 30);
  t.CreateField(ftInteger, "Index");
  t.CreateField(ftCurrency, "Rabat");
  t.CreateField(ftInteger, "Deal");
  t.Open();
  TField& cdo = t.FieldByName("CDo");
  TField& type = t.FieldByName("Type");
  TField& abbr = t.FieldByName("Abbr");
  TField& text = t.FieldByName("Text");
  TField& index = t.FieldByName("Index");
  TField& rabat = t.FieldByName("Rabat");
  TField& deal = t.FieldByName("Deal");
  // Rows are written as given, with no filtering by customer or type.
  for (const ServiceDiscountRow& r : rows) {
    t.Append();
    cdo.SetAsInteger(r.cdo);
    type.SetAsInteger(r.type);
    abbr.SetAsString(r.abbr);
    text.SetAsString(r.text);
    index.SetAsInteger(r.index);
    rabat.SetAsCurrency(r.rabat);
    deal.SetAsInteger(r.deal);
    t.Post();
  }
  return t.SaveToBytes();
}

} // namespace tonvel
