#pragma once
// Groups stacked from the top, each under a header the user clicks to open
// or close it (the settings and customer pages).
//
// Throws: nothing but std::bad_alloc.

#include <QWidget>

#include <vector>

class QToolButton;
class QVBoxLayout;

namespace tonvel {

class GroupBar : public QWidget {
  Q_OBJECT
public:
  explicit GroupBar(QWidget* parent = nullptr);

  // A new group named `name` (its header is `name` + "Header"); returns the
  // widget to fill.
  QWidget* addGroup(const char* name, const QString& caption, bool expanded);
  int count() const { return static_cast<int>(groups_.size()); }
  bool isExpanded(int index) const;
  void setExpanded(int index, bool expanded);
  void collapseAll();

private:
  struct Group {
    QToolButton* header;
    QWidget* content;
  };
  std::vector<Group> groups_;
  QVBoxLayout* layout_;
};

} // namespace tonvel
