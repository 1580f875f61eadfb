// The two server connections of the data module and what travels with every
// request on them.
#include "client/core/TMainDM.h"

#include "common/ProgramTexts.h"
#include "common/TextTrim.h"

namespace tonvel {

void TMainDM::CreateRemoteServices() {
  FRemoteService = std::make_unique<TRemoteService>(DefaultServerURL, "B2BService");
  FRemoteService->setOnOpenConnection([this](HttpHeaders& headers) { OnServiceOpenConnection(headers); });
  FRemoteService->setOnProgress([this](ProgressType type, ProgressDirection direction, int64_t transferred,
                                       int64_t total) { OnServiceProgress(type, direction, transferred, total); });
  FB2BTransport = std::make_unique<FunctionTransport>(
      FunctionTransport::Post([this](const Bytes& message) { return FRemoteService->post(message); }));
  FB2BProxy = std::make_unique<TB2BService_Proxy>(*FB2BTransport);
  FDocumentService = std::make_unique<TRemoteService>(FDocServerURL, "DocService");
}

std::string TMainDM::ServerURL() const { return FRemoteService ? FRemoteService->targetUrl() : "<not assigned>"; }

void TMainDM::SetServerURL(const std::string& url) { FRemoteService->setTargetUrl(url.empty() ? DefaultServerURL : url); }

void TMainDM::SetDocServerURL(const std::string& url) {
  FDocServerURL = url;
  // The document connection follows the address the server announces.
  if (FDocumentService) FDocumentService->setTargetUrl(url);
}

void TMainDM::ApplyChannelSettings() {
  for (TRemoteService* service : {FRemoteService.get(), FDocumentService.get()}) {
    ChannelSettings settings = service->settings();
    settings.tls.extraCaFile = GlobalConfig->fCaFile;
    settings.tls.acceptUntrustedAuthority = GlobalConfig->fAcceptUntrustedCa;
    service->setSettings(settings);
  }
}

void TMainDM::OnServiceOpenConnection(HttpHeaders& headers) const {
  headers.push_back({"UserID", std::to_string(LoginParams.UserID)});
  headers.push_back({"Username", Trim(LoginParams.Username)});
  headers.push_back({"Password", Trim(LoginParams.Password)});
  headers.push_back({"ClientID", FB2BProxy->clientId().toString()});
  headers.push_back({"ClientVersion", std::to_string(ClientVersion)});
  headers.push_back({"UpdateMode", UpdatePending ? "1" : ""});
}

void TMainDM::OnServiceProgress(ProgressType, ProgressDirection direction, int64_t transferred, int64_t total) {
  if (direction == ProgressDirection::Receiving && FProgressVisible) Progress->received(transferred, total);
}

void TMainDM::ShowProgress(bool cursorOnly) {
  FProgressVisible = !cursorOnly;
  Progress->show(cursorOnly);
}

void TMainDM::CloseProgress() {
  FProgressVisible = false;
  Progress->close();
}

void TMainDM::RequestTerminate() {
  TerminateRequested = true;
  if (OnTerminate) OnTerminate();
}

} // namespace tonvel
