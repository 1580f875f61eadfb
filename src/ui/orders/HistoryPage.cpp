/*
 * Shows the archive of sent orders from dm_.vtHistory in a read-only grid, with a bar chart beside
 * it of the value sent per month. The chart is recomputed by refreshChart from vtHistory and
 * today's date at construction, on every activation and on every refresh. The load button and row
 * activation go to LoadSavedOrder with the Sent kind, next to a red warning that sending a loaded
 * copy makes a duplicate order. The document button opens the file named in the current row's
 * FileName field inside the orders folder.
 */
#include "ui/orders/HistoryPage.h"

#include "client/core/TMainDM.h"
#include "common/AppPaths.h"
#include "ui/ColumnLayouts.h"
#include "ui/orders/SavedOrderLoad.h"
#include "ui/models/ChartData.h"
#include "ui/orders/SavedOrderPageParts.h"
#include "ui/widgets/BarChart.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tonvel {

HistoryPage::HistoryPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabHistory", parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageHeaderLabel(
      "lHistoryInfo",
      "V tomto okně vidíte offline archiv vašich odeslaných objednávek na server.  Pro online nahlížení do "
      "informačního systému využijte záložku \"Online - Doklady\", kde si můžete zobrazit opis dokladů v PDF.",
      this));
  auto* buttons = new QHBoxLayout;
  QPushButton* load = PageButton("butHistoryLoadCurrent", "Načíst vybranou", this);
  QPushButton* document = PageButton("butHistoryDocument", "Zobrazit objednávku", this);
  document->setToolTip("Otevře uložený soubor vybrané odeslané objednávky");
  auto* warning = new QLabel("POZOR - Načtením a odesláním již odeslané objednávky vytvoříte duplicitní objednávku! "
                             "Používejte pouze jako základ pro novou objednávku.",
                             this);
  warning->setObjectName("lHistoryWarning");
  warning->setWordWrap(true);
  QPalette p = warning->palette();
  // WindowText is the palette role a QLabel draws its text with, so only the warning's text turns
  // red.
  p.setColor(QPalette::WindowText, UiColor::Red);
  warning->setPalette(p);
  buttons->addWidget(load);
  // Stretch factor 1 lets the warning take the free width, which pushes the document button to the
  // right edge.
  buttons->addWidget(warning, 1);
  buttons->addWidget(document);
  layout->addLayout(buttons);

  xgHistory_ = new DataGrid(this);
  xgHistory_->setObjectName("xgHistory");
  xgHistory_->setAccessibleName("Odeslané objednávky");
  xgHistory_->setupGrid(dm_.vtHistory, DataGrid::Mode::ReadOnly);
  xgHistory_->buildGridColumns();
  KeepColumnLayout(dm_, *xgHistory_);
  // Beside the orders, their value month by month.
  chHistoryMonths_ = BarChart::besideGrid(*layout, *xgHistory_, "chHistoryMonths",
                                          "Odeslané objednávky po měsících (EUR)", UiColor::Navy);
  // The first fill, so the chart is not empty before the page is first activated.
  refreshChart();

  connect(load, &QPushButton::clicked, this, &HistoryPage::butHistoryLoadCurrentClick);
  connect(document, &QPushButton::clicked, this, &HistoryPage::butHistoryDocumentClick);
  connect(xgHistory_, &DataGrid::rowActivated, this, &HistoryPage::butHistoryLoadCurrentClick);
}

void HistoryPage::Activate() {
  xgHistory_->setFocus();
  // Recomputed on each activation so the bars follow whatever vtHistory holds at that moment.
  refreshChart();
}

void HistoryPage::RefreshForm() {
  RestoreColumnLayout(dm_, *xgHistory_);
  refreshChart();
}

// Nothing is cached: the values are computed again over vtHistory on each call.
void HistoryPage::refreshChart() { chHistoryMonths_->setBars(MonthlyOrderValues(dm_.vtHistory, DateTime::today())); }

void HistoryPage::butHistoryLoadCurrentClick() { LoadSavedOrder(dm_, main_, *xgHistory_, SavedOrderKind::Sent); }

void HistoryPage::butHistoryDocumentClick() {
  // Focus goes back to the grid first, even when the checks below end the click early.
  xgHistory_->setFocus();
  TMemTable& t = dm_.vtHistory;
  if (!t.Active() || t.IsEmpty() || xgHistory_->currentRow() < 0) return;
  const std::string file = t.FieldByName("FileName").AsString();
  // A row with no stored file name opens nothing.
  if (file.empty()) return;
  // The stored name is appended straight to OrdersDir; no separator is added here.
  dm_.OpenShellDocument(Paths().OrdersDir + file, true);
}

} // namespace tonvel
