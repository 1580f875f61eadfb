#include "screenshots/ShotContext.h"

#include "client/core/TMainDM.h"
#include "ui/goods/PriceExplanationPanel.h"
#include "ui/goods/ProductDocPane.h"
#include "ui/widgets/DataGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace tonvel {

// The document pane beside the product grid with the picture of the product
// the user stopped on, and the explanation of that product's price.
void ShootProductDocs(ShotContext& shot) {
  TMainDM& dm = shot.dm;
  QWidget host;
  host.resize(1100, 560);
  auto* layout = new QHBoxLayout(&host);
  auto* grid = new DataGrid(&host);
  grid->setupGrid(dm.vtProduct, DataGrid::Mode::ReadOnly);
  grid->buildGridColumns();
  layout->addWidget(grid, 1);
  auto* pane = new ProductDocPane(dm, &host);
  pane->setFixedWidth(260);
  pane->SetPollInterval(0);
  layout->addWidget(pane);
  host.show();
  dm.vtProduct.First();
  dm.vtProduct.MoveBy(4);
  QCoreApplication::processEvents();
  pane->findChild<QCheckBox*>("chRequestProductDoc")->setChecked(true);
  // The pane is laid out before its first check, as after the real interval.
  QTest::qWait(ProductDocPane::CheckIntervalMs);
  QSignalSpy shown(pane, &ProductDocPane::productDocsShown);
  pane->PollProductDoc();
  if (pane->PollProductDoc()) shown.wait(20000);
  shot.save(host, "goods-picture");

  QWidget panelHost;
  panelHost.resize(620, 190);
  auto* panelLayout = new QVBoxLayout(&panelHost);
  auto* panel = new PriceExplanationPanel(dm, &panelHost);
  panelLayout->addWidget(panel);
  panelHost.show();
  panel->ShowFor(dm.vtProduct);
  shot.save(panelHost, "price-explanation");
  dm.vtProduct.First();
}

} // namespace tonvel
