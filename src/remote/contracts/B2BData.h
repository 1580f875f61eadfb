#pragma once
// Wire types of the ordering service's table transfers: the product database
// download (GetData) and the paged server-side lists (FetchNext).

#include "remote/contracts/B2BLogin.h"

namespace tonvel {

struct tvRTDataFileItem : tvRTParamObject {
  tvDataFileID DataFileID = tvDataFileID_AltUnit;
  // The table's file exactly as the client stores it.
  Bytes DataStream;
  TONVEL_REMOTE_STRUCT(tvRTDataFileItem, tvRTParamObject, TONVEL_FIELD(DataFileID), TONVEL_FIELD(DataStream))
};
using tvRTDataFileList = Array<tvRTDataFileItem>;

struct tvRTGetDataRequest : tvRTLoginRequest {
  // A selection of tables; the client leaves it absent and takes them all.
  tvDataFileIDs DataFileIDs;
  TONVEL_REMOTE_STRUCT(tvRTGetDataRequest, tvRTLoginRequest, TONVEL_FIELD(DataFileIDs))
};

struct tvRTGetDataResponse : tvRTLoginResponse {
  tvRTDataFileList DataFiles;
  TONVEL_REMOTE_STRUCT(tvRTGetDataResponse, tvRTLoginResponse, TONVEL_FIELD(DataFiles))
};

// One page of a server-side list.
struct tvRTFetchNextRequest : tvRTLoginRequest {
  tvModuleID ModuleID = tvModuleID_ZAKAZNIK;
  // False for the first page, true for the page after the rows loaded.
  bool FetchNext = false;
  std::string FieldName;
  RemoteVariant FromValue;
  RemoteVariant PrimaryKey;
  std::string FulltextKey;
  TONVEL_REMOTE_STRUCT(tvRTFetchNextRequest, tvRTLoginRequest, TONVEL_FIELD(ModuleID), TONVEL_FIELD(FetchNext),
                       TONVEL_FIELD(FieldName), TONVEL_FIELD(FromValue), TONVEL_FIELD(PrimaryKey),
                       TONVEL_FIELD(FulltextKey))
};

struct tvRTFetchNextResponse : tvRTLoginResponse {
  Struct<tvRTDataSet> DataSet;
  TONVEL_REMOTE_STRUCT(tvRTFetchNextResponse, tvRTLoginResponse, TONVEL_FIELD(DataSet))
};

} // namespace tonvel
