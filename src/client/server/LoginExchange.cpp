// The login exchange of the data module: the Login request and the server
// part of its answer (settings, test mode, notices).

#include "client/core/TMainDM.h"

#include "client/server/RequestFailure.h"
#include "common/DailyLog.h"
#include "common/MessageDialog.h"
#include "common/TextCase.h"
#include "common/TextTrim.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace tonvel {

namespace {

constexpr const char* LoginOperation = "Přihlášení k serveru";

// The server's settings arrive as variants of whatever type its side chose;
// a value that cannot be read as the setting's type is left out (and
// logged), never a reason to fail a login the server has accepted.
std::optional<std::string> variantText(const RemoteVariant& v) {
  if (v.isNullOrEmpty()) return std::string();
  if (v.isText()) return v.text();
  if (v.isInteger()) return std::to_string(v.asInt64());
  return std::nullopt;
}

std::optional<int32_t> variantInteger(const RemoteVariant& v) {
  auto fits = [](long double n) {
    return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
  };
  if (v.isInteger()) {
    const int64_t n = v.asInt64();
    if (fits(static_cast<long double>(n))) return static_cast<int32_t>(n);
    return std::nullopt;
  }
  if (v.code() == RemoteVariant::Double || v.code() == RemoteVariant::Single) {
    const double d = std::nearbyint(v.asDouble());
    if (std::isfinite(d) && fits(d)) return static_cast<int32_t>(d);
    return std::nullopt;
  }
  if (v.isText()) {
    const std::string t = Trim(v.text());
    int32_t n = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) return n;
  }
  return std::nullopt;
}

void logUnusableParameter(int32_t id, const RemoteVariant& v) {
  WriteLog(true, "Parametr " + std::to_string(id) + " z odpovědi na přihlášení nelze použít, byl vynechán.",
           "Typ hodnoty: " + std::to_string(static_cast<uint32_t>(v.code())));
}

// 1 information, 2 warning, 3 error; other levels show nothing.
void showByLevel(int32_t level, std::string_view instruction, std::string_view content, std::string_view detail) {
  switch (level) {
  case 1: ShowInfoDialog(instruction, content, detail); break;
  case 2: ShowWarningDialog(instruction, content, detail); break;
  case 3: ShowErrorDialog(instruction, content, detail); break;
  default: break;
  }
}

} // namespace

bool TMainDM::ProcessLogin() {
  UpdatePending = false;
  if (LoginParams.OfflineLogin) {
    InitSession();
    RefreshForm();
    return false;
  }

  bool success = false;
  try {
    Struct<tvRTLoginRequest> request;
    Struct<tvRTLoginResponse> response;
    FillLoginRequest(*request, LoginParams, true, &SystemInfo);
    if (InvokeRequest(rtLogin, request, response, false)) {
      ProfileActive = true;
      LoggedIn = true;
      UpdateSession(response->SessionData.get());
      ProcessLoginResponse(*response);
      RefreshForm();
      CheckData();
      success = true;
    }
  } catch (const std::exception& e) {
    ShowErrorDialog(RequestErrorInstruction, RequestFailureText(e), e.what(), LoginOperation);
  }
  Ticker = 0;
  return success;
}

void TMainDM::ProcessLoginResponse(const tvRTLoginResponse& response) {
  const tvRTServerInfo& info = *response.ServerInfo;
  GlobalConfig->fDocServiceURL.clear();
  for (const tvRTParamItem& item : info.ParamList) {
    if (item.ParamID == 30) {
      if (auto text = variantText(item.ParamValue)) GlobalConfig->fDocServiceURL = *text;
      else logUnusableParameter(item.ParamID, item.ParamValue);
    } else if (item.ParamID == 40) {
      if (auto minutes = variantInteger(item.ParamValue)) GlobalConfig->fClientDataLife = *minutes;
      else logUnusableParameter(item.ParamID, item.ParamValue);
    }
  }
  const std::string& docUrl = GlobalConfig->fDocServiceURL;
  if (docUrl.size() >= 4 && SameText(std::string_view(docUrl).substr(0, 4), "http")) SetDocServerURL(docUrl);

  ServerTestMode = info.K2TestMode;

  if (!info.SystemMessage.empty() && !Session.PromoDisabled)
    showByLevel(info.SystemMessageLevel, "Systémová zpráva", info.SystemMessage, info.SystemMessageDetail);

  const tvRTInvoiceBalance& balance = *std::as_const(SessionData)->InvoiceBalance;
  OverdueTotal = balance.OverdueTotal;
  if (OverdueTotal > Currency() && !balance.SuppressMessage)
    showByLevel(balance.OverdueLevel, balance.OverdueHeader, balance.OverdueMessage,
                "Své vystavené faktury si můžete prohlížet skrze záložku \"Online - Doklady\" nebo \"Online - "
                "Saldo\".");
}

} // namespace tonvel
