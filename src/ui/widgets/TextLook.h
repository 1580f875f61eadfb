#pragma once
// The colour and weight of a widget's text, for labels and buttons alike.

#include <QColor>

class QWidget;

namespace tonvel {

// An invalid colour gives the application's window text colour. Disabled
// widgets keep the style's disabled colour.
void SetTextColor(QWidget* widget, const QColor& color);
void SetTextLook(QWidget* widget, const QColor& color, bool bold);

} // namespace tonvel
