#pragma once
// Every table the data module holds, with the operations that open and save
// them. The data module owns one TDataTables for the life of the process;
// the tables keep their identity for that whole time (reopening replaces
// their content, not the objects), so grids, clones and field references
// taken once stay valid.
//
// Handlers: the pricing, cart and action code fill the slots of `Handlers`
// whenever they are ready; the tables call them through the slots, so a
// slot filled after opening takes effect at once.
//
// Throws: the opening operations never fail for a bad file (the table starts
// empty with its schema); SaveTables throws std::runtime_error naming the
// file that could not be written (the files written before it stay written,
// the failed one keeps its old content); ResetOrderData passes on
// EMemTableError of the table engine.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/DateTime.h"
#include "store/TMemTable.h"

namespace tonvel {

class TableFileReader;

// The local tables SaveTables can write.
enum TDBTable : uint8_t { dbUser, dbRabat, dbBackup, dbHistory };

// A set of TDBTable.
class TTableList {
public:
  TTableList() = default;
  TTableList(std::initializer_list<TDBTable> tables) {
    for (TDBTable t : tables) bits_ |= static_cast<uint8_t>(1u << t);
  }
  bool contains(TDBTable t) const { return (bits_ >> t) & 1u; }
  bool empty() const { return bits_ == 0; }

private:
  uint8_t bits_ = 0;
};

class TDataTables {
public:
  // Slots for the handlers that the owning operations supply.
  struct THandlers {
    // vtProduct and vtProductOrder after edit (DoProductAfterEdit).
    TCustomMemTable::TNotifyEvent ProductAfterEdit;
    // vtProduct and vtProductOrder before post (DoProductBeforePost).
    TCustomMemTable::TNotifyEvent ProductBeforePost;
    // Calculated fields (DoCalcFields) of vtProduct (or vtProductLink, see
    // UseProductLinkCalc), vtActionSetSale, vtActionSetItem,
    // vtGoodsFreeGift and vtGoodsFreeItem; dispatches on the table.
    TCustomMemTable::TNotifyEvent CalcFields;
    // Record filter of vtActionSet and vtGoodsFree (DoActionFilterRecord).
    TCustomMemTable::TFilterRecordEvent ActionFilterRecord;
  };

  TDataTables();
  TDataTables(const TDataTables&) = delete;
  TDataTables& operator=(const TDataTables&) = delete;

  THandlers Handlers;

  // Result tables filled from server answers.
  TMemTable vtSaldo, vtDocList, vtCustomer;
  // Local tables and their views.
  TMemTable vtUser, vtUserGrid, vtRabat, vtBackup, vtHistory;
  // Server-fed tables and their views.
  TMemTable vtAltUnit, vtBarcode, vtBarcodeLink, vtProduct, vtProductLink, vtProductOrder, vtProductTotal,
      vtProdSale, vtProdSaleItem, vtProdText, vtSupplier, vtActionSet, vtActionSetSale, vtActionSetItem,
      vtGoodsFree, vtGoodsFreeGift, vtGoodsFreeItem;

  // Modification time of DBDir + "Product" when it was last loaded; the
  // zero date when the product table was built empty.
  DateTime ProductFileTime;

  // Empty, structureless vtSaldo, vtDocList and vtCustomer.
  void CreateResultTables();
  // vtUser with vtUserGrid, vtRabat, vtBackup, vtHistory from LocalDBDir.
  void OpenLocalTables(std::string_view machineKey);
  // Every server-fed table and its views from DBDir; run again after each
  // database download.
  void OpenDataTables();
  // Writes the chosen local tables whole to their files (an empty list
  // writes nothing).
  void SaveTables(TTableList tables, std::string_view machineKey);
  // Empties the cart: every logged change of vtProduct is discarded (with
  // display updates of vtProduct and vtProductOrder held back), both views
  // go to their first record, vtDocList is closed. The caller resets its
  // change counters afterwards.
  void ResetOrderData();

  // The arrangement of a result table for a document type (1, 2, 201).
  static void InitMemTable(TMemTable& table, int docType);

  // Moves the calculated-field handler of vtProduct to vtProductLink
  // (`enable`) or removes it from both.
  void UseProductLinkCalc(bool enable);
  // Gives the calculated-field handler back to vtProduct; vtProductLink
  // loses it and returns to its default index.
  void UseProductCalc();

  // "Rozpracovaná objednávka" for 0, "Opakovaná objednávka - šablona" for 1,
  // empty otherwise: the "Typ" column of vtBackup.
  static std::string BackupOrderTypeText(int32_t orderType);

  // The file of a catalogue table ("Product", "User" ...) in its folder.
  static std::string TableFileName(std::string_view fileName);

private:
  void OpenUserTable(std::string_view machineKey);
  void OpenRabatTable(std::string_view machineKey);
  void OpenBackupTable();
  void OpenHistoryTable();
  void OpenProductTable(TableFileReader& files);
  void OpenProductViews();
  void OpenBarcodeLink();
  void AttachProductHandlers(TMemTable& table);
  void AttachCalcHandler(TMemTable& table);
  void CloneView(TMemTable& view, TMemTable& source, std::string_view defaultIndex);
};

} // namespace tonvel
