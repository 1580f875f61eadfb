#include "ui/widgets/TextLook.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace tonvel {

void SetTextColor(QWidget* widget, const QColor& color) {
  const QColor text = color.isValid() ? color : QApplication::palette().color(QPalette::WindowText);
  QPalette palette = widget->palette();
  // The disabled state keeps the style's own grey: a disabled control must
  // not look as if it could be used.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, text);  // labels
    palette.setColor(group, QPalette::ButtonText, text);  // buttons, check boxes
    palette.setColor(group, QPalette::Text, text);        // lists
  }
  widget->setPalette(palette);
}

void SetTextLook(QWidget* widget, const QColor& color, bool bold) {
  SetTextColor(widget, color);
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

} // namespace tonvel
