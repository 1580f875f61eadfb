#pragma once
// Wire types of the ordering service's login: the login part every request
// carries, the login answer (base of the other answers) and the answer of
// the program-update download.

#include "remote/contracts/B2BSession.h"

namespace tonvel {

// The login part of every request; the other requests derive from it.
struct tvRTLoginRequest : tvRTParamObject {
  std::int32_t CDo = 0;
  std::int64_t UserID = 0;
  // Warehouse of an order; 0 in every other request.
  std::int32_t StockID = 0;
  std::int64_t AccessID = 0;
  std::string Username;
  std::string Password;
  // Filled for a login that opens a new session only, absent otherwise.
  Struct<tvRTClientInfo> ClientInfo;
  std::int32_t ClientVersion = 0;
  bool CreateNewSession = false;
  TONVEL_REMOTE_STRUCT(tvRTLoginRequest, tvRTParamObject, TONVEL_FIELD(CDo), TONVEL_FIELD(UserID),
                       TONVEL_FIELD(StockID), TONVEL_FIELD(AccessID), TONVEL_FIELD(Username),
                       TONVEL_FIELD(Password), TONVEL_FIELD(ClientInfo), TONVEL_FIELD(ClientVersion),
                       TONVEL_FIELD(CreateNewSession))
};

// The answer of Login and the base of the other answers.
struct tvRTLoginResponse : tvRTParamObject {
  Struct<tvRTServerInfo> ServerInfo;
  Struct<tvRTSessionData> SessionData;
  tvLoginStatus LoginStatus = tvLoginStatus_LoggedOn;
  std::string LoginStatusText;
  TONVEL_REMOTE_STRUCT(tvRTLoginResponse, tvRTParamObject, TONVEL_FIELD(ServerInfo), TONVEL_FIELD(SessionData),
                       TONVEL_FIELD(LoginStatus), TONVEL_FIELD(LoginStatusText))
};

// The new program version (not derived from the login answer).
struct tvRTGetUpdateResponse : tvRTParamObject {
  std::string UpdateFileName;
  std::string UpdatePassword;
  std::string UpdateMessage;
  std::string UpdateParams;
  Bytes UpdateStream;
  TONVEL_REMOTE_STRUCT(tvRTGetUpdateResponse, tvRTParamObject, TONVEL_FIELD(UpdateFileName),
                       TONVEL_FIELD(UpdatePassword), TONVEL_FIELD(UpdateMessage), TONVEL_FIELD(UpdateParams),
                       TONVEL_FIELD(UpdateStream))
};

} // namespace tonvel
