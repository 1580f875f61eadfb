/*
 * Stacks collapsible groups top to bottom in one vertical layout. addGroup builds a framed panel
 * from a checkable bold header button and an empty content widget, and returns the content widget
 * for the caller to fill. Header and content are kept in groups_ by index. Toggling the header and
 * calling setExpanded end in the same place: it syncs the check state, the arrow and whether the
 * content is shown. isExpanded reads the header's check state.
 */
#include "ui/widgets/GroupBar.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace tonvel {

GroupBar::GroupBar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(4);
  // The stretch stays last, so the groups pack at the top and the free space collects below them.
  layout_->addStretch();
}

QWidget* GroupBar::addGroup(const char* name, const QString& caption, bool expanded) {
  auto* frame = new QFrame(this);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);

  auto* header = new QToolButton(frame);
  header->setObjectName(QString(name) + "Header");
  header->setText(caption);
  header->setCheckable(true);
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  header->setAutoRaise(true);
  QFont font = header->font();
  font.setBold(true);
  header->setFont(font);
  box->addWidget(header);

  auto* content = new QWidget(frame);
  content->setObjectName(QString(name) + "Content");
  box->addWidget(content);

  // Groups are only ever appended, so this index still names the same group when the lambda below
  // runs later.
  const int index = count();
  groups_.push_back({header, content});
  connect(header, &QToolButton::toggled, this, [this, index](bool on) { setExpanded(index, on); });
  // There are `index` frames ahead of the stretch, so inserting at `index` puts the new frame
  // after them and before the stretch.
  layout_->insertWidget(index, frame);
  setExpanded(index, expanded);
  return content;
}

bool GroupBar::isExpanded(int index) const {
  return index >= 0 && index < count() && groups_[static_cast<size_t>(index)].header->isChecked();
}

void GroupBar::setExpanded(int index, bool expanded) {
  if (index < 0 || index >= count()) return;
  const Group& g = groups_[static_cast<size_t>(index)];
  // The nested call finds the state already equal and does not toggle again, so the recursion
  // stops after one level.
  if (g.header->isChecked() != expanded) g.header->setChecked(expanded);  // comes back here through toggled
  g.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  g.content->setVisible(expanded);
}

void GroupBar::collapseAll() {
  for (int i = 0; i < count(); ++i) setExpanded(i, false);
}

} // namespace tonvel
