#pragma once
// What the goods window's action pages share: their grids, labels and the
// look of their item grids.

#include "common/Currency.h"
#include "ui/models/MemTableModel.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class QBoxLayout;
class QColor;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tonvel {

class DataGrid;
class TMainDM;

// Shared by the action pages: grids, labels and the look of their item grids.
namespace HelperPages {
QLabel* Caption(const char* name, const QString& text, QWidget* parent);
void SetLabel(QLabel* label, const QString& text, const QColor& color, bool bold);
// Cell colours of the item grids: the price, the quantity (red beyond
// stock, packaging backgrounds) and what counts; `setPrices` marks every
// price as a set price (the action-set items).
TCellStyle ItemCellStyle(TMainDM& dm, TCustomMemTable& view, std::string_view field, bool setPrices);
// "Limit pro nárok: ..." and "Započitatelné množství: ..." and the status
// line of a level or action; status 2 is reached.
void ShowActionState(QLabel* limit, QLabel* total, QLabel* status, Currency need, Currency counted,
                     const std::string& unit, int32_t state, const char* reachedText, const char* missedText);
// Rereads a detail table's rows (calculated from its master) keeping its row.
void Reread(TCustomMemTable& table);
// The page's explanation at the top: green, bold, wrapped.
QLabel* PageHeader(const char* name, const QString& text, QWidget* parent);
// A grid of action heads or levels with the action picture at `actionColumn`.
DataGrid* ActionGrid(TMainDM& dm, const char* name, TCustomMemTable& table, int actionColumn, QWidget* parent);
// A grid of an action's goods: stock and action pictures, the item colours.
DataGrid* ItemGrid(TMainDM& dm, const char* name, TCustomMemTable& table, int stockColumn, int actionColumn,
                   bool setPrices, QWidget* parent);
// The action's description, three lines, read-only.
QPlainTextEdit* DescriptionMemo(const char* name, QWidget* parent);
// The bottom line: limit, counted amount, status and "Přepočítat".
struct ActionStateBar {
  QLabel* limit = nullptr;
  QLabel* total = nullptr;
  QLabel* status = nullptr;
  QPushButton* refresh = nullptr;
};
ActionStateBar BuildActionStateBar(QBoxLayout* layout, const char* limitName, const char* totalName,
                                   const char* statusName, const char* refreshName, QWidget* parent);
} // namespace HelperPages

} // namespace tonvel
