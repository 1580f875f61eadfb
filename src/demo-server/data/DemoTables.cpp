/*
 * Turns the dataset's plain structures into table streams for the answers. The discount table
 * takes its columns from the "Rabat" catalogue schema, while the document and customer lists
 * create their columns here. Each function then appends one row per input between BeginBatch and
 * EndBatch and saves the table. DemoAddressText joins an address into the single line the customer
 * list shows.
 */
#include "demo-server/data/DemoTables.h"

#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"

namespace tonvel {

Bytes MakeDiscountTableBytes(std::span<const DemoDiscount> rows) {
  TMemTable t;
  TTableSchema::Get("Rabat").Build(t);
  TField& cdo = t.FieldByName("CDo");
  TField& type = t.FieldByName("Type");
  TField& abbr = t.FieldByName("Abbr");
  TField& text = t.FieldByName("Text");
  TField& index = t.FieldByName("Index");
  TField& rabat = t.FieldByName("Rabat");
  TField& deal = t.FieldByName("Deal");
  // Rows keep the order given: the client appends them as they come.
  t.SetIndexFieldNames("");
  // The row appends are grouped between BeginBatch and EndBatch, and the table is saved only after
  // EndBatch.
  t.BeginBatch();
  for (const DemoDiscount& d : rows) {
    t.Append();
    cdo.SetAsInteger(d.CDo);
    type.SetAsInteger(d.Type);
    abbr.SetAsString(d.Abbr);
    text.SetAsString(d.Text);
    index.SetAsInteger(d.Index);
    rabat.SetAsCurrency(d.Rabat);
    deal.SetAsInteger(d.Deal);
    t.Post();
  }
  t.EndBatch();
  return t.SaveToBytes();
}

Bytes MakeDocumentTableBytes(std::span<const DemoDocument* const> documents, int32_t listType, DateTime today) {
  TMemTable t;
  TField& rid = t.CreateField(ftLargeint, "RID");
  TField& type = t.CreateField(ftInteger, "Type");
  TField& cdo = t.CreateField(ftInteger, "CDo");
  TField& doklad = t.CreateField(ftString, "Doklad", 20);
  TField& fap = t.CreateField(ftString, "FAP", 20);
  TField& zpp = t.CreateField(ftString, "ZpP", 30);
  TField& netto = t.CreateField(ftCurrency, "Netto");
  TField& brutto = t.CreateField(ftCurrency, "Brutto");
  TField& doplatit = t.CreateField(ftCurrency, "Doplatit");
  TField& dvyst = t.CreateField(ftDate, "DVyst");
  TField& dspla = t.CreateField(ftDate, "DSpla");
  TField& prodleni = t.CreateField(ftInteger, "Prodleni");
  TField& skupina = t.CreateField(ftInteger, "Skupina");
  TField& status = t.CreateField(ftString, "StatusText", 30);
  // Open comes after every CreateField and before the first Append.
  t.Open();
  t.BeginBatch();
  for (const DemoDocument* d : documents) {
    t.Append();
    rid.SetAsLargeInt(d->RID);
    // Every row gets the requested list kind, not the document's own DocType, so a
    // DemoDocOpenInvoices list marks its invoices 102.
    type.SetAsInteger(listType);
    cdo.SetAsInteger(d->CDo);
    doklad.SetAsString(d->Doklad);
    fap.SetAsString(d->FAP);
    zpp.SetAsString(d->ZpP);
    netto.SetAsCurrency(d->Netto);
    brutto.SetAsCurrency(d->Brutto);
    doplatit.SetAsCurrency(d->Doplatit);
    dvyst.SetAsDateTime(d->DVyst);
    // For a document without a due date, DSpla is left unset instead of being written as a zero
    // date.
    if (!d->DSpla.isZero()) dspla.SetAsDateTime(d->DSpla);
    const int32_t overdue = d->DaysOverdue(today);
    prodleni.SetAsInteger(overdue);
    // Overdue days fall into buckets: 0 gives 0, 10 gives 1, 30 gives 2, and 61 gives 3.
    skupina.SetAsInteger(overdue <= 0 ? 0 : overdue <= 14 ? 1 : overdue <= 60 ? 2 : 3);
    status.SetAsString(d->StatusText);
    t.Post();
  }
  t.EndBatch();
  return t.SaveToBytes();
}

std::string DemoAddressText(const DemoAddress& address) {
  std::string text = address.Street;
  // The ZIP goes before the city when present, and a comma is added only between two non-empty
  // parts. "Main 1", "97401", "Zvolen" gives "Main 1, 97401 Zvolen", and with no street it gives
  // "97401 Zvolen".
  const std::string place = address.ZIP.empty() ? address.City : address.ZIP + " " + address.City;
  if (!place.empty()) text += (text.empty() ? "" : ", ") + place;
  return text;
}

Bytes MakeCustomerListBytes(const DemoDataset& data, std::span<const DemoCustomer* const> rows, int64_t userID) {
  TMemTable t;
  TField& cdo = t.CreateField(ftInteger, "CDo");
  TField& uid = t.CreateField(ftLargeint, "UID");
  TField& zkr = t.CreateField(ftString, "Zkr", 30);
  TField& fir = t.CreateField(ftString, "Fir", 200);
  TField& addr = t.CreateField(ftString, "Addr", 200);
  TField& ico = t.CreateField(ftString, "ICO", 20);
  TField& cd1 = t.CreateField(ftInteger, "CD1");
  TField& cd1Fir = t.CreateField(ftString, "CD1_Fir", 200);
  t.Open();
  t.BeginBatch();
  for (const DemoCustomer* c : rows) {
    t.Append();
    cdo.SetAsInteger(c->CDo);
    // Every row carries the same userID given by the caller.
    uid.SetAsLargeInt(userID);
    zkr.SetAsString(c->Abbr);
    fir.SetAsString(c->Name);
    addr.SetAsString(DemoAddressText(c->ShippingAddress));
    ico.SetAsString(c->ICO);
    cd1.SetAsInteger(c->CD1);
    // The head office name is written only when CD1 is positive and that customer exists;
    // otherwise CD1_Fir stays unset.
    if (const DemoCustomer* head = c->CD1 > 0 ? data.FindCustomer(c->CD1) : nullptr) cd1Fir.SetAsString(head->Name);
    t.Post();
  }
  t.EndBatch();
  return t.SaveToBytes();
}

} // namespace tonvel
