/*
 * Shows a tooltip-style balloon with a title and a text pointing at a control, hidden by a
 * single-shot timer after HideAfterMs. Every instance joins a static list that HideAll walks.
 * lastShown_ holds each control's last showing time, which holds back non-forced requests within
 * RepeatAfter. ShowBalloonHint sizes and places the balloon below or above its target, and
 * paintEvent draws the pointer on that side.
 */
#include "ui/widgets/BalloonHint.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tonvel {

namespace {

constexpr int Arrow = 10;       // height of the pointer
constexpr int ArrowOffset = 18; // from the balloon's side to the pointer's tip
constexpr int Radius = 6;
constexpr int TextWidth = 320;

std::vector<BalloonHint*>& instances() {
  static std::vector<BalloonHint*> all;
  return all;
}

} // namespace

BalloonHint::BalloonHint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint),
      title_(new QLabel(this)),
      text_(new QLabel(this)),
      hideTimer_(new QTimer(this)),
      clock_([] { return std::chrono::steady_clock::now(); }) {
  setObjectName("BalloonHint");
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setObjectName("lBalloonTitle");
  text_->setObjectName("lBalloonText");
  for (QLabel* label : {title_, text_}) {
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::ToolTipText);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  // The fixed-size constraint makes the widget take its layout's size hint, so adjustSize follows
  // the labels' texts.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(title_);
  layout->addWidget(text_);
  hideTimer_->setSingleShot(true);
  hideTimer_->setInterval(HideAfterMs);
  connect(hideTimer_, &QTimer::timeout, this, &BalloonHint::hide);
  instances().push_back(this);
}

BalloonHint::~BalloonHint() { std::erase(instances(), this); }

void BalloonHint::HideAll() {
  for (BalloonHint* balloon : instances()) balloon->HideBalloonHint();
}

void BalloonHint::setClock(Clock clock) { clock_ = std::move(clock); }

QString BalloonHint::title() const { return title_->text(); }
QString BalloonHint::text() const { return text_->text(); }

void BalloonHint::HideBalloonHint() {
  if (!isVisible()) return;
  hideTimer_->stop();
  hide();
}

void BalloonHint::ShowBalloonHint(QWidget* control, const QString& title, const QString& text, bool force) {
  if (!control) return;
  const auto now = clock_();
  auto last = lastShown_.find(control);
  // A control shown at 0 s gets a hide at 20 s and a new balloon at 31 s; a hidden request leaves
  // the stored time as it was.
  if (!force && last != lastShown_.end() && now - last->second < RepeatAfter) {
    HideBalloonHint();
    return;
  }
  // Connected only on a control's first showing, so each control gets one connection.
  if (last == lastShown_.end()) {
    // Forget the control with it, so a new control at the same address
    // starts afresh.
    connect(control, &QObject::destroyed, this, [this, control] { lastShown_.erase(control); });
  }
  title_->setText(title);
  text_->setText(text);
  // Texts that fit stay on one line; longer ones wrap at the limit.
  for (QLabel* label : {title_, text_}) {
    // Each line is measured on its own: a 400-pixel line wraps at TextWidth, while a 200-pixel one
    // stays on one line with no width limit.
    int width = 0;
    for (const QString& line : label->text().split('\n'))
      width = std::max(width, label->fontMetrics().horizontalAdvance(line));
    const bool wrap = width > TextWidth;
    label->setWordWrap(wrap);
    label->setMinimumWidth(wrap ? TextWidth : 0);
    label->setMaximumWidth(wrap ? TextWidth : QWIDGETSIZE_MAX);
  }
  target_ = control->mapToGlobal(control->rect().center());

  // The balloon hangs below the point, its pointer at the top; it flips
  // above the point when the screen ends below.
  adjustSize();
  const QScreen* screen = QGuiApplication::screenAt(target_);
  // A target at y 1000, a balloon 80 high and the screen ending at 1050 give 1080 > 1050, so the
  // balloon is placed at y 920.
  above_ = screen && target_.y() + height() > screen->availableGeometry().bottom();
  layout()->setContentsMargins(10, 8 + (above_ ? 0 : Arrow), 10, 8 + (above_ ? Arrow : 0));
  adjustSize();
  // Moving left by ArrowOffset puts the pointer's tip on the target's x.
  move(target_.x() - ArrowOffset, above_ ? target_.y() - height() : target_.y());
  show();
  update();
  hideTimer_->start();
  lastShown_[control] = now;
}

void BalloonHint::paintEvent(QPaintEvent*) {
  // The half-pixel inset puts the one-pixel border on pixel centres.
  QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (above_) body.setBottom(body.bottom() - Arrow);
  else body.setTop(body.top() + Arrow);

  QPainterPath path;
  path.addRoundedRect(body, Radius, Radius);
  QPolygonF pointer;
  const qreal tipY = above_ ? rect().bottom() : 0.5;
  // The base reaches one pixel into the body, so simplified() merges the triangle and the body
  // into one outline with no border across the base.
  const qreal baseY = above_ ? body.bottom() - 1 : body.top() + 1;
  pointer << QPointF(ArrowOffset, tipY) << QPointF(ArrowOffset, baseY) << QPointF(ArrowOffset + Arrow, baseY);
  path.addPolygon(pointer);
  path = path.simplified();

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
  painter.setBrush(palette().color(QPalette::ToolTipBase));
  painter.drawPath(path);
}

} // namespace tonvel
