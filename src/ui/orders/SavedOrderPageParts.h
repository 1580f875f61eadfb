#pragma once
// The pieces the saved-order and import/export pages are made of: the
// green header text and a button that shows its whole caption.

#include "ui/UiText.h"
#include "ui/widgets/TextLook.h"

#include <QLabel>
#include <QPushButton>

namespace tonvel {

inline QLabel* PageHeaderLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  SetTextColor(label, UiColor::Green);
  return label;
}

inline QPushButton* PageButton(const QString& name, const QString& caption, QWidget* parent, bool red = false) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setMinimumWidth(button->sizeHint().width() + 16);
  if (red) SetTextLook(button, UiColor::Red, true);
  return button;
}

} // namespace tonvel
