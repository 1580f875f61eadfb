/*
 * A dialog that keeps references to the data module and main window and shows only a one-line
 * notice.
 */
#include "ui/GoodsWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

GoodsWindow::GoodsWindow(TMainDM& dm, MainWindow& main, QWidget* parent) : QDialog(parent), dm_(dm), main_(main) {
  setObjectName("ZboziForm");
  setWindowTitle("Výběr zboží");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Výběr zboží bude doplněn v příští verzi programu.", this));
}

} // namespace tonvel
