#pragma once
// Helpers of the window tests: finding controls by object name, and acting
// on a modal window once it is shown (a modal runs its own event loop, so
// the test's next steps wait in a timer until it appears).

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tonvel::test {

template <class T>
T* Child(const QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << "no control named " << name;
  return child;
}

// Runs `action` on the next modal window that appears (polling every 20 ms,
// for at most `timeoutMs`); with `over`, on one opened over that modal window.
inline void WhenModal(std::function<void(QWidget*)> action, int timeoutMs = 20000, QWidget* over = nullptr) {
  auto* timer = new QTimer;
  auto elapsed = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action, elapsed, timeoutMs, over] {
    *elapsed += 20;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != over) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    } else if (*elapsed > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal window appeared";
    }
  });
  timer->start(20);
}

// The header's context menu, once it pops up: `pick` gets it.
inline void WhenColumnMenu(const std::function<void(QMenu*)>& pick) {
  QTimer::singleShot(50, [pick] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no column menu";
    pick(menu);
    menu->close();
  });
}

inline QAction* MenuAction(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

} // namespace tonvel::test
