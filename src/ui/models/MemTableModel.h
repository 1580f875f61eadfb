#pragma once
// The one grid model: a thin adapter that shows a view (cursor) of a
// memory table as a Qt table model, with the columns of its grid layout
// (the table's visible fields in field order, their labels, widths and
// hints) and picture columns inserted by the window.
//
// Rows are read through the view's own cursor on demand, so the table's
// calculated-field handler (the pricing) runs only for the rows a grid
// actually shows; a read leaves the view's current row where it was. The
// model follows the table's display notifications (reset, one row, scroll).
//
// While frozen (a server request is running and the data module is in the
// middle of an operation) the model never touches the table: it answers
// from the rows it read last and leaves everything else empty. The same
// holds while the view's controls are disabled or it is being edited (then
// only its current row is read). Cells it could not read are asked for
// again once reading is possible.
//
// The table notifies before its views are up to date, so the model catches
// up with a change on the next pass of the event loop: row count, rows
// inserted or removed at the end, the cells, the current row. A change of
// the table's layout (fields shown, a new structure) rebuilds the columns.
//
// Throws: nothing; a row that cannot be read shows empty.

#include "store/TCustomMemTable.h"

#include <QAbstractTableModel>
#include <QMetaType>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tonvel {

// How one cell looks, decided by the window while the row is current in
// the view. Colours are 0xRRGGBB; a negative value keeps the grid's default.
struct TCellStyle {
  int64_t background = -1;
  int64_t foreground = -1;
  bool bold = false;
  bool italic = false;
};

class MemTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // Roles beyond Qt's: the cell style (TCellStyle) and, for picture
  // columns, the picture index (int, -1 for none).
  enum Role { CellStyleRole = Qt::UserRole + 1, ImageIndexRole, FieldNameRole };

  // Called with the view positioned on the row being shown.
  using StyleHandler = std::function<TCellStyle(TCustomMemTable& view, std::string_view fieldName)>;
  using ImageHandler = std::function<int(TCustomMemTable& view, std::string_view fieldName)>;
  using HintHandler =
      std::function<std::string(TCustomMemTable& view, std::string_view fieldName, const std::string& columnHint)>;

  explicit MemTableModel(TCustomMemTable& view, QObject* parent = nullptr);
  ~MemTableModel() override;

  TCustomMemTable& view() const { return *view_; }

  // Rebuilds the columns from the view's visible fields (after the layout
  // of the table changed). Picture columns are kept at their positions.
  void rebuildColumns();
  // Inserts a picture column showing `fieldName`'s picture at `position`.
  void addImageColumn(std::string fieldName, std::string title, std::string hint, int position);
  // Columns whose field is not named here are read-only (case-blind); an
  // empty list makes every column of a writable field editable.
  void setEditableFields(std::vector<std::string> names);

  void setStyleHandler(StyleHandler handler);
  void setImageHandler(ImageHandler handler);
  void setHintHandler(HintHandler handler);

  // The field a column shows, its grid width in characters and its hint.
  std::string fieldName(int column) const;
  int columnWidthChars(int column) const;
  int columnMinWidthChars(int column) const;
  int columnMaxWidthChars(int column) const;  // 0: no maximum
  bool isImageColumn(int column) const;
  // The column showing `fieldName` (case-blind), -1 when none.
  int columnOf(std::string_view fieldName) const;

  // The view's current row (0-based, -1 without one) and moving it, as the
  // grid's selection does.
  int currentRow() const;
  void setCurrentRow(int row);

  // While frozen nothing reads the table (see above).
  static void setFrozen(bool frozen);
  static bool frozen();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
  // The view's cursor moved by itself (not through setCurrentRow).
  void currentRowChanged(int row);

private:
  class Observer;
  struct Column {
    TField* field = nullptr;  // null for a picture column
    std::string fieldName, title, hint;
    int widthChars = 0, minWidthChars = 0, maxWidthChars = 0;
    bool numeric = false;
    bool editable = false;
  };
  // All cells of one row, read in one positioning; hints only when asked for.
  struct CachedRow {
    std::vector<QVariant> display, edit;
    std::vector<TCellStyle> style;
    std::vector<int> image;
    std::vector<std::optional<QString>> hint;
  };
  struct ImageColumnSpec {
    std::string fieldName, title, hint;
    int position;
  };
  friend class Observer;

  TCustomMemTable* view_;
  std::unique_ptr<Observer> observer_;
  std::vector<Column> columns_;
  std::vector<ImageColumnSpec> imageColumns_;
  std::vector<std::string> editableFields_;
  StyleHandler styleHandler_;
  ImageHandler imageHandler_;
  HintHandler hintHandler_;

  int rowCount_ = 0;
  int lastCurrentRow_ = -1;
  // Rows read, by row number, oldest first in cacheOrder_.
  mutable std::unordered_map<int, CachedRow> cache_;
  mutable std::deque<int> cacheOrder_;
  mutable bool reading_ = false;
  mutable bool missedReads_ = false;
  mutable bool retryPosted_ = false;
  bool settingCurrent_ = false;
  bool syncing_ = false;
  // Set by the table's notifications (possibly from another thread).
  std::atomic<bool> dataDirty_{false}, layoutDirty_{false}, currentDirty_{false}, scrolled_{false},
      syncPosted_{false};

  void scheduleSync();
  void sync();
  void retryMissedReads();
  void resetColumns();
  bool canRead() const;
  const CachedRow* cachedRow(int row) const;
  std::optional<CachedRow> readRow(int row) const;
  QString readHint(int row, int column) const;
  void forgetRows() const;
  // Forgets every row read and tells the views all cells changed.
  void refreshAll();
  void rememberRow(int row, CachedRow data) const;
  static void forEachModel(const std::function<void(MemTableModel&)>& f);
};

} // namespace tonvel

Q_DECLARE_METATYPE(tonvel::TCellStyle)
