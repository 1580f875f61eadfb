#include "ui/widgets/TextLook.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace tonvel {

void SetTextColor(QWidget* widget, const QColor& color) {
  const QColor text = color.isValid() ? color : QApplication::palette().color(QPalette::WindowText);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, text);  // labels
  palette.setColor(QPalette::ButtonText, text);  // buttons, check boxes
  widget->setPalette(palette);
}

void SetTextLook(QWidget* widget, const QColor& color, bool bold) {
  SetTextColor(widget, color);
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

} // namespace tonvel
