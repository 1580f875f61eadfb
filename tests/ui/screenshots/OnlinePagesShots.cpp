// The customer page (its tab made visible for the picture), the online
// documents and balance, the settings, and the send-order dialog as an
// order and as a preview.
#include "client/core/TMainDM.h"
#include "screenshots/ShotContext.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SettingsPage.h"
#include "ui/orders/SaveOrderWindow.h"
#include "ui/widgets/GroupBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tonvel {

namespace {

// Runs `action` on the modal dialog once it shows.
void OnModal(std::function<void(QWidget*)> action) {
  // The timer has no parent and deletes itself from its own handler; it polls every 20 ms, so the
  // action runs on the first tick at which a modal widget is active, however long the dialog takes
  // to appear. It is stopped before the action runs, so an action that closes the dialog or
  // processes events cannot trigger a second call.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    }
  });
  timer->start(20);
}

} // namespace

void ShootOnlinePages(ShotContext& shot) {
  MainWindow& window = shot.window;
  auto* pages = window.findChild<QTabWidget*>("pgcMain");

  // The customer tab is made visible only for this picture; the code switches to the order page
  // before hiding the tab again, so the current page is never the hidden one.
  pages->setTabVisible(MainWindow::PageCustomer, true);
  pages->setCurrentIndex(MainWindow::PageCustomer);
  shot.save(window, "page-customer");
  pages->setCurrentIndex(MainWindow::PageOrder);
  pages->setTabVisible(MainWindow::PageCustomer, false);

  // The first showing fetches the orders of the last month.
  pages->setCurrentIndex(MainWindow::PageDocList);
  shot.save(window, "page-documents");

  pages->setCurrentIndex(MainWindow::PageSaldo);
  if (auto* refresh = window.findChild<QPushButton*>("butSaldoRefresh")) QTest::mouseClick(refresh, Qt::LeftButton);
  shot.save(window, "page-balance");
  if (auto* chart = window.findChild<QWidget*>("chSaldoAge")) shot.save(*chart, "balance-chart");

  pages->setCurrentIndex(MainWindow::PageSettings);
  // The static_cast assumes that the settings page is a SettingsPage. Expanding every group puts
  // all settings into the picture.
  GroupBar& groups = static_cast<SettingsPage&>(window.page(MainWindow::PageSettings)).groups();
  for (int i = 0; i < groups.count(); ++i) groups.setExpanded(i, true);
  if (auto* path = window.findChild<QLineEdit*>("eExportPath")) path->setText("/home/nakup/exporty");
  shot.save(window, "page-settings");
  // The export path was typed only for the picture and is cleared so that it does not carry over.
  if (auto* path = window.findChild<QLineEdit*>("eExportPath")) path->clear();

  pages->setCurrentIndex(MainWindow::PageOrder);
  SaveOrderWindow dialog(shot.dm, &window);
  // The order parameters are reset before the dialog and again at the end, so the reference typed
  // here does not leak into later groups.
  shot.dm.OrderParams.Reset();
  shot.dm.OrderParams.OrderRef = "Stavba Zvolen";
  // The handler is armed before ShowAsOrder so that it is already polling when the dialog shows;
  // closing the modal is what ends that call.
  OnModal([&shot](QWidget* modal) {
    if (auto* agree = modal->findChild<QCheckBox*>("chSouhlas")) agree->setChecked(true);
    shot.save(*modal, "send-order-dialog");
    modal->close();
  });
  bool keep = false;
  dialog.ShowAsOrder(shot.dm.OrderParams, keep);
  OnModal([&shot](QWidget* modal) {
    shot.save(*modal, "send-order-preview");
    modal->close();
  });
  dialog.ShowAsPreview(&window);
  shot.dm.OrderParams.Reset();
}

} // namespace tonvel
