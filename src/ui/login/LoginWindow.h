#pragma once
// The login dialog "Přihlášení k serveru". It never talks to the server for
// a customer login: it only fills the data module's LoginParams and closes
// with OK, and the main window then calls ProcessLogin. Two pages: the
// customer login with the logins saved on this computer, and the login of
// the distributor's staff on behalf of a customer picked from the server's
// customer list (searched while typing, paged as the cursor reaches the end).
//
// The window is created once and reused; every CheckLogin starts from the
// current LoginParams. When the dialog is cancelled while an online login
// runs, LoginParams get back what they held before it opened: the staff
// credentials the customer search needs in LoginParams must not stay
// behind for that session (the server would refuse its next request).
//
// Throws: nothing; every handler catches its own errors and reports them
// through the message dialogs.

#include "client/server/LoginParams.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tonvel {

class BalloonHint;
class DataGrid;
class TMainDM;

class LoginWindow : public QDialog {
  Q_OBJECT
public:
  // Delay between the last change of the search text and the search.
  static constexpr int QueryDelayMs = 600;
  // Fulltext searches need at least this many characters.
  static constexpr int FulltextMinLength = 3;

  explicit LoginWindow(TMainDM& dm, QWidget* parent = nullptr);
  ~LoginWindow() override;

  // Copies LoginParams into LocalParams, shows the window modally and
  // answers true when it was closed with OK (LoginParams then hold the new
  // login).
  bool CheckLogin();

  // Loads the customer list of the second page: a new list, or the page
  // after the rows loaded (FetchNext); with CDo above 0 the list is brought
  // to that customer.
  void ProcessSearch(bool SetFocus, bool FetchNext, int32_t CDo);

  const TLoginParams& localParams() const { return LocalParams; }
  // A customer is selected on the second page ("Pokračovat" enabled).
  bool loginEnabled() const { return LoginEnabled; }

protected:
  void showEvent(QShowEvent* event) override;
  // The window sees the keys of its controls first.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildCustomerPage(QWidget* page);
  void buildReferentPage(QWidget* page);
  void setTabOrders();
  void bindUserGrid();
  void bindCustomerGrid();
  // Calls `handler` whenever the grid's current row moves, by the user or
  // by the table's own cursor.
  void watchCurrentRow(DataGrid* grid, void (LoginWindow::*handler)());

  // The routine of FormShow and of every page change.
  void ShowPage();
  void DSUserDataChange();
  void DSCustomerDataChange();
  void butConnectClick();
  void AcceptCustomerLogin();
  void butDeleteAllClick();
  void butDeleteCurrentClick();
  void butRefLoginClick();
  void butRefContinueClick();
  void eBazSearchChange(const QString& text);
  void QueryTimerOnTimer();
  void chFulltextBazClick(bool checked);
  // Checks the staff name and password of the second page; with `copy`
  // they go into LoginParams. Warns and focuses the missing field when one
  // is empty.
  bool ValidateReferent(bool copy);
  // The staff login of LocalParams into LoginParams, without the options
  // of a customer login.
  void CopyLocalParams();
  void UpdateReferentState();
  // The sort and search column of the customer list chosen in coBazSort.
  std::string SortFieldName() const;
  // Moves the focus to the next control of the tab order.
  void FocusNext();
  // Shows the empty-credentials warning.
  static void WarnEmptyCredentials();
  // Runs a handler, reporting what it throws instead of letting it reach
  // the event loop.
  template <typename F>
  void guarded(F&& handler);

  TMainDM& dm_;
  TLoginParams LocalParams;
  // LoginParams as they were when the dialog opened (restored on Cancel).
  TLoginParams SavedParams;
  QString LastSearch;
  bool LoginEnabled = false;
  // A search is running: moves of the customer list do not page.
  bool Searching = false;

  QTabWidget* pgcMain = nullptr;
  QWidget* tabCustomer = nullptr;
  QWidget* tabReferent = nullptr;

  QLabel* lCompany = nullptr;
  QLabel* lAddress = nullptr;
  DataGrid* xgUser = nullptr;
  QPushButton* butDeleteAll = nullptr;
  QPushButton* butDeleteCurrent = nullptr;
  QPushButton* butChangePassword = nullptr;
  QLabel* lLoginInfo = nullptr;
  QGroupBox* gbCustomerLogin = nullptr;
  QLineEdit* eUsername = nullptr;
  QLineEdit* ePassword = nullptr;
  QCheckBox* cSavePassword = nullptr;
  QCheckBox* cSetDefault = nullptr;
  QCheckBox* cOfflineLogin = nullptr;
  QPushButton* butConnect = nullptr;

  QComboBox* coBazSort = nullptr;
  QLineEdit* eBazSearch = nullptr;
  QCheckBox* chFulltextBaz = nullptr;
  DataGrid* xgCustomer = nullptr;
  QLineEdit* eRefUsername = nullptr;
  QLineEdit* eRefPassword = nullptr;
  QPushButton* butRefLogin = nullptr;
  QLabel* lContactName = nullptr;
  QLabel* lLoginTypeText = nullptr;
  QPushButton* butRefContinue = nullptr;
  QTimer* QueryTimer = nullptr;
  BalloonHint* Balloon = nullptr;
};

} // namespace tonvel
