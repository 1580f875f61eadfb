/*
 * Builds the base of every main-window page. The constructor keeps the data module and window
 * references that subclasses share and sets the page's object name. showPlaceholder lays out a
 * bold, enlarged caption and a disabled note for a page that has no controls of its own.
 */
#include "ui/main/MainPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

MainPage::MainPage(TMainDM& dm, MainWindow& main, const char* objectName, QWidget* parent)
    : QWidget(parent), dm_(dm), main_(main) {
  setObjectName(objectName);
}

void MainPage::showPlaceholder(const QString& caption) {
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(caption, this);
  QFont f = title->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.2);
  title->setFont(f);
  layout->addWidget(title);
  auto* note = new QLabel("Tato část okna bude doplněna v příští verzi programu.", this);
  note->setEnabled(false);
  layout->addWidget(note);
  layout->addStretch();
}

} // namespace tonvel
