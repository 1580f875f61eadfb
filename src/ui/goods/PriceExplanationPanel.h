#pragma once
// Why a price is what it is: the steps of the price calculation that shaped
// the customer's price of one product or cart line.

#include <QWidget>

class QLabel;

namespace tonvel {

class TCustomMemTable;
class TMainDM;

class PriceExplanationPanel : public QWidget {
  Q_OBJECT
public:
  PriceExplanationPanel(TMainDM& dm, QWidget* parent = nullptr);

  // Explains the price of the current row of `table` (the product view or
  // the cart); empty without a current row.
  void ShowFor(TCustomMemTable& table);

private:
  TMainDM& dm_;
  QLabel* lPriceProduct_ = nullptr;
  QLabel* lPriceSteps_ = nullptr;
};

// A small window with the panel for the current row of `table` (the cart's
// "Proč tato cena?").
void ShowPriceExplanation(TMainDM& dm, TCustomMemTable& table, QWidget* parent);

} // namespace tonvel
