#pragma once
// What merging a file or a saved order into the cart would do, shown before
// anything enters the cart: each line with its product (or why it is
// skipped), the quantities in the cart before and after, today's price
// beside the stored one, stock and package rounding. Products already in
// the cart get one choice for all of them: add up or keep the cart's
// quantity. A reorder from the archive marks what changed since the order.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tonvel {

// Kept out of this header: the window's code generator does not read the core's headers.
struct TMergePreview;
struct TMergePreviewLine;

class MergePreviewWindow : public QDialog {
  Q_OBJECT
public:
  enum class Kind { Import, Draft, Reorder };

  MergePreviewWindow(const TMergePreview& preview, Kind kind, QWidget* parent = nullptr);

  // Shows the preview; true when the user confirmed the merge, with
  // AddDuplicates saying whether products already in the cart add up.
  static bool Confirm(const TMergePreview& preview, Kind kind, QWidget* parent, bool& AddDuplicates);

  bool addDuplicates() const;

private:
  void fillLines();
  // What a reorder finds changed on a line since the order; empty when nothing.
  QString changeText(const TMergePreviewLine& line) const;

  const TMergePreview& preview_;
  Kind kind_;
  QLabel* lPreviewSummary_ = nullptr;
  QTableWidget* xgPreview_ = nullptr;
  QRadioButton* rbDuplicatesAdd_ = nullptr;
  QRadioButton* rbDuplicatesKeep_ = nullptr;
  QPushButton* butMergeConfirm_ = nullptr;
};

} // namespace tonvel
