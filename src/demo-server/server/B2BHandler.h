#pragma once
// The ordering service "B2BService" of the demo server: one handler per
// request, answering from the shared DemoServiceState.
//
// Every request names its user by user name and password (the request's
// fields, or the identity headers when the request carries none); a wrong
// pair is refused with InvalidLogin. Every request but Login and FetchNext
// also names the session Login opened (AccessID with the same user,
// customer and user id); an unknown one is refused with InvalidSession.
// The scenario switches come first: a server exception, the invalid-login
// marker, UpdateRequired and InvalidSession replace any answer.
//
// SaveOrder checks the whole order before it stores anything: ordering
// blocked for the customer is refused with an Error result; an order
// without lines, an unknown warehouse, an unknown product or a quantity not
// above zero with an exception that names the line. UpdateOrder leaves
// lines of unknown products out of its answer. SaveOrder prices every line
// on the order's terms as the online recalculation would and stores the
// difference to the price sent, so an order the client priced alone can be
// told from one the server priced.
//
// Throws: RemoteException for the scenario's exceptions and for the orders
// refused above; OrderStoreError when an order cannot be stored (the
// dispatcher turns both into an exception message).

#include "demo-server/server/DemoServiceState.h"
#include "remote/contracts/IB2BService.h"

#include <string>
#include <vector>

namespace tonvel {

// The identity headers of one request.
struct RequestIdentity {
  std::string username;
  std::string password;
  bool updateMode = false;
};

// What the request log line says about one request.
struct RequestRecord {
  std::string method;
  std::string user;
  std::string result;
  // The call was carried out (Success or SuccessNotify).
  bool succeeded = false;
};

class B2BHandler final : public IB2BService {
public:
  B2BHandler(DemoServiceState& state, RequestIdentity identity, RequestRecord& record)
      : state_(state), identity_(std::move(identity)), record_(record) {}

  Struct<tvRTServiceResult> Login(const Struct<tvRTLoginRequest>& LoginRequest,
                                  Struct<tvRTLoginResponse>& LoginResponse) override;
  Struct<tvRTServiceResult> GetData(const Struct<tvRTGetDataRequest>& GetDataRequest,
                                    Struct<tvRTGetDataResponse>& GetDataResponse) override;
  Struct<tvRTServiceResult> FetchNext(const Struct<tvRTFetchNextRequest>& FetchNextRequest,
                                      Struct<tvRTFetchNextResponse>& FetchNextResponse) override;
  Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>& GetUpdateResponse) override;
  Struct<tvRTServiceResult> GetDocList(const Struct<tvRTGetDocListRequest>& GetDocListRequest,
                                       Struct<tvRTGetDocListResponse>& GetDocListResponse) override;
  Struct<tvRTServiceResult> GetDocument(const Struct<tvRTGetDocumentRequest>& GetDocumentRequest,
                                        Struct<tvRTGetDocumentResponse>& GetDocumentResponse) override;
  Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>& UpdateOrderRequest,
                                        Struct<tvRTUpdateOrderResponse>& UpdateOrderResponse) override;
  Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>& SaveOrderRequest,
                                      Struct<tvRTSaveOrderResponse>& SaveOrderResponse) override;

  // Texts of the refusals, as the client shows them.
  static constexpr const char* InvalidLoginText = "Neplatné přihlašovací jméno nebo heslo.";
  static constexpr const char* InvalidSessionText = "Vaše přihlášení vypršelo, přihlaste se prosím znovu.";
  static constexpr const char* UpdateRequiredText = "Je k dispozici nová verze programu.";
  static constexpr const char* LoginInvalidExceptionText = "Přihlašovací údaje nejsou platné.";

private:
  struct Caller;
  // Fills the server's price and the difference of every line of `req`.
  void compareWithOwnPricing(const ServiceCustomer& customer, const tvRTSaveOrderRequest& req,
                             std::vector<StoredOrderLine>& lines) const;
  // Refuses the request with an exception message of this text (logged).
  [[noreturn]] void refuse(const std::string& text);
  // The scenario's answer to any request, or nothing.
  Struct<tvRTServiceResult> scenarioAnswer(const ScenarioSwitches& scenario);
  // The user of the request; a refusal in `refusal` when there is none.
  const ServiceAccount* authenticate(const tvRTLoginRequest& request, Struct<tvRTServiceResult>& refusal);
  // The user, the session and the customer of a request after Login.
  bool checkSession(const tvRTLoginRequest& request, Caller& caller, Struct<tvRTServiceResult>& refusal);
  // The start of every request after Login: logged, then the scenario's
  // answer or the refusal when there is one (empty when the request goes on),
  // with the scenario in force and the caller filled.
  Struct<tvRTServiceResult> enterSession(const char* method, const tvRTLoginRequest& request,
                                         ScenarioSwitches& scenario, Caller& caller);
  Struct<tvRTServiceResult> success(const ScenarioSwitches& scenario);
  Struct<tvRTServiceResult> answer(tvResultType type, const std::string& text);
  void begin(const char* method, const tvRTLoginRequest* request);

  DemoServiceState& state_;
  RequestIdentity identity_;
  RequestRecord& record_;
};

} // namespace tonvel
