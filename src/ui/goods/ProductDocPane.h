#pragma once
// The goods window's side pane of product pictures and documents, fetched by
// a worker from the document service once the user stops on a product.

#include "remote/contracts/DocServiceTypes.h"
#include "ui/goods/ProductDocWorker.h"

#include <QWidget>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace tonvel {

class TMainDM;

class ProductDocPane : public QWidget {
  Q_OBJECT
public:
  ProductDocPane(TMainDM& dm, QWidget* parent = nullptr);

  ~ProductDocPane() override;
  // Applies the state of "Načítat produktová data (online)" (each time the
  // window is shown).
  void Apply();

  // One check of the product view (the pane's timer runs it every
  // CheckIntervalMs); true when it started a fetch.
  bool PollProductDoc();
  // 0 stops the timer; the checks then run only through PollProductDoc.
  void SetPollInterval(int ms);
  static constexpr int CheckIntervalMs = 100;

  // The document pane after a fetch.
  void ShowProductDocs();
  // The current document of the selected kind: 0 first, 1 next, 2 previous.
  void ShowDocument(int Move);

  const ProductDocWorker* worker() const { return worker_.get(); }

signals:
  // A fetch or a picture download ended and the pane shows its outcome.
  void productDocsShown();

private:
  void onResult(const ProductDocResult& result);
  void showError(const QString& text);
  void selectKind(QToolButton* button);
  void setPicture(const QImage& image);
  void openDocument();
  void ensureWorker();
  ProductDocSnapshot snapshot() const;
  const dsRTDocList* documentList(QString* title) const;

  TMainDM& dm_;
  std::unique_ptr<ProductDocWorker> worker_;
  std::string workerUrl_;
  QTimer* timer_ = nullptr;

  // The answer shown and the outcome of the last picture download.
  std::shared_ptr<const dsRTGetDocListResponse> response_;
  // The answer came over https with the server's certificate verified.
  bool responseVerified_ = false;
  bool FError = false;
  std::string FErrorText;
  bool FPictureComplete = false;
  bool FPictureError = false;
  int FDocumentIdx = 0;
  // Index of the picture in WebImage (-1: none).
  int shownPictureIdx_ = -1;

  QCheckBox* chRequestProductDoc_ = nullptr;
  QWidget* panDocument_ = nullptr;
  QStackedWidget* pgcDocument_ = nullptr;
  QWidget* tabProductDefault_ = nullptr;
  QWidget* tabProductPicture_ = nullptr;
  QWidget* tabProductDocument_ = nullptr;
  QLabel* lProductDocError_ = nullptr;
  QLabel* WebImage_ = nullptr;
  QLabel* lProductDocObr_ = nullptr;
  QLabel* lProductDocTech_ = nullptr;
  QLabel* lProductDocBezp_ = nullptr;
  QLabel* lProductDocProh_ = nullptr;
  QLabel* lProductDocSource_ = nullptr;
  QLabel* lDocType_ = nullptr;
  QLabel* lDocName_ = nullptr;
  QLabel* lDocFormat_ = nullptr;
  QPushButton* butShowDocument_ = nullptr;
  QWidget* panNavigation_ = nullptr;
  QPushButton* butProductDocPrev_ = nullptr;
  QPushButton* butProductDocNext_ = nullptr;
  QToolButton* butProductDocObr_ = nullptr;
  QToolButton* butProductDocTech_ = nullptr;
  QToolButton* butProductDocBezp_ = nullptr;
  QToolButton* butProductDocProh_ = nullptr;
};

} // namespace tonvel
