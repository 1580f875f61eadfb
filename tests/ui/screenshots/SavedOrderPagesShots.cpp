// The drafts page with a draft and a template, the archive with a sent
// order, the import/export page, and the preview of a reorder with a
// product gone and a changed price.
#include "screenshots/ShotContext.h"

#include "client/core/TMainDM.h"
#include "client/orders/TpOrderHead.h"
#include "common/AppPaths.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/MergePreviewWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <iterator>

namespace tonvel {

void ShootSavedOrderPages(ShotContext& shot) {
  TMainDM& dm = shot.dm;
  MainWindow& window = shot.window;
  // The current backup ID and last order number are kept so that the end of the function can put
  // them back.
  const int32_t backupID = dm.CurrentBackupID;
  const std::string orderNumber = dm.LastOrderNumber;

  dm.SaveOrderBackup(otBackup, "Stavba Nitra - 2. etapa", true);
  dm.SaveOrderBackup(otTemplate, "Mesačná objednávka farieb", true);
  window.ShowPage(MainWindow::PageBackup);
  shot.save(window, "page-drafts");

  // Orders of the months before, for the archive's chart.
  const Currency values[] = {Currency::fromInt(1840), Currency::fromInt(920),  Currency::fromInt(2310),
                             Currency::fromInt(0),    Currency::fromInt(1560), Currency::fromInt(3120),
                             Currency::fromInt(740),  Currency::fromInt(1980), Currency::fromInt(2650),
                             Currency::fromInt(1210), Currency::fromInt(2890)};
  const DateTime today = DateTime::today();
  // Month 4 has a zero value and is skipped, so ten history rows are added. For month 1 the number
  // ends in 0041 and for month 11 in 0031, all below the 0042 set afterwards; the creation date
  // steps back 30.5 days a month, so month 2 is 61 days back.
  for (int month = 1; month <= 11; ++month) {
    if (values[month - 1] == Currency()) continue;
    dm.vtHistory.Append();
    dm.vtHistory.FieldByName("CDo").SetAsInteger(dm.Session.CDo);
    dm.vtHistory.FieldByName("OrderNumber").SetAsString("2026/00" + std::to_string(42 - month));
    dm.vtHistory.FieldByName("Description").SetAsString("Objednávka " + std::to_string(month));
    dm.vtHistory.FieldByName("Created").SetAsDateTime(today.addDays(-30.5 * month));
    dm.vtHistory.FieldByName("OrderPrice").SetAsCurrency(values[month - 1]);
    dm.vtHistory.Post();
  }
  // SaveOrderHistory archives the current cart under this number.
  dm.LastOrderNumber = "2026/0042";
  dm.SaveOrderHistory("Rekonštrukcia fasády");
  window.ShowPage(MainWindow::PageHistory);
  shot.save(window, "page-archive");
  if (auto* chart = window.findChild<QWidget*>("chHistoryMonths")) shot.save(*chart, "archive-chart");

  window.ShowPage(MainWindow::PageImport);
  if (auto* e = window.findChild<QLineEdit*>("eImportFileName")) e->setText("/home/nakup/objednavka-tonvel.csv");
  if (auto* e = window.findChild<QLineEdit*>("eExportFileName")) e->setText("/home/nakup/kosik.csv");
  shot.save(window, "page-import-export");
  // The file dialog, in Czech, as "..." opens it.
  QTimer::singleShot(300, [&shot] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      dialog->resize(900, 520);
      shot.save(*dialog, "import-file-dialog");
      dialog->close();
    }
  });
  if (auto* browse = window.findChild<QPushButton*>("butSelectImportFile")) browse->click();

  // The archived order as if one product had left the offer and another
  // had cost a euro less when it was ordered.
  dm.vtHistory.Last();
  // The last history row is read back as JSON from the orders directory; if the file is missing or
  // does not parse, head is empty and the preview is skipped.
  const std::string file = Paths().OrdersDir + dm.vtHistory.FieldByName("FileName").AsString();
  std::ifstream in(file, std::ios::binary);
  std::string error;
  std::optional<TpOrderHead> head =
      TpOrderHead::CreateFromJson(std::string(std::istreambuf_iterator<char>(in), {}), error);
  // At least three items are needed. Item 0 is lowered by 1, item 2 is raised by 2, and item 1 is
  // given ID 99999999 and a withdrawn name.
  if (head && head->OrderItems.size() >= 3) {
    head->OrderItems[0].ItemPrice = head->OrderItems[0].ItemPrice - Currency::fromInt(1);
    head->OrderItems[2].ItemPrice = head->OrderItems[2].ItemPrice + Currency::fromInt(2);
    head->OrderItems[1].ItemID = 99999999;
    head->OrderItems[1].ItemName = "Lak na parkety 5 l (stiahnutý z ponuky)";
    // The file is overwritten in place because PreviewOrderFile reads the order by its file name.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << head->ToJson();
    const TMergePreview preview = dm.PreviewOrderFile(dm.vtHistory.FieldByName("FileName").AsString());
    MergePreviewWindow previewWindow(preview, MergePreviewWindow::Kind::Reorder, &window);
    previewWindow.show();
    shot.save(previewWindow, "merge-preview");
  }

  dm.DeleteBackup(0, true);
  // The saved backup ID and order number are restored so that later groups start from the same
  // state.
  dm.CurrentBackupID = backupID;
  dm.LastOrderNumber = orderNumber;
  window.ShowPage(MainWindow::PageOrder);
}

} // namespace tonvel
