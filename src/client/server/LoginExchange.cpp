// The login exchange of the data module: the Login request and the server
// part of its answer (settings, test mode, notices).

#include "client/core/TMainDM.h"

#include "common/MessageDialog.h"
#include "common/TextCase.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tonvel {

namespace {

constexpr const char* LoginOperation = "Přihlášení k serveru";

std::string variantText(const RemoteVariant& v) {
  if (v.isNullOrEmpty()) return {};
  if (v.isText()) return v.text();
  if (v.isInteger()) return std::to_string(v.asInt64());
  throw std::runtime_error("server parameter is not text");
}

int32_t variantInteger(const RemoteVariant& v) {
  if (v.isInteger()) return static_cast<int32_t>(v.asInt64());
  if (v.code() == RemoteVariant::Double || v.code() == RemoteVariant::Single)
    return static_cast<int32_t>(std::nearbyint(v.asDouble()));
  if (v.isText()) {
    const std::string& t = v.text();
    int32_t n = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return n;
  }
  throw std::runtime_error("server parameter is not an integer");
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
    ShowErrorDialog("Během požadavku došlo k chybě!", "Server buď vrátil chybu nebo vaše připojení selhalo.",
                    e.what(), LoginOperation);
  }
  Ticker = 0;
  return success;
}

void TMainDM::ProcessLoginResponse(const tvRTLoginResponse& response) {
  const tvRTServerInfo& info = *response.ServerInfo;
  GlobalConfig->fDocServiceURL.clear();
  for (const tvRTParamItem& item : info.ParamList) {
    if (item.ParamID == 30) GlobalConfig->fDocServiceURL = variantText(item.ParamValue);
    else if (item.ParamID == 40) GlobalConfig->fClientDataLife = variantInteger(item.ParamValue);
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
