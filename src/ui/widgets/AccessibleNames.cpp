/*
 * Gives a screen-reader name to focusable controls that have none and get none from Qt.
 * NameUnnamedControls tries, in order, the label before the control in its layout, its tooltip, a
 * line edit's placeholder and the nearest group box title. It then drops one trailing colon.
 */
#include "ui/widgets/AccessibleNames.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tonvel {

namespace {

QString NameQtGives(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name).trimmed() : QString();
}

QString LabelText(QLayoutItem* item) {
  auto* label = item && item->widget() ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  // Rich-text labels give no name, as their text holds markup; '&' is removed because Qt labels
  // use it to mark a shortcut letter.
  if (!label || label->textFormat() == Qt::RichText) return {};
  QString text = label->text();
  text.remove('&');
  return text.trimmed();
}

// The label just before `w` in the layout holding it: to its left in a
// grid's row, or the item before it in a box.
QString LabelBefore(QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (!parent || !parent->layout()) return {};
  // The first layout holding w decides; the parent's own layout is tried last.
  const QList<QLayout*> layouts = parent->findChildren<QLayout*>() << parent->layout();
  for (QLayout* layout : layouts) {
    const int index = layout->indexOf(w);
    if (index < 0) continue;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
      // Walks left through the row: a control at column 2 tries column 1, then column 0, passing
      // over empty cells and non-labels.
      for (int c = column - 1; c >= 0; --c)
        if (const QString text = LabelText(grid->itemAtPosition(row, c)); !text.isEmpty()) return text;
      return {};
    }
    for (int i = index - 1; i >= 0; --i) {
      QLayoutItem* item = layout->itemAt(i);
      // Only the nearest item that is not a spacer counts; a non-label there gives no name.
      if (item->spacerItem()) continue;
      return LabelText(item);
    }
    return {};
  }
  return {};
}

QString GroupTitle(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (auto* group = qobject_cast<QGroupBox*>(p); group && !group->title().isEmpty()) return group->title();
  return {};
}

} // namespace

void NameUnnamedControls(QWidget& window) {
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // Skips controls Tab cannot reach, those with a focus proxy and those already named.
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->accessibleName().isEmpty()) continue;
    if (!NameQtGives(w).isEmpty()) continue;
    QString name = LabelBefore(w);
    if (name.isEmpty()) name = w->toolTip();
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && name.isEmpty()) name = edit->placeholderText();
    if (name.isEmpty()) name = GroupTitle(w);
    // "Name:" becomes "Name"; only one colon is dropped.
    if (name.endsWith(':')) name.chop(1);
    if (!name.isEmpty()) w->setAccessibleName(name.trimmed());
  }
}

} // namespace tonvel
