#pragma once
// Wire types of the ordering service's documents: the list of the
// customer's documents and the printed copy of one of them.

#include "remote/contracts/B2BLogin.h"

namespace tonvel {

struct tvRTGetDocListRequest : tvRTLoginRequest {
  std::int32_t DocType = 0;
  DateTime DocDateFrom;
  DateTime DocDateTo;
  TONVEL_REMOTE_STRUCT(tvRTGetDocListRequest, tvRTLoginRequest, TONVEL_FIELD(DocType), TONVEL_FIELD(DocDateFrom),
                       TONVEL_FIELD(DocDateTo))
};

struct tvRTGetDocListResponse : tvRTLoginResponse {
  Struct<tvRTDataSet> DocListDataSet;
  TONVEL_REMOTE_STRUCT(tvRTGetDocListResponse, tvRTLoginResponse, TONVEL_FIELD(DocListDataSet))
};

struct tvRTGetDocumentRequest : tvRTLoginRequest {
  // 0 for documents not tied to one record.
  std::int64_t DocRID = 0;
  std::int32_t DocType = 0;
  std::string DocSerie;
  std::int32_t DocNumber = 0;
  tvRTParamList DocParams;
  // Form variant of the printed copy.
  std::int32_t DocVariant = 0;
  TONVEL_REMOTE_STRUCT(tvRTGetDocumentRequest, tvRTLoginRequest, TONVEL_FIELD(DocRID), TONVEL_FIELD(DocType),
                       TONVEL_FIELD(DocSerie), TONVEL_FIELD(DocNumber), TONVEL_FIELD(DocParams),
                       TONVEL_FIELD(DocVariant))
};

struct tvRTGetDocumentResponse : tvRTLoginResponse {
  std::string ResponseText;
  std::string DocumentName;      // WideString
  std::string DocumentFileName;  // WideString
  Bytes DocumentDataStream;
  TONVEL_REMOTE_STRUCT(tvRTGetDocumentResponse, tvRTLoginResponse, TONVEL_FIELD(ResponseText),
                       TONVEL_FIELD_AS(DocumentName, WideString), TONVEL_FIELD_AS(DocumentFileName, WideString),
                       TONVEL_FIELD(DocumentDataStream))
};

} // namespace tonvel
