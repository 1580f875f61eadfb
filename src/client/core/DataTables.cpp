/*
 * Opens, views and saves the client's catalogue tables. Each table's file name, folder and
 * password come from its TTableSchema; the server-fed files are read ahead by one TableFileReader
 * and handed out as OpenDataTables opens them. Views are cursors cloned from a base table, so each
 * must be made after its base is opened. Table events call through the Handlers slots at the
 * moment they fire, which lets the owning code fill those slots at any time.
 */
#include "client/core/DataTables.h"

#include "common/AppPaths.h"
#include "store/ControlsDisabled.h"
#include "store/catalogue/TableFile.h"
#include "store/catalogue/TableFileReader.h"
#include "store/catalogue/TGridLayout.h"
#include "store/catalogue/TTableSchema.h"

namespace tonvel {

namespace {

// For the User and Rabat tables, whose password is the machine key passed in; the overload below
// uses the schema's own password. The result is ignored by every caller in this file except
// OpenProductTable.
bool openFromFile(TMemTable& table, std::string_view fileName, std::string_view password, TGridLayout layout) {
  const TTableSchema& schema = TTableSchema::Get(fileName);
  return OpenTableFile(table, schema, TDataTables::TableFileName(fileName), password, layout);
}

bool openFromFile(TMemTable& table, std::string_view fileName, TGridLayout layout) {
  const TTableSchema& schema = TTableSchema::Get(fileName);
  return OpenTableFile(table, schema, TDataTables::TableFileName(fileName), schema.Password(), layout);
}

// The server-fed files, read ahead in the order they are opened. Names and
// passwords are made here, before any reading thread starts.
std::vector<TableFileReader::File> serverFiles() {
  std::vector<TableFileReader::File> files;
  for (const TTableSchema& schema : TTableSchema::All())
    if (schema.Origin == TTableOrigin::toServer)
      files.push_back({TDataTables::TableFileName(schema.FileName), schema.Password()});
  return files;
}

// Gives the table the rows read ahead; the rest as openFromFile.
bool openFromFile(TableFileReader& files, TMemTable& table, std::string_view fileName, TGridLayout layout) {
  // The name is built by TableFileName exactly as serverFiles built it, so Take finds the
  // read-ahead entry under the same name.
  const std::string file = TDataTables::TableFileName(fileName);
  return OpenTableFrom(table, TTableSchema::Get(fileName), [&] { return files.Take(file); }, layout);
}

} // namespace

TDataTables::TDataTables() = default;

std::string TDataTables::TableFileName(std::string_view fileName) {
  const TTableSchema& schema = TTableSchema::Get(fileName);
  // Tables of origin toLocal live in LocalDBDir; every other origin, server-fed included, in
  // DBDir.
  const std::string& dir = schema.Origin == TTableOrigin::toLocal ? Paths().LocalDBDir : Paths().DBDir;
  return dir + std::string(schema.FileName);
}

std::string TDataTables::BackupOrderTypeText(int32_t orderType) {
  switch (orderType) {
  case 0: return "Rozpracovaná objednávka";
  case 1: return "Opakovaná objednávka - šablona";
  default: return {};
  }
}

void TDataTables::InitMemTable(TMemTable& table, int docType) { tonvel::InitMemTable(table, docType); }

void TDataTables::CreateResultTables() {
  vtSaldo.Close();
  vtDocList.Close();
  vtCustomer.Close();
}

// ---------------------------------------------------------------- local tables

void TDataTables::OpenLocalTables(std::string_view machineKey) {
  OpenUserTable(machineKey);
  OpenRabatTable(machineKey);
  OpenBackupTable();
  OpenHistoryTable();
}

void TDataTables::OpenUserTable(std::string_view machineKey) {
  openFromFile(vtUser, "User", machineKey, TGridLayout::glNone);
  // The grid works on a second cursor sorted by Company;CDo, so the grid's sorting and layout
  // leave vtUser's own index alone.
  CloneView(vtUserGrid, vtUser, "Company;CDo");
  ApplyGridLayout(vtUserGrid, TGridLayout::glUserGrid);
  vtUserGrid.First();
}

void TDataTables::OpenRabatTable(std::string_view machineKey) {
  openFromFile(vtRabat, "Rabat", machineKey, TGridLayout::glNone);
}

void TDataTables::OpenBackupTable() {
  openFromFile(vtBackup, "OrderBackup", TGridLayout::glBackup);
  // OrderTypeText is computed for each record from OrderType: 1 gives the template text, any value
  // other than 0 or 1 an empty column.
  vtBackup.SetOnCalcFields([](TCustomMemTable& t) {
    t.FieldByName("OrderTypeText").SetAsString(BackupOrderTypeText(t.FieldByName("OrderType").AsInteger()));
  });
  vtBackup.First();
}

void TDataTables::OpenHistoryTable() { openFromFile(vtHistory, "OrderHistory", TGridLayout::glHistory); }

void TDataTables::SaveTables(TTableList tables, std::string_view machineKey) {
  struct Entry {
    TDBTable id;
    TMemTable* table;
    std::string_view fileName;
  };
  const Entry entries[] = {
      {dbUser, &vtUser, "User"},
      {dbRabat, &vtRabat, "Rabat"},
      {dbBackup, &vtBackup, "OrderBackup"},
      {dbHistory, &vtHistory, "OrderHistory"},
  };
  // Tables are written in the fixed order of `entries`, not the order of the set, each with the
  // schema password derived from machineKey; a throw from SaveTableFile ends the loop, so the
  // tables after it stay unwritten.
  for (const Entry& e : entries) {
    if (!tables.contains(e.id)) continue;
    const TTableSchema& schema = TTableSchema::Get(e.fileName);
    SaveTableFile(*e.table, TableFileName(e.fileName), schema.Password(machineKey));
  }
}

// ---------------------------------------------------------------- server-fed tables

void TDataTables::OpenDataTables() {
  // Each openFromFile below takes its file from this reader, which lives only until this method
  // returns.
  TableFileReader files(serverFiles());
  openFromFile(files, vtAltUnit, "AltUnit", TGridLayout::glNone);
  openFromFile(files, vtBarcode, "Barcode", TGridLayout::glNone);
  // The barcode view clones vtBarcode, so it can only follow vtBarcode's opening; OpenProductViews
  // likewise follows OpenProductTable.
  OpenBarcodeLink();
  openFromFile(files, vtProdSale, "ProdSale", TGridLayout::glProdSale);
  openFromFile(files, vtProdSaleItem, "ProdSaleItem", TGridLayout::glNone);
  openFromFile(files, vtSupplier, "Supplier", TGridLayout::glNone);
  OpenProductTable(files);
  OpenProductViews();

  openFromFile(files, vtActionSet, "ActionSet", TGridLayout::glAction);
  vtActionSet.SetOnFilterRecord(
      [this](TCustomMemTable& t) { return Handlers.ActionFilterRecord ? Handlers.ActionFilterRecord(t) : true; });
  openFromFile(files, vtActionSetSale, "ActionSetSale", TGridLayout::glActionSetSale);
  AttachCalcHandler(vtActionSetSale);
  openFromFile(files, vtActionSetItem, "ActionSetItem", TGridLayout::glActionSetItem);
  AttachCalcHandler(vtActionSetItem);

  openFromFile(files, vtGoodsFree, "GoodsFree", TGridLayout::glAction);
  vtGoodsFree.SetOnFilterRecord(
      [this](TCustomMemTable& t) { return Handlers.ActionFilterRecord ? Handlers.ActionFilterRecord(t) : true; });
  openFromFile(files, vtGoodsFreeGift, "GoodsFreeGift", TGridLayout::glGoodsFreeGift);
  AttachCalcHandler(vtGoodsFreeGift);
  openFromFile(files, vtGoodsFreeItem, "GoodsFreeItem", TGridLayout::glGoodsFreeItem);
  AttachCalcHandler(vtGoodsFreeItem);

  openFromFile(files, vtProdText, "ProdText", TGridLayout::glNone);

  // Variants follow their set and items their variant; gifts and condition
  // products follow their goods-free action. The record filters keep the
  // actions valid for this customer today.
  vtActionSetSale.SetMasterSource(&vtActionSet, "RID", "RID");
  vtActionSetItem.SetMasterSource(&vtActionSetSale, "RID", "RID");
  vtGoodsFreeGift.SetMasterSource(&vtGoodsFree, "RID", "RID");
  vtGoodsFreeItem.SetMasterSource(&vtGoodsFree, "RID", "RID");
  // Filtering is switched on after the master links are set, and First then places each master on
  // its first record that passes the filter.
  vtActionSet.SetFiltered(true);
  vtGoodsFree.SetFiltered(true);
  vtActionSet.First();
  vtGoodsFree.First();
}

void TDataTables::OpenBarcodeLink() {
  CloneView(vtBarcodeLink, vtBarcode, "Cis;UnitID");
  vtBarcodeLink.First();
}

void TDataTables::OpenProductTable(TableFileReader& files) {
  const bool loaded = openFromFile(files, vtProduct, "Product", TGridLayout::glProduct);
  // RunDatabaseExport compares this value before and after logging in to learn whether a download
  // reloaded the product table.
  ProductFileTime = loaded ? FileModificationTime(TableFileName("Product")) : DateTime();
  AttachProductHandlers(vtProduct);
  AttachCalcHandler(vtProduct);
  // The cart is the set of changed product rows.
  vtProduct.SetLogChanges(true);
  vtProduct.First();
}

void TDataTables::OpenProductViews() {
  CloneView(vtProductLink, vtProduct, "Cis");
  vtProductLink.First();

  CloneView(vtProductOrder, vtProduct, vtProduct.DefaultIndex());
  // Only rows changed or added while changes are logged and with a positive quantity: a product
  // whose quantity was edited back to 0 stays logged but drops out of this view.
  vtProductOrder.SetStatusFilter(rtModified | rtInserted);
  vtProductOrder.SetFilter("Mnoz > 0");
  ApplyGridLayout(vtProductOrder, TGridLayout::glProductOrder);
  AttachProductHandlers(vtProductOrder);
  vtProductOrder.First();

  CloneView(vtProductTotal, vtProduct, vtProduct.DefaultIndex());
  vtProductTotal.SetStatusFilter(rtModified | rtInserted);
  vtProductTotal.SetFilter("Mnoz > 0");
  vtProductTotal.First();
}

void TDataTables::CloneView(TMemTable& view, TMemTable& source, std::string_view defaultIndex) {
  view.CloneCursor(source);
  view.ResetFields();
  view.SetDefaultIndex(defaultIndex);
}

void TDataTables::AttachProductHandlers(TMemTable& table) {
  // Both lambdas look the slot up when the event fires, so a handler supplied after opening
  // applies at once and an empty slot does nothing.
  table.AfterEdit = [this](TCustomMemTable& t) {
    if (Handlers.ProductAfterEdit) Handlers.ProductAfterEdit(t);
  };
  table.BeforePost = [this](TCustomMemTable& t) {
    if (Handlers.ProductBeforePost) Handlers.ProductBeforePost(t);
  };
}

void TDataTables::AttachCalcHandler(TMemTable& table) {
  table.SetOnCalcFields([this](TCustomMemTable& t) {
    if (Handlers.CalcFields) Handlers.CalcFields(t);
  });
}

void TDataTables::UseProductLinkCalc(bool enable) {
  // vtProduct loses the handler in either case; with `enable` false neither table calculates
  // fields.
  vtProduct.SetOnCalcFields({});
  if (enable) AttachCalcHandler(vtProductLink);
  else vtProductLink.SetOnCalcFields({});
}

void TDataTables::UseProductCalc() {
  vtProductLink.SetOnCalcFields({});
  // Setting an index re-sorts the whole view: only when another one is set.
  if (vtProductLink.IndexFieldNames() != vtProductLink.DefaultIndex())
    vtProductLink.SetIndexFieldNames(vtProductLink.DefaultIndex());
  AttachCalcHandler(vtProduct);
}

// ---------------------------------------------------------------- cart

void TDataTables::ResetOrderData() {
  {
    // Display updates of both tables are held back for this block only; the inner braces end the
    // hold before the method returns.
    ControlsDisabled hold(vtProduct, vtProductOrder);
    // A record still in edit is cancelled before the logged changes are discarded, so no unposted
    // edit survives the reset.
    if (vtProduct.IsEditMode()) vtProduct.Cancel();
    vtProduct.First();
    vtProduct.CancelUpdates();
    vtProductOrder.First();
    vtDocList.Close();
  }
}

} // namespace tonvel
