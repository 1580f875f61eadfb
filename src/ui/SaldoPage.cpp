/*
 * A main-window page named "tabSaldo" that shows only a captioned placeholder.
 */
#include "ui/SaldoPage.h"

namespace tonvel {

SaldoPage::SaldoPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabSaldo", parent) {
  showPlaceholder("Online - Saldo");
}

} // namespace tonvel
