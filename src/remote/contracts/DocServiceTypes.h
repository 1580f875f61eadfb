#pragma once
// Wire types of the document service (library "DocServer"): the pictures and
// product sheets of one product. None of them has the ordering service's
// common base.

#include "remote/codec/RemoteTypes.h"

namespace tonvel {

TONVEL_REMOTE_ENUM(dsDocType, dsDocType_dtPicture, dsDocType_dtDataSheet, dsDocType_dtSafetySheet,
                   dsDocType_dtCertificate);

// The product asked about; the server echoes it.
struct dsRTProduct : RemoteStruct {
  std::int32_t ProductID = 0;
  std::string ProductEAN;
  std::string ProductName;
  std::string ProductCode1;
  std::string ProductCode2;
  // The product database the request comes from.
  std::string DataSource;
  TONVEL_REMOTE_STRUCT(dsRTProduct, ::tonvel::RemoteStruct, TONVEL_FIELD(ProductID), TONVEL_FIELD(ProductEAN),
                       TONVEL_FIELD(ProductName), TONVEL_FIELD(ProductCode1), TONVEL_FIELD(ProductCode2),
                       TONVEL_FIELD(DataSource))
};

struct dsRTGetDocListRequest : RemoteStruct {
  Struct<dsRTProduct> Product;
  Guid SessionID;
  // Size in pixels of the picture area that will show the pictures.
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  bool ForceResize = false;
  bool DoNotCache = false;
  bool DoNotTrim = false;
  TONVEL_REMOTE_STRUCT(dsRTGetDocListRequest, ::tonvel::RemoteStruct, TONVEL_FIELD(Product),
                       TONVEL_FIELD(SessionID), TONVEL_FIELD(ClientWidth), TONVEL_FIELD(ClientHeight),
                       TONVEL_FIELD(ForceResize), TONVEL_FIELD(DoNotCache), TONVEL_FIELD(DoNotTrim))
};

struct dsRTDocItem : RemoteStruct {
  dsDocType DocType = dsDocType_dtPicture;
  std::string DocName;
  // The format follows from the extension.
  std::string FileName;
  // Where the file is fetched or opened from.
  std::string FileURL;
  TONVEL_REMOTE_STRUCT(dsRTDocItem, ::tonvel::RemoteStruct, TONVEL_FIELD(DocType), TONVEL_FIELD(DocName),
                       TONVEL_FIELD(FileName), TONVEL_FIELD(FileURL))
};
using dsRTDocList = Array<dsRTDocItem>;

struct dsRTGetDocListResponse : RemoteStruct {
  Struct<dsRTProduct> Product;
  dsRTDocList Pictures;
  dsRTDocList DataSheets;
  dsRTDocList SafetySheets;
  dsRTDocList Certificates;
  TONVEL_REMOTE_STRUCT(dsRTGetDocListResponse, ::tonvel::RemoteStruct, TONVEL_FIELD(Product),
                       TONVEL_FIELD(Pictures), TONVEL_FIELD(DataSheets), TONVEL_FIELD(SafetySheets),
                       TONVEL_FIELD(Certificates))
};

} // namespace tonvel
