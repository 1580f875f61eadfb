#include "ui/widgets/ApplicationSetup.h"

#include "common/MessageDialog.h"
#include "ui/widgets/AccessibleNames.h"
#include "ui/widgets/QtMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

namespace tonvel {

namespace {

// Enter or Return on a focused push or tool button clicks it. A push button
// that is a dialog's default (or becomes it on focus) already does. A window
// about to show gets names for its controls that have none.
class KeyboardAndNamesFilter final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
      NameUnnamedControls(*static_cast<QWidget*>(watched));
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
      return false;  // check boxes and radio buttons keep Enter for their window
    if (const auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
      return false;
    button->animateClick();
    return true;
  }
};

bool InstallQtTranslations(QApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  // qtbase holds the texts of the widgets and dialogs the windows use.
  if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), "qtbase", "_", folder)) {
    delete translator;
    return false;
  }
  QApplication::installTranslator(translator);
  return true;
}

} // namespace

bool SetUpApplication() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return false;
  app->installEventFilter(new KeyboardAndNamesFilter(app));
  return InstallQtTranslations(*app);
}

void SetUpClientApplication() {
  QApplication::setApplicationName("Tonvel Client");
  // The desktop entry's name: the window is matched with its menu entry and icon.
  QGuiApplication::setDesktopFileName("cz.tonvel.Client");
  QApplication::setWindowIcon(QIcon::fromTheme("cz.tonvel.Client"));
  QApplication::setStyle("Fusion");
  SetUpApplication();
  SetMessagePresenter(std::make_shared<QtMessagePresenter>());
}

} // namespace tonvel
