#pragma once
// The hint balloon of the windows: a tooltip-like popup with a bold title
// and a text, pointing at the centre of a control, hidden again after
// three seconds. Without `force` a control's balloon is shown again only
// once 31 seconds have passed since it was last shown for that control;
// a request within that time hides any balloon instead.
//
// Throws: nothing but std::bad_alloc.

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <unordered_map>

class QLabel;
class QTimer;

namespace tonvel {

class BalloonHint : public QWidget {
  Q_OBJECT
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::seconds RepeatAfter{31};
  static constexpr int HideAfterMs = 3000;

  explicit BalloonHint(QWidget* parent = nullptr);
  ~BalloonHint() override;

  void ShowBalloonHint(QWidget* control, const QString& title, const QString& text, bool force);
  // Hides the balloon when it is showing.
  void HideBalloonHint();
  // Hides every balloon of the program (a request is starting).
  static void HideAll();

  // The time source of the 31-second rule (tests replace it).
  void setClock(Clock clock);

  QString title() const;
  QString text() const;
  // The point the balloon points at, in screen coordinates.
  QPoint target() const { return target_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* title_;
  QLabel* text_;
  QTimer* hideTimer_;
  QPoint target_;
  bool above_ = false;  // pointing down at a target near the screen's bottom
  Clock clock_;
  // BalloonCounter: when a balloon was last shown for a control.
  std::unordered_map<const QWidget*, std::chrono::steady_clock::time_point> lastShown_;
};

} // namespace tonvel
