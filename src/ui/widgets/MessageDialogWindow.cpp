/*
 * Builds a message dialog from a DialogMessage. The top area holds the kind's icon and the wrapped
 * instruction, content and detail labels. The bottom row holds the detail expander and the OK or
 * Yes/No buttons, and an optional footer comes last. Each button ends exec() through done() with
 * its result code. The text width is chosen once in the constructor from the widest line of every
 * text. fitSize then fixes the dialog to that width and to the height its layout needs, and it
 * runs again whenever the detail is shown or hidden.
 */
#include "ui/widgets/MessageDialogWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tonvel {

namespace {

constexpr int IconSize = 32;
constexpr int MinTextWidth = 320;
// Bounds on the text column's width, in pixels. Lines longer than MaxTextWidth wrap.
constexpr int MaxTextWidth = 520;
constexpr int Margin = 16;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QStyle::StandardPixmap iconOf(DialogKind kind) {
  switch (kind) {
  case DialogKind::Warning: return QStyle::SP_MessageBoxWarning;
  case DialogKind::Error: return QStyle::SP_MessageBoxCritical;
  case DialogKind::Info: return QStyle::SP_MessageBoxInformation;
  case DialogKind::Question: return QStyle::SP_MessageBoxQuestion;
  }
  // Reached only for a kind value outside the listed ones.
  return QStyle::SP_MessageBoxInformation;
}

QLabel* textLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Server texts are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// The width one line of the text would need, for choosing the dialog's width.
int naturalWidth(const QLabel* label) {
  int widest = 0;
  for (const QString& line : label->text().split('\n'))
    widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
  return widest;
}

} // namespace

MessageDialogWindow::MessageDialogWindow(const DialogMessage& message, QWidget* parent)
    : QDialog(parent), message_(message) {
  setWindowTitle(qs(message.caption));
  setObjectName("MessageDialog");
  // Any buttons value other than Ok gives Yes and No.
  const bool yesNo = message.buttons != DialogButtons::Ok;

  // The message itself, on the content background.
  auto* contentArea = new QWidget(this);
  contentArea->setObjectName("panContent");
  contentArea->setBackgroundRole(QPalette::Base);
  contentArea->setAutoFillBackground(true);
  auto* icon = new QLabel(contentArea);
  icon->setObjectName("lIcon");
  icon->setPixmap(style()->standardIcon(iconOf(message.kind), nullptr, this).pixmap(IconSize, IconSize));
  icon->setAlignment(Qt::AlignTop);

  lInstruction = textLabel(qs(message.instruction), "lInstruction", contentArea);
  QFont instructionFont = lInstruction->font();
  instructionFont.setBold(true);
  instructionFont.setPointSizeF(instructionFont.pointSizeF() * 1.2);
  lInstruction->setFont(instructionFont);
  lContent = textLabel(qs(message.content), "lContent", contentArea);
  lContent->setVisible(!message.content.empty());
  lDetail = textLabel(qs(message.detail), "lDetail", contentArea);
  // The detail's width still counts below, so opening it later changes only the height.
  lDetail->setVisible(false);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(10);
  texts->addWidget(lInstruction);
  texts->addWidget(lContent);
  texts->addWidget(lDetail);
  texts->addStretch();
  auto* contentLayout = new QHBoxLayout(contentArea);
  contentLayout->setContentsMargins(Margin, Margin + 2, Margin + 4, Margin + 2);
  contentLayout->setSpacing(14);
  contentLayout->addWidget(icon, 0, Qt::AlignTop);
  contentLayout->addLayout(texts, 1);

  // Expander and buttons.
  auto* buttonArea = new QWidget(this);
  buttonArea->setObjectName("panButtons");
  auto* buttons = new QHBoxLayout(buttonArea);
  buttons->setContentsMargins(Margin - 4, 10, Margin, 10);
  // With no detail, butDetail stays null, and setDetailVisible checks for that.
  if (!message.detail.empty()) {
    butDetail = new QToolButton(buttonArea);
    butDetail->setObjectName("butDetail");
    butDetail->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    butDetail->setAutoRaise(true);
    butDetail->setFocusPolicy(Qt::StrongFocus);
    connect(butDetail, &QToolButton::clicked, this, [this] { setDetailVisible(!detailVisible()); });
    buttons->addWidget(butDetail);
  }
  buttons->addStretch();
  // Each button closes the dialog with its own result code as exec()'s return value.
  auto addButton = [&](const char* text, const char* name, int result) {
    auto* button = new QPushButton(QString::fromUtf8(text), buttonArea);
    button->setObjectName(name);
    button->setMinimumWidth(88);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons->addWidget(button);
    return button;
  };
  QPushButton* defaultButton = nullptr;
  if (yesNo) {
    butYes = addButton("Ano", "butYes", DialogResultYes);
    butNo = addButton("Ne", "butNo", DialogResultNo);
    defaultButton = message.buttons == DialogButtons::YesNoDefaultNo ? butNo : butYes;
  } else {
    butOk = addButton("OK", "butOk", DialogResultOk);
    defaultButton = butOk;
  }
  // Enter presses this button. YesNoDefaultNo makes it No, so a careless Enter does not confirm.
  defaultButton->setDefault(true);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(contentArea, 1);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  root->addWidget(rule);
  root->addWidget(buttonArea);

  if (!message.footerLine.empty()) {
    auto* footerRule = new QFrame(this);
    footerRule->setFrameShape(QFrame::HLine);
    footerRule->setFrameShadow(QFrame::Sunken);
    root->addWidget(footerRule);
    lFooter = textLabel(qs(message.footerLine), "lFooter", this);
    lFooter->setContentsMargins(Margin, 8, Margin, 10);
    root->addWidget(lFooter);
  }

  // Clamped to 320..520. For example, a widest line of 250 px gives 320 and one of 700 px gives
  // 520. The footer spans the whole dialog with no icon column beside it, so the icon and its 14
  // px spacing are taken off: a 400 px footer counts as 354.
  int widest = MinTextWidth;
  for (const QLabel* label : {lInstruction, lContent, lDetail}) widest = std::max(widest, naturalWidth(label));
  if (lFooter) widest = std::max(widest, naturalWidth(lFooter) - IconSize - 14);
  textWidth_ = std::min(widest, MaxTextWidth);
  // Also makes the first fitSize call, so it must come after textWidth_ is set.
  setDetailVisible(false);
  defaultButton->setFocus();
}

// isHidden rather than isVisible, so the answer is right before the dialog is shown.
bool MessageDialogWindow::detailVisible() const { return !lDetail->isHidden(); }

void MessageDialogWindow::setDetailVisible(bool visible) {
  // Without a detail, the detail cannot be opened.
  if (message_.detail.empty()) visible = false;
  lDetail->setVisible(visible);
  if (butDetail) {
    butDetail->setText(qs(std::string(visible ? DialogCollapseText : DialogExpandText)));
    butDetail->setArrowType(visible ? Qt::UpArrow : Qt::DownArrow);
  }
  // Showing or hiding the detail changes only the height; the width stays textWidth_.
  fitSize();
}

QString MessageDialogWindow::messageText() const {
  // Caption and instruction always appear; content, detail and footer only when non-empty. Parts
  // are separated by blank lines.
  QStringList parts{qs(message_.caption), qs(message_.instruction)};
  for (const std::string* part : {&message_.content, &message_.detail, &message_.footerLine})
    if (!part->empty()) parts << qs(*part);
  return parts.join("\n\n");
}

void MessageDialogWindow::reject() {
  // Esc and the window's close button answer OK on an OK dialog and No on a Yes/No one, never Yes.
  done(message_.buttons == DialogButtons::Ok ? DialogResultOk : DialogResultNo);
}

void MessageDialogWindow::keyPressEvent(QKeyEvent* event) {
  // Reaches the dialog when no label with a selection took it first.
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(messageText());
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MessageDialogWindow::fitSize() {
  // Word-wrapped labels: the width is chosen from the texts, the height is
  // what the layout needs at that width (as message boxes do).
  const int width = textWidth_ + IconSize + 14 + 2 * Margin + 4;
  // Without invalidating, cached size hints would still describe the detail's previous visibility.
  for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
  layout()->activate();
  // Word-wrapped labels need their height asked for at this fixed width.
  const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                   : layout()->totalMinimumSize().height();
  setFixedSize(width, height);
}

} // namespace tonvel
