/*
 * Answers DocService.GetDocList. It echoes the requested product back, creates all four document
 * lists empty, and for a product known to the shared state adds two pictures, a technical sheet
 * and a safety sheet. Their URLs are fileBaseUrl_ followed by the GET paths built by the static
 * path helpers. The certificates list always stays empty, and the request record gets the method,
 * "-" as user, and the result.
 */
#include "demo-server/server/DocHandler.h"

#include <algorithm>

namespace tonvel {

std::string DocHandler::picturePath(std::int32_t productId, std::int32_t index, std::int32_t size) {
  return "/pictures/" + std::to_string(productId) + "-" + std::to_string(index) + ".png?size=" + std::to_string(size);
}

// The picture is sized to the smaller side of the client's area: 1000x600 gives 600, 20x900 gives
// 32, 2000x1500 gives 800, and a zero or negative side gives 240.
std::int32_t DocHandler::pictureSize(std::int32_t clientWidth, std::int32_t clientHeight) {
  const std::int32_t side = std::min(clientWidth, clientHeight);
  if (side <= 0) return DefaultPictureSize;
  return std::clamp(side, MinPictureSize, MaxPictureSize);
}

std::string DocHandler::dataSheetPath(std::int32_t productId) {
  return "/sheets/" + std::to_string(productId) + ".pdf";
}

std::string DocHandler::safetySheetPath(std::int32_t productId) {
  return "/safety/" + std::to_string(productId) + ".pdf";
}

bool DocHandler::GetDocList(const Struct<dsRTGetDocListRequest>& GetDocListRequest,
                            Struct<dsRTGetDocListResponse>& GetDocListResponse) {
  const dsRTGetDocListRequest& req = *GetDocListRequest;
  const std::int32_t id = req.Product->ProductID;
  record_.method = "DocService.GetDocList";
  record_.user = "-";
  dsRTGetDocListResponse& resp = *GetDocListResponse;
  resp.Product = req.Product;
  // An empty DataSource in the request comes back as "TARVO"; any other value is echoed.
  resp.Product->DataSource = req.Product->DataSource.empty() ? std::string("TARVO") : req.Product->DataSource;
  // The lists are created before the product lookup, so an unknown product still gets a valid
  // answer with empty lists.
  resp.Pictures.create();
  resp.DataSheets.create();
  resp.SafetySheets.create();
  resp.Certificates.create();

  const ServiceProduct* product = state_.product(id);
  // An unknown product is not an error: the call returns true and only the log record names the
  // product.
  if (!product) {
    record_.result = "true (product " + std::to_string(id) + " unknown)";
    return true;
  }
  // FileName is the path's last segment without its query, so "/pictures/5-1.png?size=240" gives
  // "5-1.png", while FileURL keeps the query.
  auto add = [&](dsRTDocList& list, dsDocType type, std::string name, const std::string& path) {
    dsRTDocItem& item = list.add();
    item.DocType = type;
    item.DocName = std::move(name);
    const std::string file = path.substr(path.rfind('/') + 1);
    item.FileName = file.substr(0, file.find('?'));
    item.FileURL = fileBaseUrl_ + path;
  };
  for (std::int32_t i = 1; i <= PicturesPerProduct; ++i)
    add(resp.Pictures, dsDocType_dtPicture, "Obrázek " + std::to_string(i),
        picturePath(id, i, pictureSize(req.ClientWidth, req.ClientHeight)));
  add(resp.DataSheets, dsDocType_dtDataSheet, "Technický list", dataSheetPath(id));
  add(resp.SafetySheets, dsDocType_dtSafetySheet, "Bezpečnostní list", safetySheetPath(id));
  record_.result = "true";
  return true;
}

} // namespace tonvel
