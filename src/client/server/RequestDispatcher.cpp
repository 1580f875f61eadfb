// The one road of every ordering-service request.
#include "client/core/TMainDM.h"

#include "client/server/RequestFailure.h"
#include "common/MessageDialog.h"
#include "common/TonvelError.h"
#include "remote/channel/TransportError.h"
#include "remote/codec/RemoteException.h"
#include "remote/contracts/ContractHelpers.h"

#include <exception>

namespace tonvel {

namespace {

enum class LoginProblem { None, Expired, Refused, Invalid };


// The proxy method belongs to one request type; any other is a caller's error.
void expectType(TRequestType given, TRequestType expected) {
  if (given != expected) throw TonvelError("[InvokeRequest] Unknown RequestType!");
}

} // namespace

bool TMainDM::Invoke(TRequestType type, const std::function<Struct<tvRTServiceResult>()>& call, bool silent) {
  bool answer = false;
  bool updateRequested = false;
  LoginProblem problem = LoginProblem::None;
  std::string keptText;
  try {
    Operation = GetRequestMsg(type);
  } catch (const std::exception&) {
    Operation.clear();
  }

  // A failed SaveOrder whose request may have reached the server is not
  // reported here: the caller tells the customer the order may have been
  // sent, with this text as the detail.
  FRequestStage = 0;
  LastRequestDelivery = rdAnswered;
  FLastRequestError.clear();
  auto reportFailure = [&](const std::exception& e) {
    if (type == rtSaveOrder && LastRequestDelivery == rdOutcomeUnknown) FLastRequestError = e.what();
    else ShowErrorDialog(RequestErrorInstruction, RequestFailureText(e), e.what(), Operation);
  };

  ShowProgress(silent);
  try {
    Struct<tvRTServiceResult> result;
    std::exception_ptr failure;
    Runner->run([&] {
      try {
        result = call();
      } catch (...) {
        failure = std::current_exception();
      }
    });
    CloseProgress();
    if (failure) std::rethrow_exception(failure);
    if (IsResultSuccess(*result)) {
      answer = true;
      // Times the server reports (orders received) are compared on its clock.
      if (!result->ServerTime.isZero()) FServerClockOffset = result->ServerTime.days() - DateTime::now().days();
      if (result->ResultType == tvResultType_SuccessNotify)
        ShowInfoDialog("Hlášení", "Hlášení ze serveru", result->ResultText, Operation);
    } else {
      keptText = result->ResultText;
      switch (result->ResultType) {
      case tvResultType_InvalidLogin: problem = LoginProblem::Refused; break;
      case tvResultType_InvalidSession: problem = LoginProblem::Expired; break;
      case tvResultType_UpdateRequired: updateRequested = true; break;
      default: ShowErrorDialog(RequestErrorInstruction, RequestErrorContent, keptText, Operation); break;
      }
    }
  } catch (const RemoteException& e) {
    // The markers count only in the server's own exception messages, never
    // in a transport error (a proxy's error page may quote anything).
    if (e.hasMarker(UpdateRequiredMarker)) updateRequested = true;
    else if (e.hasMarker(LoginInvalidMarker)) problem = LoginProblem::Invalid;
    else ShowErrorDialog(RequestErrorInstruction, RequestFailureText(e), e.what(), Operation);
  } catch (const TransportError& e) {
    const bool mayHaveArrived = FRequestStage == 2 || (FRequestStage == 1 && e.requestMayHaveArrived());
    LastRequestDelivery = mayHaveArrived ? rdOutcomeUnknown : rdNotDelivered;
    reportFailure(e);
  } catch (const std::exception& e) {
    // Past the post the request went out: an answer that cannot be read
    // leaves the outcome unknown.
    LastRequestDelivery = FRequestStage == 0 ? rdNotDelivered : rdOutcomeUnknown;
    reportFailure(e);
  }

  if (updateRequested) {
    // An update demanded in answer to the update request itself is a failed
    // download, not a reason to ask again.
    if (type != rtGetUpdate) DownloadUpdate(type);
    return false;
  }
  if (problem != LoginProblem::None) {
    const char* instruction = "Přihlášení k serveru se nezdařilo!";
    const char* detail = "Bez přihlášení nebude program fungovat správně.";
    switch (problem) {
    case LoginProblem::Expired:
      ShowErrorDialog(instruction, "Vypršelo vaše přihlášení a proto je nutné se znovu přihlásit.", detail, Operation);
      break;
    case LoginProblem::Refused: ShowWarningDialog(instruction, keptText, detail, Operation); break;
    case LoginProblem::Invalid:
      ShowErrorDialog(instruction, "Vaše přihlašovací údaje nejsou platné a proto je nutné se znovu přihlásit.",
                      detail, Operation);
      break;
    case LoginProblem::None: break;
    }
    ResetUserLogin();
  }
  return answer;
}

bool TMainDM::InvokeRequest(TRequestType type, const Struct<tvRTLoginRequest>& request,
                            Struct<tvRTLoginResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtLogin); return FB2BProxy->Login(request, response); }, silent);
}

bool TMainDM::InvokeRequest(TRequestType type, const Struct<tvRTGetDataRequest>& request,
                            Struct<tvRTGetDataResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtGetData); return FB2BProxy->GetData(request, response); }, silent);
}

bool TMainDM::InvokeRequest(TRequestType type, const Struct<tvRTFetchNextRequest>& request,
                            Struct<tvRTFetchNextResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtFetchNext); return FB2BProxy->FetchNext(request, response); }, silent);
}

bool TMainDM::InvokeRequest(TRequestType type, const Struct<tvRTGetDocListRequest>& request,
                            Struct<tvRTGetDocListResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtGetDocList); return FB2BProxy->GetDocList(request, response); },
                silent);
}

bool TMainDM::InvokeRequest(TRequestType type, const Struct<tvRTGetDocumentRequest>& request,
                            Struct<tvRTGetDocumentResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtGetDocument); return FB2BProxy->GetDocument(request, response); },
                silent);
}

bool TMainDM::InvokeRequest(TRequestType type, const Struct<tvRTUpdateOrderRequest>& request,
                            Struct<tvRTUpdateOrderResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtUpdateOrder); return FB2BProxy->UpdateOrder(request, response); },
                silent);
}

bool TMainDM::InvokeRequest(TRequestType type, const Struct<tvRTSaveOrderRequest>& request,
                            Struct<tvRTSaveOrderResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtSaveOrder); return FB2BProxy->SaveOrder(request, response); }, silent);
}

bool TMainDM::InvokeRequest(TRequestType type, Struct<tvRTGetUpdateResponse>& response, bool silent) {
  return Invoke(type, [&] { expectType(type, rtGetUpdate); return FB2BProxy->GetUpdate(response); }, silent);
}

} // namespace tonvel
