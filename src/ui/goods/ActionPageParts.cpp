/*
 * Builds the widgets the action pages share and writes their state: captions and coloured labels,
 * a read-only description memo, grids hooked to the data module's pictures, and a bottom bar with
 * the limit, the counted amount, the status and a recalculation button. ItemGrid installs
 * ItemCellStyle as its model's style handler, so each cell's look is worked out when the cell is
 * drawn, from the product that the row's Cis links to in the data module. ShowActionState rewrites
 * the labels that BuildActionStateBar created, so the bar has to exist before any state is shown.
 */
#include "ui/goods/ActionPageParts.h"

#include "client/catalogue/ActionRules.h"
#include "client/core/TMainDM.h"
#include "common/LocaleText.h"
#include "common/TextCase.h"
#include "ui/goods/CatalogueGrid.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/TextLook.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tonvel {

namespace HelperPages {

// Creates a label owned by parent; a null name leaves the object name unset.
QLabel* Caption(const char* name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  return l;
}

void SetLabel(QLabel* label, const QString& text, const QColor& color, bool bold) {
  // Room for the last accented capital of a bold text.
  label->setContentsMargins(0, 0, 6, 0);
  label->setText(text);
  SetTextLook(label, color, bold);
}

// Returns a default style when the view has no Cis field or the product link can't be synced.
// Otherwise the style is chosen from dm.Zbo as that sync left it, so the sync has to come before
// any Zbo field is read.
TCellStyle ItemCellStyle(TMainDM& dm, TCustomMemTable& view, std::string_view field, bool setPrices) {
  TCellStyle style;
  const TField* cis = view.FindField("Cis");
  if (!cis || !dm.SyncProductLink(cis->AsInteger(), true, false, false)) return style;
  const TZbo& z = dm.Zbo;
  if (SameText(field, "Cena")) {
    style.foreground = 0x0000FF;
    // In a set-price grid every price gets the background; in other grids only prices whose type
    // is fptActionSet get it.
    if (setPrices || z.PriceType == fptActionSet) style.background = 0xE0FFFF;
  } else if (SameText(field, "Mnoz")) {
    style.bold = true;
    // The foreground changes only when Mnoz is above Disp: Mnoz 12 with Disp 10 changes it, but 10
    // with 10 does not.
    if (z.Mnoz > z.Disp) style.foreground = 0xFF0000;
    const int64_t packaging = PackagingBackground(z);
    // A negative result from PackagingBackground means no packaging colour, so the cell keeps its
    // default background.
    if (packaging >= 0) style.background = packaging;
  } else if (SameText(field, "ValidQty")) {
    style.bold = true;
    // Highlighted only when the product's Mnoz is positive.
    if (z.Mnoz > 0) style.background = 0xE0FFFF;
  }
  return style;
}

void ShowActionState(QLabel* limit, QLabel* total, QLabel* status, Currency need, Currency counted,
                     const std::string& unit, int32_t state, const char* reachedText, const char* missedText) {
  // Any state other than asReached counts as missed: the total is shown in black and missedText in
  // red.
  const bool reached = state == asReached;
  // The amounts are formatted with no decimals. For example, need 500 with unit "EUR" reads "Limit
  // pro nárok: 500 EUR". An empty unit leaves only a trailing space.
  SetLabel(limit, QString("Limit pro nárok: %1 %2").arg(Q(FormatNumber(need, 0)), Q(unit)), UiColor::Blue, true);
  SetLabel(total, QString("Započitatelné množství: %1 %2").arg(Q(FormatNumber(counted, 0)), Q(unit)),
           reached ? UiColor::Green : QColor(Qt::black), true);
  SetLabel(status, reached ? reachedText : missedText, reached ? UiColor::Green : UiColor::Red, true);
}

void Reread(TCustomMemTable& table) {
  // An inactive table is left as it is.
  if (!table.Active()) return;
  // The bookmark is taken before SyncMaster rebuilds the rows. If there was no current record, or
  // that row is gone afterwards, the cursor stays where SyncMaster left it.
  const TBookmark bm = table.HasCurrentRecord() ? table.GetBookmark() : TBookmark();
  table.SyncMaster(false);
  if (!bm.empty() && table.BookmarkValid(bm)) table.GotoBookmark(bm);
}

QLabel* PageHeader(const char* name, const QString& text, QWidget* parent) {
  auto* header = Caption(name, text, parent);
  // Caption already set the text; SetLabel sets it again with the right margin and the look. Word
  // wrap lets a long explanation fit the page width.
  header->setWordWrap(true);
  SetLabel(header, text, UiColor::Green, true);
  return header;
}

DataGrid* ActionGrid(TMainDM& dm, const char* name, TCustomMemTable& table, int actionColumn, QWidget* parent) {
  auto* grid = new DataGrid(parent);
  grid->setObjectName(name);
  // Row selection, because the head and level grids are browsed a whole row at a time.
  grid->setupGrid(table, DataGrid::Mode::RowSelect);
  grid->buildGridColumns();
  grid->addImageColumn("BMP_Akce", "[A]", "", 4, actionColumn);
  // Picture indexes come from the data module's OnCalcImageIndex.
  UseDataModuleImages(dm, *grid);
  return grid;
}

DataGrid* ItemGrid(TMainDM& dm, const char* name, TCustomMemTable& table, int stockColumn, int actionColumn,
                   bool setPrices, QWidget* parent) {
  auto* grid = new DataGrid(parent);
  grid->setObjectName(name);
  // Read-only: the grid itself never edits a cell.
  grid->setupGrid(table, DataGrid::Mode::ReadOnly);
  grid->buildGridColumns();
  grid->addImageColumn("BMP_Stav", "[S]", "", 4, stockColumn);
  grid->addImageColumn("BMP_Akce", "[A]", "", 4, actionColumn);
  UseDataModuleImages(dm, *grid);
  // The handler refers to dm, so the data module must outlive the grid; setPrices is captured by
  // value.
  grid->tableModel()->setStyleHandler([&dm, setPrices](TCustomMemTable& view, std::string_view field) {
    return ItemCellStyle(dm, view, field, setPrices);
  });
  return grid;
}

QPlainTextEdit* DescriptionMemo(const char* name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  // NoFocus keeps the keyboard on the grids when tabbing.
  memo->setFocusPolicy(Qt::NoFocus);
  // Three text lines plus 12 pixels; a line spacing of 16 gives a height of 60.
  memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
  return memo;
}

ActionStateBar BuildActionStateBar(QBoxLayout* layout, const char* limitName, const char* totalName,
                                   const char* statusName, const char* refreshName, QWidget* parent) {
  // All the widgets are owned by parent; the returned struct only carries pointers for the page to
  // keep. The labels show their bare prefixes until ShowActionState fills them.
  ActionStateBar bar;
  auto* bottom = new QHBoxLayout;
  bar.limit = Caption(limitName, "", parent);
  SetLabel(bar.limit, "Limit pro nárok:", UiColor::Blue, true);
  bar.total = Caption(totalName, "", parent);
  SetLabel(bar.total, "Započitatelné množství:", Qt::black, true);
  bar.status = Caption(statusName, "", parent);
  SetLabel(bar.status, "V tento okamžik podmínky akce splňujete!", Qt::black, true);
  bar.refresh = new QPushButton("Přepočítat", parent);
  bar.refresh->setObjectName(refreshName);
  // Off so that the button never becomes a default button when it gets focus.
  bar.refresh->setAutoDefault(false);
  bottom->addWidget(bar.limit);
  bottom->addSpacing(24);
  bottom->addWidget(bar.total);
  bottom->addSpacing(24);
  // Only the status label stretches, which pushes the button to the right end.
  bottom->addWidget(bar.status, 1);
  bottom->addWidget(bar.refresh);
  // Appended after whatever the caller has already put in layout, so the bar is at the bottom when
  // it is built last.
  layout->addLayout(bottom);
  return bar;
}

} // namespace HelperPages

} // namespace tonvel
