#pragma once
// The program's QApplication with the one catch boundary of the window's
// event loop. An exception escaping a slot or an event handler would
// otherwise end the program (std::terminate), and with it the cart edits
// since the last backup; here it is written to the log and shown as the
// error dialog, and the program runs on.
//
// Throws: nothing from notify() (an exception of the dialog itself is only
// logged).

#include <QApplication>

#include <string>

namespace tonvel {

class GuardedApplication final : public QApplication {
  Q_OBJECT
public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

private:
  void report(const std::string& what) noexcept;
  // The dialog runs a nested event loop; an error inside it is only logged.
  bool reporting_ = false;
};

} // namespace tonvel
