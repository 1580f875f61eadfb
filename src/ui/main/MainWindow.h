#pragma once
// The application window: who is logged in, the cart's running totals,
// the overdue balance, the login button, the status bar and the eight
// pages (the cart first). It only gathers what the user chose and calls
// the data module; prices and totals always come from there.

#include "client/core/CommandLine.h"

#include <QColor>
#include <QMainWindow>

#include <array>

class QLabel;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tonvel {

class TMainDM;
class BalloonHint;
class CartPage;
class MainPage;

class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  enum Page { PageOrder = 0, PageBackup, PageHistory, PageImport, PageCustomer, PageDocList, PageSaldo, PageSettings };

  MainWindow(TMainDM& dm, CommandLine args, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The status bar's message pane.
  void ShowStatusText(const QString& text, const QColor& color = QColor(), bool bold = false);
  // The balloon that belongs to the current page.
  void ShowPageHint();
  void ShowPage(Page page);
  BalloonHint& balloon() const { return *balloon_; }
  CartPage& cartPage() const { return *cart_; }
  // Pages 1 to 7 (PageBackup ... PageSettings).
  MainPage& page(Page p) const { return *pages_.at(static_cast<size_t>(p) - 1); }

  // The exit code a command-line job asked for once the start sequence ran
  // (-1: none, the window goes on).
  int jobExitCode() const { return jobExitCode_; }
  // Runs the start sequence now instead of after the first paint (tests,
  // screenshots).
  void runStartSequence();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void buildHeader(QWidget* header);
  void buildStatusBar();
  // The window's own keys (Esc, Insert, Ctrl+Space, Alt+S, Alt+B); true
  // when the key was taken.
  bool FormKeyDown(QKeyEvent* event);
  void RefreshForm();
  void RefreshTotal();
  void DataReset();
  void loginClicked();
  void pageChanged(int index);

  TMainDM& dm_;
  CommandLine args_;
  bool started_ = false;
  int jobExitCode_ = -1;

  QLabel* lCompany_ = nullptr;
  QLabel* lAddress_ = nullptr;
  QLabel* lContactName_ = nullptr;
  QLabel* lLoginTypeText_ = nullptr;
  QGroupBox* gbSumaObj_ = nullptr;
  QPushButton* butOrderTotal_ = nullptr;
  QLabel* lBasePriceLabel_ = nullptr;
  QLabel* lBasePrice_ = nullptr;
  QGroupBox* gbSumaPoSpl_ = nullptr;
  QPushButton* butSaldoTotal_ = nullptr;
  QLabel* lUcelenostLabel_ = nullptr;
  QLabel* lUcelenost_ = nullptr;
  QLabel* lBudgetLabel_ = nullptr;
  QLabel* lBudgetRemaining_ = nullptr;
  QLabel* lTestMode_ = nullptr;
  QPushButton* butLogin_ = nullptr;
  QLabel* spSystem_ = nullptr;
  QLabel* spStatusText_ = nullptr;
  QLabel* spMembership_ = nullptr;
  QLabel* spOrderItems_ = nullptr;
  QTabWidget* pgcMain_ = nullptr;
  CartPage* cart_ = nullptr;
  // Pages 1 to 7, in page order.
  std::array<MainPage*, 7> pages_{};
  QTimer* mainTimer_ = nullptr;
  BalloonHint* balloon_ = nullptr;
};

} // namespace tonvel
