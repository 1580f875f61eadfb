/*
 * Takes a file handed over by the desktop to the import page, as if the user had typed its name
 * there and pressed the import button.
 */
#include "app/OpenedFile.h"

#include "ui/main/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>

namespace tonvel {

void OpenFileInImport(MainWindow& window, const QString& file) {
  window.runStartSequence();
  // A job exit code of zero or more means the program is already ending, so nothing is imported.
  if (window.jobExitCode() >= 0) return;
  window.ShowPage(MainWindow::PageImport);
  auto* name = window.findChild<QLineEdit*>("eImportFileName");
  auto* import = window.findChild<QPushButton*>("butImportFile");
  if (!name || !import) return;
  name->setText(file);
  import->click();
}

} // namespace tonvel
