#pragma once
// The pieces the saved-order and import/export pages are made of: the
// green header text and a button that shows its whole caption.

#include "ui/UiText.h"

#include <QLabel>
#include <QPushButton>

namespace tonvel {

inline QLabel* PageHeaderLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, UiColor::Green);
  label->setPalette(p);
  return label;
}

inline QPushButton* PageButton(const QString& name, const QString& caption, QWidget* parent, bool red = false) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setMinimumWidth(button->sizeHint().width() + 16);
  if (red) {
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, UiColor::Red);
    button->setPalette(p);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
  }
  return button;
}

} // namespace tonvel
