#include "ui/widgets/GuardedApplication.h"

#include "common/DailyLog.h"
#include "common/MessageDialog.h"

#include <exception>
#include <string>

namespace tonvel {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  std::string what;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "neznámá výjimka";
  }
  // Shown once the exception is over, not from inside its handler.
  report(what);
  return false;
}

void GuardedApplication::report(const std::string& what) noexcept {
  WriteLog(true, "Neošetřená chyba v okně programu.", what);
  if (reporting_) return;
  reporting_ = true;
  try {
    ShowErrorDialog("Během zpracování došlo k chybě!",
                    "Akce nebyla dokončena, program ale běží dál.", what,
                    "Zpracování události okna");
  } catch (...) {
    // Logged above; nothing more can be shown.
  }
  reporting_ = false;
}

} // namespace tonvel
