#pragma once
// The in-memory table every table of the program is made of.
//
// API summary
// -----------
// Schema:      CreateField(type, name, size, kind, visible, readOnly, label, format, tag) before Open();
//              Open() (empty table with that schema), Close(), Active(), EmptyDataSet().
// Fields:      FieldByName("Cis") -> TField& (look up once, keep the reference; throws when unknown),
//              FindField (nullptr when unknown), Fields(i), FieldCount(). Values through TField:
//              AsInteger/AsCurrency/AsString/... and SetAs.../SetValue(Variant)/Clear.
// Cursor:      First, Last, Next, Prior, MoveBy, Eof, Bof, RecNo/SetRecNo, RecordCount, IsEmpty; First
//              leaves a view no handler needs unbuilt until used. DoNext/DoPrior: `t.First(); while (t.DoNext()) {}`.
// Index:       SetIndexFieldNames("Cis;TypAkce;DatumDo") (":D" descending, ":N" case-insensitive,
//              ":DN" both, per field); rows of equal key keep their insertion order.
// Search:      FindKey({values}) exact on the current index; FindNearest({values}) first row at or after;
//              Locate("A;B", {values}, options); LocateEx(fields, values, options) and
//              LocateExpression(expression, options) (lxoFromCurrent: start next to the current
//              row, lxoBackward: towards the start); FindKeyEdit.
//              SetRange(low, high) / CancelRange on the current index.
// Bookmarks:   GetBookmark() -> TBookmark (bytes), GotoBookmark (throws when the row is gone), BookmarkValid.
// Filters:     SetFilter("Mnoz > 0") (text + on), SetFilterText/SetFiltered, SetFilterCaseInsensitive,
//              OnFilterRecord callback, SetStatusFilter(rtModified | rtInserted).
// Editing:     Edit, Insert, Append, Post, Cancel, Delete, State(), IsEditMode(). A post that changes no
//              value leaves the row untouched (no status change, no change number).
// Change log:  SetLogChanges(true): per-row UpdateStatus(), CancelUpdates() (restores original values,
//              drops inserted rows, brings back deleted ones), MergeChangeLog(), ChangeCount(),
//              ChangeNumber() grows with every change of the shared rows.
// Clones:      CloneCursor(source): shares the source's rows; own fields, index, filter, range, position.
// Calculated:  OnCalcFields runs when a row is fetched by a positioning call and before a post;
//              inside it, calculated (fkCalculated, fkInternalCalc) fields are written straight into
//              the row. RecalcFields() recalculates the current row.
// Events:      AfterEdit, AfterInsert, BeforePost, AfterPost, BeforeDelete, AfterDelete, AfterScroll.
// Master-detail: SetMasterSource(&master, "RID", "RID"); SyncMaster(withDetails).
// Controls:    AddObserver/RemoveObserver (TDataSetObserver), DisableControls/EnableControls.
// Batches:     BeginBatch/EndBatch around bulk changes: views are rebuilt once at the end instead of
//              being kept sorted row by row.
// Copying:     AppendRecords(source) appends the rows of another table's view.
// Storage:     SaveToBytes/LoadFromBytes, SaveToFile/LoadFromFile in the format of
//              docs/table-format.md (TMemTable adds the encrypted forms); ReadBytes/LoadRows
//              split a load into reading (any thread) and taking the rows (the table's thread).
//
// Throws: EMemTableError (and its EFilterError, ETableFormatError) for wrong state, unknown fields,
// missing records and unreadable data; the table stays usable after every throw.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/StoreTypes.h"
#include "store/TField.h"
#include "store/Variant.h"

namespace tonvel {

namespace Internal {
class RowStore;
class FilterExpression;
struct RowBuffer;
struct RowRef;
struct ConstRowRef;
struct CompiledKeyPart;
struct ColumnDef;
class TableFormat;
} // namespace Internal

using TBookmark = std::vector<uint8_t>;

// Rows read from the storage format and not yet given to a table. Reading
// them touches nothing shared, so it may run on another thread than the one
// that then gives them to a table (LoadRows).
class TLoadedRows {
public:
  TLoadedRows() = default;

private:
  friend class TCustomMemTable;
  std::shared_ptr<Internal::RowStore> store_;
};

// Display notifications for grids (the GUI adapter implements this). An
// observer removes itself (RemoveObserver) before it is destroyed.
class TDataSetObserver {
public:
  virtual ~TDataSetObserver() = default;
  virtual void DataSetNotify(TCustomMemTable& table, TDataNotification what) = 0;
};

class TCustomMemTable {
public:
  using TNotifyEvent = std::function<void(TCustomMemTable&)>;
  using TFilterRecordEvent = std::function<bool(TCustomMemTable&)>;

  TCustomMemTable();
  virtual ~TCustomMemTable();
  TCustomMemTable(const TCustomMemTable&) = delete;
  TCustomMemTable& operator=(const TCustomMemTable&) = delete;

  // --- schema
  TField& CreateField(TFieldType fieldType, std::string_view fieldName, int fieldSize = 0,
                      TFieldKind fieldKind = fkData, bool visible = false, bool readOnly = false,
                      std::string_view displayLabel = {}, std::string_view displayFormat = {}, int tag = 1);
  int FieldCount() const { return static_cast<int>(fieldOrder_.size()); }
  TField& Fields(int i) const;
  TField* FindField(std::string_view name) const;
  TField& FieldByName(std::string_view name) const;

  void Open();
  void Close();
  bool Active() const { return active_; }
  // Removes every row (also from clones); the change log is emptied.
  void EmptyDataSet();

  // --- cursor
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const;
  bool Bof() const;
  int RecNo() const;  // 1-based, 0 without a current record
  void SetRecNo(int recNo);
  int RecordCount() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  bool HasCurrentRecord() const;

  // Loop helpers honouring the FIsFirst / FIsLast / FSetKey flags.
  bool DoNext();
  bool DoPrior();
  bool FIsFirst() const { return isFirst_; }
  bool FIsLast() const { return isLast_; }
  bool FSetKey() const { return setKey_; }

  // --- index
  void SetIndexFieldNames(std::string_view names);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }

  // --- search
  bool FindKey(std::span<const Variant> keyValues);
  bool FindKey(std::initializer_list<Variant> keyValues) { return FindKey(std::span(keyValues.begin(), keyValues.size())); }
  void FindNearest(std::span<const Variant> keyValues);
  void FindNearest(std::initializer_list<Variant> keyValues) { FindNearest(std::span(keyValues.begin(), keyValues.size())); }
  bool Locate(std::string_view keyFields, const std::vector<Variant>& keyValues, TLocateOptions options = 0);
  bool LocateEx(std::string_view keyFields, const std::vector<Variant>& keyValues, TLocateOptions options = 0);
  bool LocateExpression(std::string_view expression, TLocateOptions options = 0);  // LocateEx by a filter expression
  bool FindKeyEdit(std::span<const Variant> keyValues);
  bool FindKeyEdit(std::initializer_list<Variant> keyValues) { return FindKeyEdit(std::span(keyValues.begin(), keyValues.size())); }
  // Rows whose leading index fields lie between low and high (inclusive).
  void SetRange(const std::vector<Variant>& low, const std::vector<Variant>& high);
  void CancelRange();

  // --- bookmarks
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark) const;

  // --- filters
  void SetFilter(std::string_view filterText);  // text + filtering on
  void SetFilterText(std::string_view filterText);
  const std::string& FilterText() const { return filterText_; }
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  void SetFilterCaseInsensitive(bool on);
  bool FilterCaseInsensitive() const { return filterCI_; }
  void SetOnFilterRecord(TFilterRecordEvent handler);
  void SetStatusFilter(TUpdateStatusSet statuses);
  TUpdateStatusSet StatusFilter() const { return statusFilter_; }

  // --- editing
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  TDataSetState State() const { return state_; }
  bool IsEditMode() const { return state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert; }

  // --- change log
  void SetLogChanges(bool on);
  bool LogChanges() const;
  TUpdateStatus UpdateStatus() const;
  void CancelUpdates();
  void MergeChangeLog();
  int ChangeCount() const;
  int64_t ChangeNumber() const;

  // --- clones
  void CloneCursor(TCustomMemTable& source);

  // --- calculated fields
  void SetOnCalcFields(TNotifyEvent handler) { onCalcFields_ = std::move(handler); }
  const TNotifyEvent& OnCalcFields() const { return onCalcFields_; }
  void RecalcFields();

  // --- events
  TNotifyEvent AfterEdit, AfterInsert, BeforePost, AfterPost, BeforeDelete, AfterDelete, AfterScroll;

  // --- master-detail
  void SetMasterSource(TCustomMemTable* master, std::string_view masterFields, std::string_view detailFields);
  TCustomMemTable* MasterSource() const { return master_; }
  void SyncMaster(bool withDetails = false);

  // --- controls and batches
  void AddObserver(TDataSetObserver* observer);
  void RemoveObserver(TDataSetObserver* observer);
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  void BeginBatch();
  void EndBatch();

  // Appends every row of the source's current view, in its order; fields
  // are matched by name, fields the source lacks stay Null.
  void AppendRecords(TCustomMemTable& source);

  // --- storage (docs/table-format.md)
  // All rows of the shared store, whatever this cursor's filter or range.
  std::vector<uint8_t> SaveToBytes() const;
  // The same rows in this cursor's index order (equal keys in insertion
  // order): loaded again and given the same index, they need no sorting.
  std::vector<uint8_t> SaveToBytesInIndexOrder() const;
  // Replaces structure and rows; on failure the table keeps what it had.
  // The loaded rows are this cursor's own: clones made before keep the old
  // rows, so clone again after a load. Data from outside (dsOutside) may not
  // define calculated fields.
  void LoadFromBytes(std::span<const uint8_t> bytes, TDataSource source = TDataSource::dsOwn);
  // LoadFromBytes in two steps: ReadBytes throws what LoadFromBytes throws
  // for bad data; LoadRows replaces structure and rows by rows read before
  // (empty rows, never read, throw EMemTableError and change nothing).
  static TLoadedRows ReadBytes(std::span<const uint8_t> bytes, TDataSource source = TDataSource::dsOwn);
  void LoadRows(TLoadedRows rows);
  void SaveToFile(const std::string& fileName) const;
  void LoadFromFile(const std::string& fileName);

protected:
  // Raw access for TField and the storage code.
  friend class TField;
  friend class Internal::TableFormat;
  Internal::ConstRowRef readRow() const;
  void writeValue(int column, const Variant& value);
  // An integer or boolean field's value, or a money field's raw value.
  void writeNumber(int column, int64_t value);
  // A text or blob field's bytes.
  void writeText(int column, std::string_view value);
  const Internal::RowStore& store() const { return *store_; }
  void moveField(TField& field, int index);
  int fieldIndex(const TField& field) const;

private:
  struct KeyPart {
    int col;
    bool desc;
    bool ci;
  };

  std::shared_ptr<Internal::RowStore> store_;
  std::vector<std::unique_ptr<TField>> fieldObjs_;  // every field object ever made, never freed early
  std::vector<TField*> fieldOrder_;                 // bound fields in display order
  std::vector<TField*> byColumn_;                   // column -> field
  bool active_ = false;
  TDataSetState state_ = TDataSetState::dsInactive;

  std::string indexFieldNames_;
  std::vector<KeyPart> index_;

  mutable std::vector<uint32_t> view_;
  // The leading integer index fields of every view row packed into one
  // number: key lookups search this compact array. Built on the first
  // lookup after the view changed.
  __extension__ typedef unsigned __int128 PackedKey;
  mutable std::vector<PackedKey> viewKey_;
  mutable size_t viewKeyFields_ = 0;
  mutable size_t lastLookup_ = 0;  // where the last key lookup landed
  mutable bool viewKeyValid_ = false;
  mutable bool viewStale_ = true;
  mutable int64_t pos_ = -1;
  mutable uint32_t curRow_;
  mutable bool eof_ = true, bof_ = true;

  std::string filterText_;
  bool filtered_ = false;
  bool filterCI_ = false;
  std::unique_ptr<Internal::FilterExpression> filterExpr_;
  TFilterRecordEvent onFilterRecord_;
  TUpdateStatusSet statusFilter_;

  bool rangeActive_ = false;
  std::vector<Variant> rangeLow_, rangeHigh_;

  TCustomMemTable* master_ = nullptr;
  std::vector<int> masterCols_, detailCols_;
  std::vector<TCustomMemTable*> details_;
  mutable std::vector<Variant> masterKey_;
  mutable bool masterKeyValid_ = false;

  std::vector<uint8_t> relevant_;  // per column: a change of it can move or hide a row of this view

  std::unique_ptr<Internal::RowBuffer> buf_;
  std::unique_ptr<Internal::RowBuffer> nullRow_;  // all-null row read when there is no current record
  std::vector<uint8_t> postChanged_;
  bool inCalc_ = false;
  uint32_t tempRow_;            // row under calculation or filtering
  uint32_t editRow_;            // row being edited (the view may move meanwhile)
  bool calcOnBuffer_ = false;
  std::vector<uint8_t> calcChanged_;
  bool calcChangedAny_ = false;

  bool isFirst_ = false, isLast_ = false, setKey_ = false;

  TNotifyEvent onCalcFields_;
  std::vector<TDataSetObserver*> observers_;
  int disableCount_ = 0;
  bool pendingNotify_ = false;
  int batchDepth_ = 0;

  // internals
  void requireActive() const;
  void requireBrowse(const char* op);
  void attachStore(std::shared_ptr<Internal::RowStore> store);
  void detachStore();
  void bindFields();
  void rebuildRelevance();
  void compileFilter();
  bool passes(uint32_t row) const;
  bool lessRows(uint32_t a, uint32_t b) const;
  int compareRowKey(Internal::ConstRowRef row, const std::vector<Variant>& key, size_t parts, bool partial) const;
  class CompiledKey;
  void compileKey(std::span<const Variant> key, CompiledKey& out) const;
  void ensureView() const;
  struct KeyRange {
    size_t from, to;
    size_t settled;  // leading key fields every row of the range equals
  };
  void buildViewKey() const;
  Internal::RowRef writeTarget(const Internal::ColumnDef& c, bool& direct);
  void wrote(int column, bool direct);
  KeyRange lookupRange(std::span<const Internal::CompiledKeyPart> key) const;
  void rebuildView() const;
  void sortRows(std::vector<uint32_t>& rows) const;
  void setPos(int64_t pos);
  void positionedOnRow(bool scrolled);
  void runCalc(uint32_t row);
  void runCalcOnBuffer();
  void rowChanged(uint32_t row, const std::vector<uint8_t>* changedCols, bool statusChanged, bool isNew);
  void notifyStore(uint32_t row, const std::vector<uint8_t>* changedCols, bool statusChanged, bool isNew = false);
  void storeReplaced();
  void notify(TDataNotification what);
  void notifyAllCursors();
  bool locateImpl(std::string_view keyFields, const std::vector<Variant>& keyValues, TLocateOptions options,
                  bool fromCurrent, bool backward, const Internal::FilterExpression* expr);
  std::vector<int> parseFieldList(std::string_view names) const;
  void checkMasterKey() const;
  void checkBrowseMode();
  void resync() const;
  void resetLayout();
  Variant columnValue(Internal::ConstRowRef row, int col) const;
};

} // namespace tonvel
