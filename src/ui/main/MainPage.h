#pragma once
// One page of the main window besides the cart. The window calls the same
// three steps on every page: at each refresh of the window (login, logout,
// profile), when the page becomes the current one, and once in the start
// sequence.

#include <QWidget>

namespace tonvel {

class MainWindow;
class TMainDM;

class MainPage : public QWidget {
  Q_OBJECT
public:
  MainPage(TMainDM& dm, MainWindow& main, const char* objectName, QWidget* parent = nullptr);

  virtual void RefreshForm() {}
  virtual void Activate() {}
  virtual void LoadSettings() {}

protected:
  // The caption and a note, for a page whose controls come later.
  void showPlaceholder(const QString& caption);

  TMainDM& dm_;
  MainWindow& main_;
};

} // namespace tonvel
