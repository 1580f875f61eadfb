#pragma once
// The assortment filter panel at the bottom of the goods window: three rows
// of switches (assortment line and product group, stock and maker, kinds of
// actions) and two lists. It copies its state into the data module's filter
// and has the product view filtered; building the expression is the core's.

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tonvel {

class TMainDM;

class FilterWindow : public QWidget {
  Q_OBJECT
public:
  explicit FilterWindow(TMainDM& dm, QWidget* parent = nullptr);

  // The control that gets the focus after each filtering (the product grid).
  void setFilterFocus(QWidget* control) { FilterFocus = control; }
  // Each showing of the goods window: the retail-network switch for this
  // customer, the lists from the current tables, and the filter applied.
  void RefreshForm();
  // Copies the switches into the filter and applies it; `sender` is the
  // switch the user just changed (null for none).
  void ProcessFilters(QObject* sender);

private:
  QCheckBox* addBox(QWidget* row, const char* name, const QString& caption, int tag);
  void fillLists();
  void chPresnyClick();
  // Each row label red on yellow while one of its switches is on.
  void colourRows();
  void colourRow(QLabel* label, std::initializer_list<QCheckBox*> boxes);

  TMainDM& dm_;
  QWidget* FilterFocus = nullptr;
  QLabel *lSortiment_, *lSortiment2_, *lAkce_;
  QCheckBox *chZakladna_, *chRozsirena_, *chFarby_, *chLazury_, *chLaky_, *chRiedidla_, *chSpreje_, *chLepidla_,
      *chTonovanie_, *chDrogeria_, *chDoplnky_;
  QCheckBox *chSkladem_, *chZadane_, *chVyrobce_, *chPresny_;
  QCheckBox *chFarebnyZorel_, *chAkceAll_, *chActionSet_, *chGoodsFree_;
  QComboBox *coVyrobce_, *coPresny_;
  std::vector<QCheckBox*> groups_;  // the product groups (tag 2)
};

} // namespace tonvel
