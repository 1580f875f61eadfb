#pragma once
// The background fetch of a product's pictures and sheets from the document
// service. The window thread polls its own state every check interval and
// hands the worker what it sees (Check); once the same product was current
// at two consecutive checks and it is not the product fetched last, the
// worker asks the document service for its documents on its own
// connection, downloads the first picture and reports the outcome through a
// queued signal. The window thread never waits for the network; destroying
// the worker cancels a request under way and joins the thread at once.

#include "remote/channel/Bytes.h"
#include "remote/channel/ChannelSettings.h"
#include "remote/contracts/DocServiceTypes.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tonvel {

// What the window sees at one check, read on the window thread.
struct ProductDocSnapshot {
  // The pane is shown, "Načítat produktová data (online)" is checked and
  // the product view has a current row.
  bool active = false;
  int32_t Cis = 0;
  std::string EAN, Naz, Zkr1, Zkr2;
  // Size of the picture area; the server scales pictures to it.
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
};

// The outcome of one fetch or one picture download.
struct ProductDocResult {
  enum class Kind { DocList, Picture };
  Kind kind = Kind::DocList;
  int32_t Cis = 0;
  // DocList: the answer (none when refused or failed); FError/FErrorText.
  std::shared_ptr<const dsRTGetDocListResponse> response;
  // DocList: the answer came over https with the certificate verified.
  bool verified = false;
  bool FError = false;
  std::string FErrorText;
  // The picture of `pictureIndex` of the answer (DocList: the first one when
  // the answer lists pictures).
  int pictureIndex = 0;
  bool pictureTried = false;
  bool FPictureComplete = false;
  bool FPictureError = false;
  QImage picture;
};

class ProductDocWorker : public QObject {
  Q_OBJECT
public:
  // `docServiceUrl` and `settings` are those of the data module's document
  // connection (the same certificate checks as every other request).
  ProductDocWorker(std::string docServiceUrl, ChannelSettings settings, QObject* parent = nullptr);
  ~ProductDocWorker() override;
  ProductDocWorker(const ProductDocWorker&) = delete;
  ProductDocWorker& operator=(const ProductDocWorker&) = delete;

  // One check of the window's state (window thread). True when it started
  // a fetch of the snapshot's product.
  bool Check(const ProductDocSnapshot& snapshot);
  // Downloads picture `index` of `response` (paging through the pictures).
  void LoadPicture(std::shared_ptr<const dsRTGetDocListResponse> response, int index);

  // The picture in `data`: only PNG, JPEG, GIF and WebP, recognised by
  // their signatures, of at most MaxPictureSide pixels a side; a null image
  // for anything else. No other image decoder installed on the machine
  // ever reads what the network sent.
  static constexpr int MaxPictureSide = 4096;
  static QImage DecodePicture(const Bytes& data);

  int32_t FLastCheckZbo() const { return lastCheckZbo_; }
  int32_t FPictureZbo() const { return pictureZbo_; }
  // Requests sent to the document service so far by this worker.
  int docListRequests() const { return docListRequests_.load(); }

signals:
  // Queued to the window thread.
  void resultReady(const tonvel::ProductDocResult& result);

private:
  struct Job {
    ProductDocSnapshot product;
    std::shared_ptr<const dsRTGetDocListResponse> response;  // picture job when set
    int pictureIndex = 0;
  };

  void run();
  ProductDocResult fetchDocList(const ProductDocSnapshot& product);
  void downloadPicture(const dsRTGetDocListResponse& response, int index, ProductDocResult& result);

  const std::string url_;
  ChannelSettings settings_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);

  // Window-thread state of the settle check.
  int32_t lastCheckZbo_ = 0;
  int32_t pictureZbo_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;  // only the newest job waits
  bool stop_ = false;
  std::atomic<int> docListRequests_{0};
  std::thread thread_;
};

} // namespace tonvel

Q_DECLARE_METATYPE(tonvel::ProductDocResult)
