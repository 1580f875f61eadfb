#pragma once
// The send-order dialog (TSaveOrderForm): the recapitulation of the cart
// with the order head the user fills in (notes for the sales office and the
// carrier, the own order reference, delivery and its date). Sending needs
// the agreement with the terms of trade. As a preview it shows the same
// figures with the loyalty points and nothing to fill in. The figures are
// the data module's totals; the dialog only collects the order head and
// returns; the caller sends. Two minutes without a key or a click close it
// as cancelled.
//
// Throws: nothing but std::bad_alloc.

#include "client/orders/TSendOrderDialog.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace tonvel {

class TMainDM;

class SaveOrderWindow : public QDialog, public TSendOrderDialog {
  Q_OBJECT
public:
  // Modal results.
  static constexpr int ResultSend = 1;
  static constexpr int ResultCancel = 2;
  // Seconds of inactivity before the countdown shows, and before closing.
  static constexpr int CountdownAfter = 60;
  static constexpr int CloseAfter = 120;

  SaveOrderWindow(TMainDM& dm, QWidget* parent = nullptr);

  // Lets the user complete `params` (its OrderRef is preset); true when
  // "Objednat" was pressed, and then all five values are written.
  // `keepAsTemplate` is the caller's choice and left as it is.
  bool ShowAsOrder(TOrderParam& params, bool& keepAsTemplate) override;
  // The read-only recapitulation with the loyalty points; the modal result.
  int ShowAsPreview(QWidget* parentForm);

  // One tick of FormTimer (a second without input).
  void OnFormTimer();
  int ticker() const { return Ticker; }

public slots:
  void reject() override;
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildHeader(QWidget* panel);
  void buildSummary(QWidget* panel);
  void buildBenefit(QWidget* panel);
  void buildBottom(QWidget* panel);
  int showModal(const char* caption, bool asOrder);

  void FormShow();
  void RecalcFigures();
  void ResetInactivity();
  void SetZavoz(bool allowed);
  void chSouhlasClick();
  void butObjednatClick();

  TMainDM& dm_;
  TOrderParam* params_ = nullptr;
  int Ticker = 0;

  QWidget* panHeader = nullptr;
  QWidget* panSummaryHB = nullptr;
  QWidget* panBottom = nullptr;
  QLabel* lDodaciSklad = nullptr;
  QLineEdit* eNoteObchod = nullptr;
  QLineEdit* eNoteDoprava = nullptr;
  QLineEdit* eNotePopis = nullptr;
  QRadioButton* rbZavozNe = nullptr;
  QRadioButton* rbZavozAno = nullptr;
  QDateEdit* dtDoprava = nullptr;
  QStackedWidget* pgcDoprava = nullptr;
  QWidget* tabDoprava = nullptr;
  QWidget* tabPreOrder = nullptr;
  QLabel* lDopravaInfo = nullptr;
  QCheckBox* chSetPreOrder = nullptr;

  // The two value columns of the recapitulation, top to bottom; [0] is the
  // heading, [1] the base total.
  QLabel* skladem_[7] = {};
  QLabel* zadano_[7] = {};
  QGroupBox* gbOrderParam = nullptr;
  QLabel* lUcelenost = nullptr;
  QLabel* lPocetKusu = nullptr;
  QLabel* lSazba = nullptr;
  QLabel* lOrderInfo = nullptr;
  QLabel* lBodyMax = nullptr;
  QLabel* lBodyCelkem = nullptr;
  QLabel* lBodyOrder = nullptr;

  QCheckBox* chSouhlas = nullptr;
  QLabel* lSaveOrderAs = nullptr;
  QPushButton* butObjednat = nullptr;
  QLabel* lTestMode1 = nullptr;
  QLabel* lTestMode2 = nullptr;
  QLabel* lAutoClose = nullptr;
  QTimer* FormTimer = nullptr;
};

} // namespace tonvel
