/*
 * A page showing a bold, enlarged caption and a disabled note, with a trailing stretch that keeps
 * both at the top. addLabel inserts each new label just before that stretch, so added labels stack
 * under the note in call order.
 */
#include "ui/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

PlaceholderPage::PlaceholderPage(const char* objectName, const QString& caption, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)) {
  setObjectName(objectName);
  auto* title = new QLabel(caption, this);
  QFont f = title->font();
  f.setBold(true);
  // The caption is 1.2 times the default size, e.g. 10 pt becomes 12 pt.
  f.setPointSizeF(f.pointSizeF() * 1.2);
  title->setFont(f);
  layout_->addWidget(title);
  auto* note = new QLabel("Tato část okna bude doplněna v příští verzi programu.", this);
  note->setEnabled(false);
  layout_->addWidget(note);
  layout_->addStretch();
}

QLabel* PlaceholderPage::addLabel(const char* objectName) {
  auto* label = new QLabel(this);
  label->setObjectName(objectName);
  layout_->insertWidget(layout_->count() - 1, label);
  return label;
}

} // namespace tonvel
