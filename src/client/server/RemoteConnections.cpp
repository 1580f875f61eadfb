// The two server connections of the data module and what travels with every
// request on them.
#include "client/core/TMainDM.h"

#include "client/server/ServerAddress.h"
#include "common/DailyLog.h"
#include "common/ProgramTexts.h"
#include "common/TextTrim.h"
#include "common/TonvelError.h"

#include <atomic>
#include <string_view>

namespace tonvel {

namespace {

// A missing configuration counts as not allowing plain http, so http addresses are refused until a
// configuration with the flag is loaded.
bool plainHttpAllowed(const TpGlobalConfig* config) { return config && config->fAllowPlainHttp; }

// Each weakened protection is logged once per run, when it is first in force.
void warnOnce(std::atomic<bool>& logged, std::string_view message) {
  // exchange sets the flag and returns its old value in one step, so only the first caller, even
  // across threads, writes the line.
  if (!logged.exchange(true)) WriteLog(true, message);
}

// These flags are at file scope and never reset, so ApplyChannelSettings can run again without
// repeating a warning.
std::atomic<bool> PlainHttpWarned{false};
std::atomic<bool> UntrustedCaWarned{false};

} // namespace

// Creates the ordering-service channel, the transport and proxy built on it, and the document
// channel. The transport's post reads FRemoteService, so the proxy can be used only after this
// runs.
void TMainDM::CreateRemoteServices() {
  FRemoteService = std::make_unique<TRemoteService>(DefaultServerURL, "B2BService");
  // Each connection the ordering service opens gets the identity headers; the document service
  // gets neither this hook nor the progress hook.
  FRemoteService->setOnOpenConnection([this](HttpHeaders& headers) { OnServiceOpenConnection(headers); });
  FRemoteService->setOnProgress([this](ProgressType type, ProgressDirection direction, int64_t transferred,
                                       int64_t total) { OnServiceProgress(type, direction, transferred, total); });
  FB2BTransport = std::make_unique<FunctionTransport>(
      FunctionTransport::Post([this](const Bytes& message) {
        // The identity headers carry the password: never in clear unless allowed.
        const std::string url = FRemoteService->targetUrl();
        // Checked at every post, not once here, because SetServerURL can change the target after
        // creation.
        if (IsPlainHttpAddress(url) && !plainHttpAllowed(GlobalConfig.get()))
          throw TonvelError("Nešifrované spojení se serverem (http) není v nastavení povoleno: " + url);
        // Invoke reads this stage: 1 means the post is in flight, 2 means answer bytes came back,
        // and either decides whether a failed request may have reached the server.
        FRequestStage = 1;
        Bytes answer = FRemoteService->post(message);
        FRequestStage = 2;
        return answer;
      }));
  FB2BProxy = std::make_unique<TB2BService_Proxy>(*FB2BTransport);
  FDocumentService = std::make_unique<TRemoteService>(FDocServerURL, "DocService");
}

// Gives placeholder text before CreateRemoteServices has run.
std::string TMainDM::ServerURL() const { return FRemoteService ? FRemoteService->targetUrl() : "<not assigned>"; }

// An empty address falls back to DefaultServerURL; plain http is not checked here but at each
// post.
void TMainDM::SetServerURL(const std::string& url) { FRemoteService->setTargetUrl(url.empty() ? DefaultServerURL : url); }

void TMainDM::SetDocServerURL(const std::string& url) {
  // An announced document service follows the same rule as the ordering service.
  if (IsPlainHttpAddress(url) && !plainHttpAllowed(GlobalConfig.get())) {
    // A refused address is only logged, so both FDocServerURL and the channel keep their previous
    // address.
    WriteLog(true, "Adresa dokumentového serveru s nešifrovaným spojením (http) nebyla použita.", url);
    return;
  }
  // Stored even before the channel exists, so a later CreateRemoteServices starts the document
  // service at this address.
  FDocServerURL = url;
  // The document connection follows the address the server announces.
  if (FDocumentService) FDocumentService->setTargetUrl(url);
}

// Needs both services and GlobalConfig to exist, because it dereferences all three. A non-empty
// fRunCaFile takes precedence over fCaFile for the extra CA file.
void TMainDM::ApplyChannelSettings() {
  for (TRemoteService* service : {FRemoteService.get(), FDocumentService.get()}) {
    ChannelSettings settings = service->settings();
    settings.tls.extraCaFile = GlobalConfig->fRunCaFile.empty() ? GlobalConfig->fCaFile : GlobalConfig->fRunCaFile;
    settings.tls.acceptUntrustedAuthority = GlobalConfig->fAcceptUntrustedCa;
    service->setSettings(settings);
  }
  if (GlobalConfig->fAllowPlainHttp)
    warnOnce(PlainHttpWarned, "Upozornění: nastavení povoluje nešifrované spojení se serverem (http), heslo "
                              "tak může putovat sítí čitelně.");
  if (GlobalConfig->fAcceptUntrustedCa)
    warnOnce(UntrustedCaWarned, "Upozornění: nastavení povoluje certifikáty serveru od nedůvěryhodných autorit, "
                                "totožnost serveru se tak neověřuje.");
}

// Runs on each connection open. It dereferences FB2BProxy. UpdateMode is "1" while an update is
// pending and an empty value otherwise.
void TMainDM::OnServiceOpenConnection(HttpHeaders& headers) const {
  headers.push_back({"UserID", std::to_string(LoginParams.UserID)});
  headers.push_back({"Username", Trim(LoginParams.Username)});
  headers.push_back({"Password", Trim(LoginParams.Password)});
  headers.push_back({"ClientID", FB2BProxy->clientId().toString()});
  headers.push_back({"ClientVersion", std::to_string(ClientVersion)});
  headers.push_back({"UpdateMode", UpdatePending ? "1" : ""});
}

void TMainDM::OnServiceProgress(ProgressType, ProgressDirection direction, int64_t transferred, int64_t total) {
  // Only received bytes are reported, and only when the full progress display is shown, not the
  // cursor alone.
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

// The flag is set before the callback so the callback already sees the termination request.
void TMainDM::RequestTerminate() {
  TerminateRequested = true;
  if (OnTerminate) OnTerminate();
}

} // namespace tonvel
