/*
 * A side pane that shows the pictures and documents of the current row of dm_.vtProduct. A timer
 * calls PollProductDoc every CheckIntervalMs. That call reads a snapshot on the window thread and
 * hands it to a ProductDocWorker, which ensureWorker creates again whenever the service address
 * changes. Results arrive queued in onResult. onResult drops those for a product no longer being
 * fetched, stores the answer and the picture state, and calls ShowProductDocs. ShowProductDocs
 * enables one toggle per non-empty document kind. ShowDocument pages through the selected kind's
 * list and asks the worker for pictures not yet shown. A stacked widget switches between the error
 * page, the picture page and the document details page.
 */
#include "ui/goods/ProductDocPane.h"

#include "client/core/TMainDM.h"
#include "client/server/ProductSheet.h"
#include "remote/channel/TRemoteService.h"
#include "ui/UiText.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tonvel {

namespace {

const char* const TextNoConnection = "Vaše připojení selhalo, nebo server neodpovídá.";
const char* const TextNoData = "Produktová data nejsou dostupná.";
const char* const TextNoPicture = "Obrázek není dostupný.";
const char* const TextPictureFailed = "Obrázek se nepodařilo načíst, nebo server neodpovídá.";

// An invalid (default) colour leaves the palette untouched, and a null name leaves the object name
// unset.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QColor& color = {},
                  bool bold = false) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  if (color.isValid()) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
  }
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

// A file name wraps anywhere, not only at spaces.
QString breakAnywhere(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (!out.isEmpty()) out += QChar(0x200B);
    out += c;
  }
  return out;
}

// The picture scaled to the area, keeping its proportions, on white.
class PictureView final : public QLabel {
public:
  using QLabel::QLabel;
  void setImage(const QImage& image) {
    image_ = image;
    update();
  }
  bool hasImage() const { return !image_.isNull(); }

protected:
  // The area is always filled white. The image is scaled to fit the contents rectangle, keeps its
  // proportions and is centred. For example, an 800x400 image in a 300x300 area is drawn at
  // 300x150, 75 pixels from the top.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (image_.isNull()) return;
    const QSize size = image_.size().scaled(contentsRect().size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(contentsRect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
  }

private:
  QImage image_;
};

// A missing or null field yields an empty string.
std::string fieldText(TCustomMemTable& t, const char* name) {
  const TField* f = t.FindField(name);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

} // namespace

ProductDocPane::ProductDocPane(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("panProductDoc");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  chRequestProductDoc_ = new QCheckBox("Načítat produktová data (online)", this);
  chRequestProductDoc_->setObjectName("chRequestProductDoc");
  layout->addWidget(chRequestProductDoc_);

  panDocument_ = new QWidget(this);
  panDocument_->setObjectName("panDocument");
  auto* docLayout = new QVBoxLayout(panDocument_);
  docLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panDocument_, 1);

  pgcDocument_ = new QStackedWidget(panDocument_);
  pgcDocument_->setObjectName("pgcDocument");
  pgcDocument_->setMinimumHeight(160);
  docLayout->addWidget(pgcDocument_, 1);

  // The pages are added in this order: error page, picture page, document page. The code switches
  // between them by widget, not by index.
  tabProductDefault_ = new QWidget(pgcDocument_);
  tabProductDefault_->setObjectName("tabProductDefault");
  auto* defLayout = new QVBoxLayout(tabProductDefault_);
  lProductDocError_ =
      makeLabel(tabProductDefault_, "lProductDocError", "Omlouváme se, data nejsou dostupná.", UiColor::Red);
  lProductDocError_->setWordWrap(true);
  lProductDocError_->setAlignment(Qt::AlignCenter);
  lProductDocError_->hide();
  defLayout->addWidget(lProductDocError_, 1);
  pgcDocument_->addWidget(tabProductDefault_);

  tabProductPicture_ = new QWidget(pgcDocument_);
  tabProductPicture_->setObjectName("tabProductPicture");
  auto* picLayout = new QVBoxLayout(tabProductPicture_);
  picLayout->setContentsMargins(0, 0, 0, 0);
  WebImage_ = new PictureView(tabProductPicture_);
  WebImage_->setObjectName("WebImage");
  WebImage_->setAlignment(Qt::AlignCenter);
  WebImage_->setAutoFillBackground(true);
  // The Ignored policy keeps the picture's size from driving the pane's size. PictureView scales
  // the image to whatever area it gets.
  WebImage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  {
    QPalette p = WebImage_->palette();
    p.setColor(QPalette::Window, Qt::white);
    WebImage_->setPalette(p);
  }
  picLayout->addWidget(WebImage_);
  pgcDocument_->addWidget(tabProductPicture_);

  tabProductDocument_ = new QWidget(pgcDocument_);
  tabProductDocument_->setObjectName("tabProductDocument");
  auto* infoLayout = new QVBoxLayout(tabProductDocument_);
  lProductDocObr_ = makeLabel(tabProductDocument_, "lProductDocObr", "Obrázky:");
  lProductDocTech_ = makeLabel(tabProductDocument_, "lProductDocTech", "Technické listy:");
  lProductDocBezp_ = makeLabel(tabProductDocument_, "lProductDocBezp", "Bezpečnostní listy:");
  lProductDocProh_ = makeLabel(tabProductDocument_, "lProductDocProh", "Prohlášení o shodě:");
  lProductDocSource_ = makeLabel(tabProductDocument_, "lProductDocSource", "Databáze:");
  for (QLabel* l : {lProductDocObr_, lProductDocTech_, lProductDocBezp_, lProductDocProh_, lProductDocSource_})
    infoLayout->addWidget(l);
  infoLayout->addSpacing(8);
  infoLayout->addWidget(makeLabel(tabProductDocument_, nullptr, "Typ dokumentu:"));
  lDocType_ = makeLabel(tabProductDocument_, "lDocType", {}, UiColor::Blue, true);
  lDocType_->setWordWrap(true);
  infoLayout->addWidget(lDocType_);
  infoLayout->addWidget(makeLabel(tabProductDocument_, nullptr, "Název dokumentu:"));
  lDocName_ = makeLabel(tabProductDocument_, "lDocName", {}, UiColor::Red, true);
  lDocName_->setWordWrap(true);
  infoLayout->addWidget(lDocName_);
  infoLayout->addWidget(makeLabel(tabProductDocument_, nullptr, "Formát dokumentu:"));
  lDocFormat_ = makeLabel(tabProductDocument_, "lDocFormat", {}, UiColor::Red, true);
  infoLayout->addWidget(lDocFormat_);
  infoLayout->addStretch(1);
  butShowDocument_ = new QPushButton("Zobrazit dokument", tabProductDocument_);
  butShowDocument_->setObjectName("butShowDocument");
  infoLayout->addWidget(butShowDocument_);
  pgcDocument_->addWidget(tabProductDocument_);

  panNavigation_ = new QWidget(panDocument_);
  panNavigation_->setObjectName("panProductDocNavigation");
  auto* nav = new QGridLayout(panNavigation_);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(2);
  butProductDocPrev_ = new QPushButton("<< Předchozí", panNavigation_);
  butProductDocPrev_->setObjectName("butProductDocPrev");
  butProductDocNext_ = new QPushButton("Následující >>", panNavigation_);
  butProductDocNext_->setObjectName("butProductDocNext");
  nav->addWidget(butProductDocPrev_, 0, 0, 1, 2);
  nav->addWidget(butProductDocNext_, 0, 2, 1, 2);
  // The four kind toggles sit in row 1, columns 0 to 3, below Previous and Next, which span two
  // columns each. The toggles stay disabled until ShowProductDocs enables them for an answer.
  struct Kind {
    QToolButton** button;
    const char* name;
    const char* caption;
    const char* hint;
  };
  const Kind kinds[] = {{&butProductDocObr_, "butProductDocObr", "OBR", "Obrázky"},
                        {&butProductDocTech_, "butProductDocTech", "TECH", "Technické listy"},
                        {&butProductDocBezp_, "butProductDocBezp", "BEZP", "Bezpečnostní listy"},
                        {&butProductDocProh_, "butProductDocProh", "PROH", "Prohlášení o shodě"}};
  int column = 0;
  for (const Kind& k : kinds) {
    auto* b = new QToolButton(panNavigation_);
    b->setObjectName(k.name);
    b->setText(k.caption);
    b->setToolTip(k.hint);
    b->setCheckable(true);
    b->setEnabled(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    nav->addWidget(b, 1, column++);
    *k.button = b;
    // Each toggle passes itself, so selectKind knows which toggle to leave alone.
    connect(b, &QToolButton::clicked, this, [this, b] { selectKind(b); });
  }
  butProductDocPrev_->setEnabled(false);
  butProductDocNext_->setEnabled(false);
  docLayout->addWidget(panNavigation_);

  connect(chRequestProductDoc_, &QCheckBox::toggled, this, [this] { Apply(); });
  // ShowDocument's codes: 2 steps back and 1 steps forward.
  connect(butProductDocPrev_, &QPushButton::clicked, this, [this] { ShowDocument(2); });
  connect(butProductDocNext_, &QPushButton::clicked, this, [this] { ShowDocument(1); });
  connect(butShowDocument_, &QPushButton::clicked, this, [this] { openDocument(); });

  // The error label is hidden, so the pane stays blank until the first result.
  pgcDocument_->setCurrentWidget(tabProductDefault_);
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { PollProductDoc(); });
  timer_->start(CheckIntervalMs);
  Apply();
}

ProductDocPane::~ProductDocPane() = default;

void ProductDocPane::Apply() {
  // The pane and its buttons are there exactly while fetching is switched on.
  panDocument_->setVisible(chRequestProductDoc_->isChecked());
}

void ProductDocPane::SetPollInterval(int ms) {
  if (ms <= 0) timer_->stop();
  else timer_->start(ms);
}

ProductDocSnapshot ProductDocPane::snapshot() const {
  ProductDocSnapshot s;
  TCustomMemTable& t = dm_.vtProduct;
  // A snapshot is active only when the pane is visible with a non-zero width, fetching is switched
  // on and the product table is open on a row (RecNo > 0). An inactive snapshot keeps its default
  // fields and never reaches the worker.
  s.active = isVisible() && width() > 0 && chRequestProductDoc_->isChecked() && t.Active() && t.RecNo() > 0;
  if (!s.active) return s;
  s.Cis = t.FieldByName("Cis").AsInteger();
  s.EAN = fieldText(t, "EAN");
  s.Naz = fieldText(t, "Naz");
  s.Zkr1 = fieldText(t, "Zkr1");
  s.Zkr2 = fieldText(t, "Zkr2");
  // The size of the page area is sent so the server can scale pictures to it.
  s.ClientWidth = pgcDocument_->width();
  s.ClientHeight = pgcDocument_->height();
  return s;
}

void ProductDocPane::ensureWorker() {
  // The document service's address comes with the login; a new address
  // needs a new connection.
  const std::string url = dm_.DocumentService().targetUrl();
  if (worker_ && url == workerUrl_) return;
  // The old worker is reset before the new one is made. Its destructor cancels any request under
  // way and joins its thread, so two workers never run at once.
  worker_.reset();
  workerUrl_ = url;
  worker_ = std::make_unique<ProductDocWorker>(url, dm_.DocumentService().settings());
  // The queued connection makes onResult run on the pane's thread, although the worker emits from
  // its own thread.
  connect(worker_.get(), &ProductDocWorker::resultReady, this, &ProductDocPane::onResult, Qt::QueuedConnection);
}

bool ProductDocPane::PollProductDoc() {
  const ProductDocSnapshot s = snapshot();
  if (!s.active) return false;
  ensureWorker();
  // The worker decides whether a fetch is due; this only forwards the snapshot.
  return worker_->Check(s);
}

void ProductDocPane::onResult(const ProductDocResult& result) {
  // FPictureZbo is the product of the fetch started last. If the user moved from product 5 to 7
  // and a fetch for 7 began, a late result for 5 is dropped here.
  if (!worker_ || result.Cis != worker_->FPictureZbo()) return;  // a product the user has left
  if (result.kind == ProductDocResult::Kind::DocList) {
    response_ = result.response;
    responseVerified_ = result.verified;
    FError = result.FError;
    FErrorText = result.FErrorText;
    // The index is reset before setPicture, which records it as the shown picture (0).
    // ShowDocument(0) then finds picture 0 shown and asks for nothing.
    FDocumentIdx = 0;
    FPictureComplete = result.FPictureComplete;
    FPictureError = result.FPictureError;
    setPicture(result.FPictureComplete ? result.picture : QImage());
    ShowProductDocs();
  } else {
    // A picture result is stale when it belongs to another answer or to an index the user has
    // paged away from. It is dropped.
    if (result.response != response_ || result.pictureIndex != FDocumentIdx) return;
    FPictureComplete = result.FPictureComplete;
    FPictureError = result.FPictureError;
    if (FPictureComplete && !FPictureError) {
      setPicture(result.picture);
      pgcDocument_->setCurrentWidget(tabProductPicture_);
    } else {
      showError(TextPictureFailed);
    }
  }
  // This is emitted only for results actually shown, not for those dropped above.
  emit productDocsShown();
}

void ProductDocPane::showError(const QString& text) {
  lProductDocError_->setText(text);
  lProductDocError_->show();
  pgcDocument_->setCurrentWidget(tabProductDefault_);
}

void ProductDocPane::setPicture(const QImage& image) {
  // WebImage_ is always created as a PictureView in the constructor, so the cast holds.
  shownPictureIdx_ = FDocumentIdx;
  static_cast<PictureView*>(WebImage_)->setImage(image);
}

void ProductDocPane::ShowProductDocs() {
  // Every toggle and the paging buttons are reset first, so no state carries over from the
  // previous product.
  for (QToolButton* b : {butProductDocObr_, butProductDocTech_, butProductDocBezp_, butProductDocProh_}) {
    b->setChecked(false);
    b->setEnabled(false);
  }
  butProductDocPrev_->setEnabled(false);
  butProductDocNext_->setEnabled(false);
  lProductDocError_->hide();
  pgcDocument_->setCurrentWidget(tabProductPicture_);
  if (response_) {
    const dsRTGetDocListResponse& r = *response_;
    if (r.Pictures.empty()) {
      showError(TextNoPicture);
    } else if (FPictureComplete && !FPictureError) {
      butProductDocObr_->setEnabled(true);
      butProductDocObr_->setChecked(true);
    } else {
      showError(TextPictureFailed);
    }
    butProductDocTech_->setEnabled(!r.DataSheets.empty());
    butProductDocBezp_->setEnabled(!r.SafetySheets.empty());
    butProductDocProh_->setEnabled(!r.Certificates.empty());
    const auto count = [](const char* title, const dsRTDocList& list) {
      return QStringLiteral("%1: %2").arg(QString::fromUtf8(title)).arg(list.size());
    };
    lProductDocObr_->setText(count("Obrázky", r.Pictures));
    lProductDocTech_->setText(count("Technické listy", r.DataSheets));
    lProductDocBezp_->setText(count("Bezpečnostní listy", r.SafetySheets));
    lProductDocProh_->setText(count("Prohlášení o shodě", r.Certificates));
    lProductDocSource_->setText(QStringLiteral("Databáze: %1").arg(Q(r.Product->DataSource)));
  } else {
    // Without an answer, FError picks the connection text. A refused or empty answer gets the
    // no-data text.
    showError(FError ? TextNoConnection : TextNoData);
  }
  // With no toggle down, ShowDocument finds no list and only disables the paging buttons.
  ShowDocument(0);
}

// The first toggle found down wins. `title` is written only when a list is returned, and it must
// not be null.
const dsRTDocList* ProductDocPane::documentList(QString* title) const {
  if (!response_) return nullptr;
  if (butProductDocObr_->isChecked()) {
    *title = "Obrázky";
    return &response_->Pictures;
  }
  if (butProductDocTech_->isChecked()) {
    *title = "Technické listy";
    return &response_->DataSheets;
  }
  if (butProductDocBezp_->isChecked()) {
    *title = "Bezpečnostní listy";
    return &response_->SafetySheets;
  }
  if (butProductDocProh_->isChecked()) {
    *title = "Prohlášení o shodě";
    return &response_->Certificates;
  }
  return nullptr;
}

void ProductDocPane::ShowDocument(int Move) {
  lDocType_->clear();
  lDocName_->clear();
  QString title;
  const dsRTDocList* list = documentList(&title);
  if (!list || list->empty()) {
    butProductDocPrev_->setEnabled(false);
    butProductDocNext_->setEnabled(false);
    return;
  }
  const int count = static_cast<int>(list->size());
  // Move 0 goes to the first document. 1 and 2 step within the bounds, and any other value keeps
  // the index. The clamp also pulls back an index left from a longer list. For example, with count
  // 3 and index 2, Move 1 keeps 2 and disables Next.
  if (Move == 0) FDocumentIdx = 0;
  else if (Move == 1 && FDocumentIdx < count - 1) ++FDocumentIdx;
  else if (Move == 2 && FDocumentIdx > 0) --FDocumentIdx;
  FDocumentIdx = std::clamp(FDocumentIdx, 0, count - 1);
  // The list is identified by pointer, not by its contents.
  const bool pictures = list == &response_->Pictures;
  const dsRTDocItem& item = (*list)[static_cast<size_t>(FDocumentIdx)];
  lDocType_->setText(title);
  lDocName_->setText(breakAnywhere(Q(item.FileName)));
  const QString suffix = QFileInfo(Q(item.FileName)).suffix();
  lDocFormat_->setText(suffix.isEmpty() ? QString() : "." + suffix);
  butProductDocNext_->setEnabled(FDocumentIdx < count - 1);
  butProductDocPrev_->setEnabled(FDocumentIdx > 0);
  if (!pictures) {
    pgcDocument_->setCurrentWidget(tabProductDocument_);
    return;
  }
  // Another picture than the one shown is fetched by the worker; the pane
  // shows it (or the failure) when it comes.
  if (FDocumentIdx != shownPictureIdx_) {
    // The pane keeps its current page until onResult brings this picture or its failure.
    FPictureComplete = FPictureError = false;
    ensureWorker();
    worker_->LoadPicture(response_, FDocumentIdx);
    return;
  }
  // The picture already shown is displayed again without a download.
  if (FPictureComplete && !FPictureError) pgcDocument_->setCurrentWidget(tabProductPicture_);
  else showError(TextPictureFailed);
}

void ProductDocPane::selectKind(QToolButton* button) {
  // At most one kind is down; the pressed one may be released again.
  for (QToolButton* b : {butProductDocObr_, butProductDocTech_, butProductDocBezp_, butProductDocProh_})
    if (b != button) b->setChecked(false);
  ShowDocument(0);
}

void ProductDocPane::openDocument() {
  QString title;
  const dsRTDocList* list = documentList(&title);
  // Nothing opens without a selected list or with an index outside it. The verified flag of the
  // answer goes along with the document's address.
  if (!list || FDocumentIdx < 0 || FDocumentIdx >= static_cast<int>(list->size())) return;
  OpenProductSheet(dm_, (*list)[static_cast<size_t>(FDocumentIdx)].FileURL, responseVerified_);
}

} // namespace tonvel
