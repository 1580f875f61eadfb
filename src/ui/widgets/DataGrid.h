#pragma once
// The grid every window uses: a table view over a MemTableModel set up the
// way all of the program's grids are (SetupGrid's modes, columns sized in
// digit widths from the layout, picture columns, the row and cell
// selection colours, cell hints and per-cell styles from the window, no
// editing by typing). Keys the window handles (Enter, Delete, Insert ...)
// reach it first through keyPressed.
//
// Throws: nothing.

#include "ui/models/MemTableModel.h"

#include <QKeyEvent>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

namespace tonvel {

class DataGrid : public QTableView {
  Q_OBJECT
public:
  // 0: no indicator column; 1: also read-only; 2: also whole rows selected.
  enum class Mode { Plain = 0, ReadOnly = 1, RowSelect = 2 };

  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  // SetupGrid: binds the grid to the view (the grid owns the model).
  void setupGrid(TCustomMemTable& view, Mode mode);
  MemTableModel* tableModel() const;
  // BuildGridColumns: columns from the view's visible fields, widths from
  // their display widths; with editableOnly only the named fields can be
  // edited.
  void buildGridColumns(bool editableOnly = false, std::vector<std::string> editableFields = {});
  // AddImageColumn: a centred picture column widthChars digits wide.
  void addImageColumn(const std::string& fieldName, const std::string& title, const std::string& hint,
                      int widthChars, int position);

  // The view's current row follows the grid and the grid follows the view.
  int currentRow() const;

  // Lets the customer arrange the columns: drag their widths and order, and
  // hide or show them, or restore the default ("Obnovit výchozí sloupce"),
  // from the header's context menu. Widths the customer dragged are kept
  // as they are instead of being fitted to the grid.
  void allowCustomColumns();
  // The arrangement as text to keep (empty: the default) and back; a text
  // that does not fit the grid's columns is ignored.
  QString columnLayout() const;
  void restoreColumnLayout(const QString& layout);
  void resetColumns();
  // Hides or shows a column for the program (not the customer's choice) and
  // fits the shown columns to the grid's width again.
  void setColumnShown(int column, bool shown);
  // Off: the columns keep their layout widths however few rows there are
  // (a filter changes the rows, not the widths). On by default.
  void setFitsTexts(bool on);

signals:
  // A key pressed in the grid, before the grid handles it; set *handled to
  // stop the grid's own handling.
  void keyPressed(QKeyEvent* event, bool* handled);
  // A double click, or Enter that the window left to the grid.
  void rowActivated(int row);
  // The customer changed the columns' arrangement.
  void columnLayoutChanged();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Private;
  std::unique_ptr<Private> d_;
  void applyColumnWidths();
  void stretchColumns();
  bool measured() const;
  const std::vector<int>& contentWidths();
  void measureRows(int first, int last);
  void rowsAltered(int first, int last, bool removed);
  void columnMenu(const QPoint& at);
  // Puts the grid's current cell on the view's row (-1: none).
  void followView(int row);
};

} // namespace tonvel
