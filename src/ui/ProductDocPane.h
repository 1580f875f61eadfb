#pragma once
// The goods window's side pane of product pictures and documents, fetched by
// a worker from the document service once the user stops on a product.

#include <QWidget>

namespace tonvel {

class TMainDM;

class ProductDocPane : public QWidget {
  Q_OBJECT
public:
  ProductDocPane(TMainDM& dm, QWidget* parent = nullptr);

  ~ProductDocPane() override;
  // Applies the state of "Načítat produktová data (online)" (each time the
  // window is shown).
  void Apply();

private:
  TMainDM& dm_;
};

} // namespace tonvel
