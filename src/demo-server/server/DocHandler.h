#pragma once
// The document service "DocService" of the demo server: for a known product
// two pictures, a technical sheet and a safety sheet, at GET addresses of
// this server (see DemoServer); for an unknown product a valid answer that
// lists nothing.
//
// Throws nothing but std::bad_alloc.

#include "demo-server/server/B2BHandler.h"
#include "demo-server/server/DemoServiceState.h"
#include "remote/contracts/IDocService.h"

namespace tonvel {

class DocHandler final : public IDocService {
public:
  static constexpr std::int32_t PicturesPerProduct = 2;
  // Pictures are square, sized to the smaller side of the client's picture
  // area within these bounds (DefaultPictureSize when it gives none).
  static constexpr std::int32_t MinPictureSize = 32;
  static constexpr std::int32_t MaxPictureSize = 800;
  static constexpr std::int32_t DefaultPictureSize = 240;

  DocHandler(const DemoServiceState& state, std::string fileBaseUrl, RequestRecord& record)
      : state_(state), fileBaseUrl_(std::move(fileBaseUrl)), record_(record) {}

  bool GetDocList(const Struct<dsRTGetDocListRequest>& GetDocListRequest,
                  Struct<dsRTGetDocListResponse>& GetDocListResponse) override;

  // Paths of the files, below the server's address.
  static std::string picturePath(std::int32_t productId, std::int32_t index, std::int32_t size);
  static std::int32_t pictureSize(std::int32_t clientWidth, std::int32_t clientHeight);
  static std::string dataSheetPath(std::int32_t productId);
  static std::string safetySheetPath(std::int32_t productId);

private:
  const DemoServiceState& state_;
  std::string fileBaseUrl_;
  RequestRecord& record_;
};

} // namespace tonvel
