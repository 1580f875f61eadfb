/*
 * Fetches a product's document list and pictures on a background thread. It works from snapshots
 * that the window thread passes in. Check holds the settle rule on the window thread. Check and
 * LoadPicture put one job into a single pending slot under a mutex. run waits on a condition
 * variable, takes the job and works without the lock. A picture job downloads one picture, and a
 * list job queries the document service and downloads the first picture. In both cases run emits
 * resultReady unless cancellation began. DecodePicture lets only four image formats, identified by
 * their signatures, and bounded sizes reach a decoder.
 */
#include "ui/goods/ProductDocWorker.h"

#include "remote/channel/HttpGet.h"
#include "remote/channel/TRemoteService.h"
#include "remote/contracts/FunctionTransport.h"
#include "remote/contracts/TDocService_Proxy.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

namespace tonvel {

namespace {

bool startsWith(const Bytes& data, std::string_view signature, std::size_t at = 0) {
  // The length test comes first, so short data is never read past its end. Comparing as unsigned
  // bytes lets signature bytes above 0x7F match.
  return data.size() >= at + signature.size() &&
         std::equal(signature.begin(), signature.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// The Qt image format of a picture the document service may send.
QByteArray pictureFormat(const Bytes& data) {
  if (startsWith(data, "\x89PNG\r\n\x1a\n")) return "png";
  if (startsWith(data, "\xFF\xD8\xFF")) return "jpeg";
  if (startsWith(data, "GIF87a") || startsWith(data, "GIF89a")) return "gif";
  // This format is recognised by its container signature at offset 0 together with a second
  // signature at offset 8.
  if (startsWith(data, "RIFF") && startsWith(data, "WEBP", 8)) return "webp";
  return {};
}

} // namespace

QImage ProductDocWorker::DecodePicture(const Bytes& data) {
  const QByteArray format = pictureFormat(data);
  if (format.isEmpty()) return {};
  // fromRawData does not copy, which works because `data` outlives the buffer and the reader
  // within this call.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                             static_cast<qsizetype>(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // The format named is the only decoder that reads the bytes.
  reader.setAutoDetectImageFormat(false);
  // size() reads only the header, so an oversized picture is rejected before any pixels are
  // decoded. For example, a 5000x100 picture or an unreadable header gives a null image.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide) return {};
  return reader.read();
}

ProductDocWorker::ProductDocWorker(std::string docServiceUrl, ChannelSettings settings, QObject* parent)
    : QObject(parent), url_(std::move(docServiceUrl)), settings_(std::move(settings)) {
  // The registration lets ProductDocResult travel through the queued signal.
  qRegisterMetaType<ProductDocResult>("tonvel::ProductDocResult");
  // The channel shares the cancel flag, so the destructor's cancel reaches a request under way.
  settings_.cancel = cancel_;
  // A product's documents are worth a short wait, not the database download's.
  settings_.timeout = std::chrono::milliseconds(30000);
  thread_ = std::thread([this] { run(); });
}

ProductDocWorker::~ProductDocWorker() {
  {
    // stop_ and pending_ change under the mutex, so run either sees stop_ on waking or has already
    // taken a job.
    std::lock_guard lock(mutex_);
    stop_ = true;
    pending_.reset();
  }
  // Cancelling aborts a network call in progress. The notification wakes a thread that is waiting,
  // and the join returns once run ends.
  cancel_->store(true);
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool ProductDocWorker::Check(const ProductDocSnapshot& snapshot) {
  if (!snapshot.active) return false;
  // A fetch is due on the second consecutive check of the same product, unless that product was
  // fetched last. For example, checks seeing 5, then 5 fetch 5, and a third 5 does nothing. Going
  // 5, 7, 7 fetches 7 at the second 7.
  const bool due = snapshot.Cis == lastCheckZbo_ && snapshot.Cis != pictureZbo_;
  lastCheckZbo_ = snapshot.Cis;
  if (!due) return false;
  pictureZbo_ = snapshot.Cis;
  {
    std::lock_guard lock(mutex_);
    // This replaces any job still waiting, including a picture job for the old product.
    pending_ = Job{snapshot, nullptr, 0};
  }
  wake_.notify_all();
  return true;
}

void ProductDocWorker::LoadPicture(std::shared_ptr<const dsRTGetDocListResponse> response, int index) {
  if (!response) return;
  {
    std::lock_guard lock(mutex_);
    // A fetch of a new product waiting is newer than paging of the old one.
    if (pending_ && !pending_->response) return;
    pending_ = Job{{}, std::move(response), index};
  }
  wake_.notify_all();
}

void ProductDocWorker::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // The predicate covers spurious wake-ups and notifications sent before the wait began.
      wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
      if (stop_) return;
      // The job is moved out and the slot cleared under the lock. The network work then runs
      // unlocked, so Check and LoadPicture never wait on it.
      job = std::move(*pending_);
      pending_.reset();
    }
    ProductDocResult result;
    if (job.response) {
      result.kind = ProductDocResult::Kind::Picture;
      // The answer's product ID becomes the result's Cis, so onResult can compare it with the
      // product fetched last.
      result.Cis = job.response->Product ? job.response->Product->ProductID : 0;
      result.response = job.response;
      downloadPicture(*job.response, job.pictureIndex, result);
    } else {
      result = fetchDocList(job.product);
    }
    // A result is not emitted once the destructor has started cancelling.
    if (cancel_->load()) return;
    emit resultReady(result);
  }
}

ProductDocResult ProductDocWorker::fetchDocList(const ProductDocSnapshot& product) {
  ProductDocResult result;
  result.Cis = product.Cis;
  try {
    // No login data and no identity headers go to the document service.
    TRemoteService service(url_, "DocService", settings_);
    FunctionTransport transport(FunctionTransport::Post([&service](const Bytes& m) { return service.post(m); }));
    TDocService_Proxy proxy(transport);
    Struct<dsRTGetDocListRequest> request;
    request->ClientWidth = product.ClientWidth;
    request->ClientHeight = product.ClientHeight;
    request->Product->ProductID = product.Cis;
    request->Product->ProductEAN = product.EAN;
    request->Product->ProductName = product.Naz;
    request->Product->ProductCode1 = product.Zkr1;
    request->Product->ProductCode2 = product.Zkr2;
    request->Product->DataSource = "TARVO";
    Struct<dsRTGetDocListResponse> response;
    // Attempts are counted before the request, so failed requests count too.
    ++docListRequests_;
    // A false return or an empty response leaves result.response empty without FError, and the
    // pane shows the no-data text.
    if (proxy.GetDocList(request, response) && response) {
      // The answer is copied into a shared const object, so the pane and later picture jobs can
      // hold it across threads.
      auto answer = std::make_shared<dsRTGetDocListResponse>(*response);
      result.response = answer;
      result.verified = service.lastConnectionVerified();
      if (!answer->Pictures.empty()) downloadPicture(*answer, 0, result);
    }
  } catch (const std::exception& e) {
    result.FError = true;
    result.FErrorText = e.what();
    // Any exception discards a partial answer, so FError always comes with an empty response.
    result.response.reset();
  }
  return result;
}

void ProductDocWorker::downloadPicture(const dsRTGetDocListResponse& response, int index, ProductDocResult& result) {
  // The picture flags are reset first. A bad index, a failed download and undecodable bytes all
  // end with FPictureError true and FPictureComplete false.
  result.pictureIndex = index;
  result.pictureTried = true;
  result.FPictureComplete = false;
  result.FPictureError = false;
  try {
    if (index < 0 || index >= static_cast<int>(response.Pictures.size()))
      throw std::out_of_range("no such picture");
    // The picture download uses the same TLS settings, user agent, timeout and cancel flag as the
    // document service connection.
    HttpGetOptions options;
    options.tls = settings_.tls;
    options.userAgent = settings_.userAgent;
    options.timeout = settings_.timeout;
    options.cancel = cancel_;
    const HttpGetResult got = HttpGet(response.Pictures[static_cast<size_t>(index)].FileURL, options);
    QImage image = DecodePicture(got.body);
    if (image.isNull()) throw std::runtime_error("not a picture");
    result.picture = std::move(image);
    result.FPictureComplete = true;
  } catch (const std::exception&) {
    result.FPictureError = true;
  }
}

} // namespace tonvel
