/*
 * Serves the ordering service's remote calls in the demo server: login, data files, the staff
 * customer list, updates, document lists and prints, and order pricing and saving. Each call first
 * records its method and user through begin, then reads the scenario switches; through
 * scenarioAnswer these can end the call with an exception, an invalid login, an update demand or
 * an invalid session. Calls that need a session go through enterSession, which authenticates the
 * name and password and matches the access ID against an open session for the same user, customer
 * and staff ID. Login opens that session; FetchNext and GetUpdate only authenticate. Results come
 * from answer, which also writes the outcome to record_, while refuse throws a remote exception
 * instead.
 */
#include "demo-server/server/B2BHandler.h"

#include "common/TextCase.h"
#include "demo-server/server/DataSetStreams.h"
#include "demo-server/server/DocumentPrinter.h"
#include "remote/codec/RemoteException.h"
#include "remote/contracts/ServiceDispatcher.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <optional>

namespace tonvel {

namespace {

// Rows per FetchNext page; the next page starts where this one ends, so a list grows by at most 50
// customers per call.
constexpr std::size_t CustomerPageSize = 50;
// Upper bound on the lines of an UpdateOrder or SaveOrder request, checked before any product
// lookup or pricing.
constexpr std::size_t MaxOrderLines = 10000;
// IDs paired with the names DocServerURL and ClientDataLife in Login's ServerInfo parameter list.
constexpr std::int32_t ServerInfoDocServerUrl = 30;
constexpr std::int32_t ServerInfoClientDataLife = 40;
// 101 is accepted only by GetDocument, which prints a balance statement; 102 lists open invoices
// in GetDocList and is the row type of Login's invoice table.
constexpr std::int32_t DocTypeStatement = 101;
constexpr std::int32_t DocTypeOpenInvoices = 102;

// GetUpdate sends this name with the installer body below, a script that only prints one line and
// exits with 0; the scenario can leave the body out.
const char* const UpdateFileName = "tonvel-client-setup-1.9.3.sh";
const char* const UpdateInstaller =
    "#!/bin/sh\n# Demo installer of the Tonvel Client: it changes nothing.\necho \"Tonvel Client 1.9.3 (demo)\"\nexit 0\n";

// Passwords compared in constant time: both sides are hashed first, so
// neither their content nor their length shows in the time taken.
bool samePassword(const std::string& given, const std::string& stored) {
  // SHA256_DIGEST_LENGTH is 32, so both buffers are the same size and sizeof a covers either of
  // them in the comparison.
  unsigned char a[SHA256_DIGEST_LENGTH];
  unsigned char b[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(given.data()), given.size(), a);
  SHA256(reinterpret_cast<const unsigned char*>(stored.data()), stored.size(), b);
  return CRYPTO_memcmp(a, b, sizeof a) == 0;
}

// Appends the item in place and moves the name and value into it, so list order follows call
// order.
void addParam(tvRTParamList& list, std::int32_t id, std::string name, RemoteVariant value) {
  tvRTParamItem& item = list.add();
  item.ParamID = id;
  item.ParamName = std::move(name);
  item.ParamValue = std::move(value);
}

tvRTAddress toWire(const ServiceAddress& a) {
  tvRTAddress w;
  w.Street = a.street;
  w.City = a.city;
  w.ZIP = a.zip;
  w.State = a.state;
  return w;
}

// The next working day after today.
DateTime nextShippingDay() {
  // Starts from tomorrow, so today is never returned; if today's day count modulo 7 is 6 (Friday),
  // tomorrow is 0 (Saturday), then 1 (Sunday) is skipped, and 2 (Monday) is returned. Only
  // weekends are skipped.
  DateTime d = DateTime::fromDays(DateTime::today().days() + 1);
  // Day 0 (1899-12-30) was a Saturday.
  while (true) {
    // The cast drops any time-of-day fraction before the weekday is taken.
    const auto weekday = static_cast<long long>(d.days()) % 7;  // 0 Saturday, 1 Sunday
    if (weekday != 0 && weekday != 1) return d;
    d = DateTime::fromDays(d.days() + 1);
  }
}

// Flags are stored as int32 values, so the enum is converted before a linear search.
bool hasFlag(const ServiceCustomer& c, tvCustomerFlag flag) {
  return std::find(c.flags.begin(), c.flags.end(), static_cast<std::int32_t>(flag)) != c.flags.end();
}

// With exportForAll the customer gets the database export right besides its own flags.
void fillCustomer(tvRTCustomer& w, const ServiceCustomer& c, bool exportForAll) {
  w.CDo = c.cdo;
  w.CD1 = c.cd1;
  w.ICO = c.ico;
  w.DIC = c.dic;
  w.Abbr = c.abbr;
  w.Name = c.name;
  w.Flags.create();
  // Flags.create() first, so a customer without flags still sends a present, empty set.
  for (std::int32_t f : c.flags) w.Flags.add(static_cast<tvCustomerFlag>(f));
  // The export right is added only when the customer lacks it, so the flag never appears twice.
  if (exportForAll && !hasFlag(c, tvCustomerFlag_ExportDatabase)) w.Flags.add(tvCustomerFlag_ExportDatabase);
  tvRTPayment& pay = *w.Payment;
  pay.NoShippingFee = c.noShippingFee;
  pay.ShippingEnabled = c.shippingEnabled;
  // Computed from today's date on each call rather than taken from the customer record.
  pay.NextShippingDay = nextShippingDay();
  pay.PaymentMethod = c.paymentMethod;
  pay.DueDays = c.dueDays;
  w.Surcharge = c.surcharge;
  w.SaleBudget->Enabled = c.budgetEnabled;
  w.SaleBudget->Percent = c.budgetPercent;
  w.SaleBudget->MinValue = c.budgetMinValue;
  w.DefaultText = c.defaultText;
  w.PriceCalcType = c.priceCalcType;
  w.BillingAddress = toWire(c.billingAddress);
  w.ShippingAddress = toWire(c.shippingAddress);
}

// An open invoice is the customer's own invoice with something left to pay; fully paid invoices
// and other document types are left out.
bool isOpenInvoice(const ServiceDocument& d, std::int32_t cdo) {
  return d.cdo == cdo && d.docType == DocTypeInvoice && d.toPay > Currency();
}

std::int32_t daysLate(const ServiceDocument& d, DateTime today) {
  // Whole days between today and the due date's date part; a due day of 45000 and a today of 45010
  // give 10. A zero due date or a date not yet reached gives 0.
  const double late = today.days() - d.due.datePart().days();
  return late > 0 && !d.due.isZero() ? static_cast<std::int32_t>(late) : 0;
}

// Type carries the list asked for, not the document's own type, so an invoice listed among open
// invoices shows 102.
DocumentListRow listRow(const ServiceDocument& d, std::int32_t listType, DateTime today) {
  DocumentListRow r;
  r.rid = d.rid;
  r.type = listType;
  r.cdo = d.cdo;
  r.statusText = d.statusText;
  r.doklad = d.number;
  r.fap = d.variableSymbol;
  r.zpp = d.paymentMethod;
  r.netto = d.netto;
  r.brutto = d.brutto;
  r.doplatit = d.toPay;
  r.dvyst = d.issued;
  r.dspla = d.due;
  // Only invoices with an amount left to pay get a delay; orders and paid invoices always show 0
  // days and group 0.
  r.prodleni = d.docType == DocTypeInvoice && d.toPay > Currency() ? daysLate(d, today) : 0;
  // Buckets of days late: 1 to 14 give 1, 15 to 60 give 2, more give 3; 30 days late gives group
  // 2.
  r.skupina = r.prodleni <= 0 ? 0 : r.prodleni <= 14 ? 1 : r.prodleni <= 60 ? 2 : 3;
  return r;
}

std::vector<const ServiceDocument*> openInvoices(const DemoServiceData& data, std::int32_t cdo) {
  std::vector<const ServiceDocument*> out;
  for (const ServiceDocument& d : data.documents)
    if (isOpenInvoice(d, cdo)) out.push_back(&d);
  // Oldest issue first; the stable sort keeps data order among equal issue times.
  std::stable_sort(out.begin(), out.end(),
                   [](const ServiceDocument* a, const ServiceDocument* b) { return a->issued.days() < b->issued.days(); });
  return out;
}

// eof tells the client whether the rows end with this page; records is narrowed to the wire's
// int32 count.
Struct<tvRTDataSet> dataSet(std::vector<std::uint8_t> stream, std::size_t records, bool eof) {
  Struct<tvRTDataSet> s;
  s->DataSetStream = std::move(stream);
  s->Records = static_cast<std::int32_t>(records);
  s->Eof = eof;
  return s;
}

// A list position as text: the sort column's value the client sends.
std::optional<std::string> variantText(const RemoteVariant& v) {
  // An integer becomes decimal text so it compares against the sort column as text; null, empty
  // and any other variant kind give no position.
  if (v.isNullOrEmpty()) return std::nullopt;
  if (v.isText()) return v.text();
  if (v.isInteger()) return std::to_string(v.asInt64());
  return std::nullopt;
}

// Text is parsed with stoi, which reads a leading number and stops at the first non-digit, so
// "12abc" gives 12; text without a leading number, or out of int range, throws and yields nothing.
std::optional<std::int32_t> variantCustomer(const RemoteVariant& v) {
  if (v.isInteger()) return static_cast<std::int32_t>(v.asInt64());
  if (v.isText()) {
    try {
      return std::stoi(v.text());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The warehouse a request names; a request that names none (0) means the
// first, the client's own. Nothing for an unknown warehouse.
const ServiceWarehouse* findWarehouse(const DemoServiceData& data, std::int32_t stockId) {
  if (stockId == 0) return data.warehouses.empty() ? nullptr : &data.warehouses.front();
  // A linear search; if two warehouses shared an ID, the first would win.
  for (const ServiceWarehouse& w : data.warehouses)
    if (w.stockId == stockId) return &w;
  return nullptr;
}

std::string unknownWarehouseText(std::int32_t stockId) {
  // The refusal text UpdateOrder and SaveOrder throw through refuse when findWarehouse finds no
  // warehouse.
  return "Sklad " + std::to_string(stockId) + " neexistuje, objednávku nelze pro něj zpracovat.";
}

// What an order request says about the order as a whole. The lines sent
// need not be the whole cart (CurrentRecord: only the row the user is on),
// so the order value and the warehouse come from the request, as the client
// totals its cart. Only the whole cart shows its share of pieces in whole
// packages: a current-row request is priced without the surcharge for
// broken packages. The pre-order is the action the client names, whatever
// its mode says.
OrderTerms orderTerms(const ServiceWarehouse& warehouse, std::int64_t preOrderId, Currency orderValue,
                      bool currentLineOnly) {
  OrderTerms terms;
  // A negative pre-order ID such as -1 becomes 0.
  terms.preOrderId = std::max<std::int64_t>(preOrderId, 0);
  terms.orderValue = orderValue;
  terms.stockId = warehouse.stockId;
  terms.stockField = warehouse.fieldName;
  terms.currentLineOnly = currentLineOnly;
  return terms;
}

// A field-by-field copy, so SaveOrder keeps the price make-up each line arrived with.
StoredPriceInfo storedPriceInfo(const tvRTPriceInfo& p) {
  StoredPriceInfo s;
  s.basePrice = p.BasePrice;
  s.salePrice = p.SalePrice;
  s.finalPrice = p.FinalPrice;
  s.budgetPrice = p.BudgetPrice;
  s.priceGroupId = p.PriceGroupID;
  s.priceCalcType = p.PriceCalcType;
  s.finalPriceType = p.FinalPriceType;
  s.origFinalPrice = p.OrigFinalPrice;
  s.isBudgetPrice = p.IsBudgetPrice;
  s.packagingFee = p.PackagingFee;
  s.actionRid = p.ActionRID;
  s.actionType = p.ActionType;
  s.actionFlags = p.ActionFlags;
  s.commonFlags = p.CommonFlags;
  s.discountRid = p.DiscountRID;
  s.discountFlags = p.DiscountFlags;
  s.baseDiscountLevel = p.BaseDiscountLevel;
  s.addedDiscountLevel = p.AddedDiscountLevel;
  return s;
}

} // namespace

// Filled by checkSession: the authenticated account, a copy of the matched session and the
// customer the session acts for; both pointers are null until then.
struct B2BHandler::Caller {
  const ServiceAccount* account = nullptr;
  DemoSession session;
  const ServiceCustomer* customer = nullptr;
};

// The user is the request's name when it carries one, otherwise the identity headers' name, and
// "-" when both are empty, so the record always names someone.
void B2BHandler::begin(const char* method, const tvRTLoginRequest* request) {
  record_.method = method;
  record_.user = request && !request->Username.empty() ? request->Username : identity_.username;
  if (record_.user.empty()) record_.user = "-";
}

// Each answer sets the record's result and success; only Success and SuccessNotify count as
// success, and any other type with text gets the text appended in parentheses.
Struct<tvRTServiceResult> B2BHandler::answer(tvResultType type, const std::string& text) {
  Struct<tvRTServiceResult> r;
  r->ResultType = type;
  r->ResultText = text;
  r->ServerTime = DateTime::now();
  record_.result = remoteEnumType(type).valueName(static_cast<std::size_t>(type));
  record_.succeeded = type == tvResultType_Success || type == tvResultType_SuccessNotify;
  if (!text.empty() && type != tvResultType_Success && type != tvResultType_SuccessNotify)
    record_.result += " (" + text + ")";
  return r;
}

// SuccessNotify carries the scenario's text for the client to show; otherwise a plain Success with
// empty text is sent.
Struct<tvRTServiceResult> B2BHandler::success(const ScenarioSwitches& scenario) {
  if (!scenario.successNotify.empty()) return answer(tvResultType_SuccessNotify, scenario.successNotify);
  return answer(tvResultType_Success, {});
}

// Always throws, so code after a refuse call runs only when the refusal was not reached; the
// record is written before the throw so it names the exception.
void B2BHandler::refuse(const std::string& text) {
  record_.result = "exception (" + text + ")";
  throw RemoteException(ServiceDispatcher::DefaultExceptionClass, text);
}

// Checks in order: scenario exception, then invalid login (both thrown), then update required,
// then invalid session (both answered); an empty Struct means none applies, and callers test it
// with if.
Struct<tvRTServiceResult> B2BHandler::scenarioAnswer(const ScenarioSwitches& scenario) {
  if (!scenario.serverException.empty()) {
    record_.result = "exception (scenario)";
    throw RemoteException(ServiceDispatcher::DefaultExceptionClass, scenario.serverException);
  }
  if (scenario.invalidLogin) {
    record_.result = "exception (login invalid)";
    throw RemoteException(ServiceDispatcher::DefaultExceptionClass,
                          std::string(LoginInvalidExceptionText) + " " + std::string(LoginInvalidMarker));
  }
  if (scenario.updateRequired) return answer(tvResultType_UpdateRequired, UpdateRequiredText);
  if (scenario.invalidSession) return answer(tvResultType_InvalidSession, InvalidSessionText);
  return {};
}

const ServiceAccount* B2BHandler::authenticate(const tvRTLoginRequest& request, Struct<tvRTServiceResult>& refusal) {
  // Name and password come as a pair, from the request or else from the headers.
  const bool fromRequest = !request.Username.empty();
  const std::string& username = fromRequest ? request.Username : identity_.username;
  const std::string& password = fromRequest ? request.Password : identity_.password;
  const ServiceAccount* account = state_.data().findAccount(username);
  // An unknown account, an empty name and a wrong password all get the same InvalidLogin answer
  // through refusal, and null is returned.
  if (!account || username.empty() || !samePassword(password, account->password)) {
    refusal = answer(tvResultType_InvalidLogin, InvalidLoginText);
    return nullptr;
  }
  return account;
}

bool B2BHandler::checkSession(const tvRTLoginRequest& request, Caller& caller, Struct<tvRTServiceResult>& refusal) {
  caller.account = authenticate(request, refusal);
  if (!caller.account) return false;
  // The session must match the authenticated user, the request's CDo and UserID, and a customer
  // that still exists; caller.customer is assigned inside the condition, only after the earlier
  // parts pass.
  const std::optional<DemoSession> session = state_.sessions().find(request.AccessID);
  if (!session || session->username != caller.account->username || session->cdo != request.CDo ||
      session->userId != request.UserID || !(caller.customer = state_.customer(session->cdo))) {
    refusal = answer(tvResultType_InvalidSession, InvalidSessionText);
    return false;
  }
  caller.session = *session;
  return true;
}

// Returns a non-empty Struct when the call must end; an empty one means scenario and caller are
// filled. A failRequest switch equal to the method name makes refuse throw before any
// authentication.
Struct<tvRTServiceResult> B2BHandler::enterSession(const char* method, const tvRTLoginRequest& request,
                                                   ScenarioSwitches& scenario, Caller& caller) {
  begin(method, &request);
  scenario = state_.scenario();
  if (auto r = scenarioAnswer(scenario)) return r;
  if (scenario.failRequest == method) refuse(std::string(method) + " se na serveru nezdařil (zkušební porucha).");
  Struct<tvRTServiceResult> refusal;
  if (!checkSession(request, caller, refusal)) return refusal;
  return {};
}

Struct<tvRTServiceResult> B2BHandler::Login(const Struct<tvRTLoginRequest>& LoginRequest,
                                            Struct<tvRTLoginResponse>& LoginResponse) {
  const tvRTLoginRequest& req = *LoginRequest;
  begin("Login", &req);
  const ScenarioSwitches sc = state_.scenario();
  if (auto r = scenarioAnswer(sc)) return r;
  Struct<tvRTServiceResult> refusal;
  const ServiceAccount* account = authenticate(req, refusal);
  if (!account) return refusal;

  std::int32_t cdo = 0;
  std::int64_t userId = 0;
  // Staff must name an existing customer and send UserID 0 or their own; a customer account may
  // send only CDo 0 or its own and must send UserID 0, so its session carries UserID 0.
  if (account->isStaff()) {
    if (req.CDo <= 0 || !state_.customer(req.CDo))
      return answer(tvResultType_InvalidLogin, "Vyberte zákazníka, za kterého se přihlašujete.");
    if (req.UserID != 0 && req.UserID != account->userId)
      return answer(tvResultType_InvalidLogin, "Přihlášení nepatří tomuto uživateli.");
    cdo = req.CDo;
    userId = account->userId;
  } else {
    if ((req.CDo != 0 && req.CDo != account->cdo) || req.UserID != 0)
      return answer(tvResultType_InvalidLogin, "Přihlášení nepatří tomuto zákazníkovi.");
    cdo = account->cdo;
  }
  const ServiceCustomer* customer = state_.customer(cdo);
  // For a customer account this is the first check that its own CDo exists.
  if (!customer) return answer(tvResultType_Error, "Zákazník " + std::to_string(cdo) + " není v evidenci.");
  // The returned access ID goes into User.AccessID; later calls must send it with the same CDo and
  // UserID for checkSession to accept them.
  const std::int64_t accessId = state_.sessions().open(account->username, cdo, userId);
  const DemoServiceData& data = state_.data();
  const DateTime today = DateTime::today();

  tvRTLoginResponse& resp = *LoginResponse;
  tvRTSessionData& s = *resp.SessionData;
  tvRTUser& user = *s.User;
  user.UserID = userId;
  user.AccessID = accessId;
  user.LoginType = account->loginType;
  user.ContactName = account->contactName;
  user.PriceCalcMode = account->priceCalcMode;
  user.BudgetEnabled = account->budgetEnabled;
  fillCustomer(*s.Customer, *customer, sc.exportForAll);
  if (const ServiceCustomer* head = customer->cd1 > 0 ? state_.customer(customer->cd1) : nullptr)
    fillCustomer(*s.SuperiorCustomer, *head, sc.exportForAll);

  std::vector<ServiceDiscountRow> discounts;
  // Keeps general rows (cdo 0), the customer's own rows and its head office's rows; customer 120
  // with cd1 100 gets the rows of 0, 120 and 100.
  for (const ServiceDiscountRow& d : data.discounts)
    if (d.cdo == 0 || d.cdo == cdo || (customer->cd1 > 0 && d.cdo == customer->cd1)) discounts.push_back(d);
  const std::size_t discountCount = discounts.size();
  s.Rabat->RabatDataSet = dataSet(DiscountStream(discounts), discountCount, true);

  tvRTStockList& stock = s.Stock->StockList;
  stock.create();
  for (const ServiceWarehouse& w : data.warehouses) {
    tvRTStockItem& item = stock.add();
    item.StockID = w.stockId;
    item.StockName = w.name;
    item.FieldName = w.fieldName;
  }

  tvRTInvoiceBalance& balance = *s.InvoiceBalance;
  std::vector<DocumentListRow> invoiceRows;
  Currency overdue;
  // Invoice rows follow issue order, and only rows already late add their amount to the overdue
  // total.
  for (const ServiceDocument* d : openInvoices(data, cdo)) {
    invoiceRows.push_back(listRow(*d, DocTypeOpenInvoices, today));
    if (daysLate(*d, today) > 0) overdue += d->toPay;
  }
  const std::size_t invoiceCount = invoiceRows.size();
  balance.InvoiceDataSet = dataSet(DocumentListStream(invoiceRows), invoiceCount, true);
  balance.OverdueTotal = overdue;
  // The real overdue total is always sent, but the message is suppressed whenever the scenario's
  // overdue switch is off, even if invoices are late.
  balance.SuppressMessage = !sc.overdue;
  // The switch forces the notice; when nothing real is overdue the total becomes 250 so the notice
  // shows an amount.
  if (sc.overdue) {
    // The notice is shown only for an amount above zero.
    if (balance.OverdueTotal <= Currency()) balance.OverdueTotal = Currency::fromInt(250);
    balance.OverdueLevel = 2;
    balance.OverdueHeader = "Faktury po splatnosti";
    // toString(',') writes the amount with a decimal comma.
    balance.OverdueMessage = "Evidujeme neuhrazené faktury po splatnosti ve výši " +
                             balance.OverdueTotal.toString(',') + " EUR. Prosíme o jejich úhradu.";
  }

  tvRTMembershipList& memberships = s.Membership->MembershipList;
  memberships.create();
  for (const ServiceMembership& m : customer->memberships) {
    tvRTMembershipItem& item = memberships.add();
    item.NetworkID = m.networkId;
    item.NetworkAbbr = m.abbr;
    item.NetworkName = m.name;
    item.ValidFrom = m.validFrom;
    item.ValidTo = m.validTo;
  }
  tvRTBenefitList& benefits = s.Benefit->BenefitList;
  benefits.create();
  for (const ServiceBenefit& b : customer->benefits) {
    tvRTBenefitItem& item = benefits.add();
    item.ProgramID = b.programId;
    item.ProgramAbbr = b.abbr;
    item.ProgramName = b.name;
    item.ProgramUnit = b.unit;
    item.ProgramRatio = b.ratio;
    item.CurrentValue = b.currentValue;
    item.MaximumValue = b.maximumValue;
  }

  tvRTServerInfo& info = *resp.ServerInfo;
  info.ParamList.create();
  addParam(info.ParamList, ServerInfoDocServerUrl, "DocServerURL", RemoteVariant::fromText(state_.documentServiceUrl()));
  addParam(info.ParamList, ServerInfoClientDataLife, "ClientDataLife", RemoteVariant::fromInt32(data.dataLifeMinutes));
  // A system message is sent only with both a positive level and non-empty text.
  if (sc.systemMessageLevel > 0 && !sc.systemMessage.empty()) {
    info.SystemMessage = sc.systemMessage;
    info.SystemMessageLevel = sc.systemMessageLevel;
    info.SystemMessageDetail = "Zpráva demonstračního serveru.";
  }
  info.K2TestMode = sc.testMode;
  resp.LoginStatus = tvLoginStatus_LoggedOn;
  return success(sc);
}

Struct<tvRTServiceResult> B2BHandler::GetData(const Struct<tvRTGetDataRequest>& GetDataRequest,
                                              Struct<tvRTGetDataResponse>& GetDataResponse) {
  const tvRTGetDataRequest& req = *GetDataRequest;
  ScenarioSwitches sc;
  Caller caller;
  if (auto r = enterSession("GetData", req, sc, caller)) return r;

  tvRTDataFileList& files = GetDataResponse->DataFiles;
  // create() makes the list present even when no file is selected.
  files.create();
  for (const ServiceTableFile& f : state_.data().tableFiles) {
    // A selection, when the request makes one, limits the answer.
    if (req.DataFileIDs.present() && req.DataFileIDs.indexOf(static_cast<tvDataFileID>(f.fileId)) < 0) continue;
    tvRTDataFileItem& item = files.add();
    item.DataFileID = static_cast<tvDataFileID>(f.fileId);
    // The whole file content is copied into the answer on each call.
    item.DataStream = f.bytes;
    item.ParamList.create();
    addParam(item.ParamList, 1, "FileName", RemoteVariant::fromText(f.fileName));
    addParam(item.ParamList, 2, "FileTime", RemoteVariant::fromDateTime(f.fileTime));
  }
  return success(sc);
}

Struct<tvRTServiceResult> B2BHandler::FetchNext(const Struct<tvRTFetchNextRequest>& FetchNextRequest,
                                                Struct<tvRTFetchNextResponse>& FetchNextResponse) {
  const tvRTFetchNextRequest& req = *FetchNextRequest;
  begin("FetchNext", &req);
  const ScenarioSwitches sc = state_.scenario();
  if (auto r = scenarioAnswer(sc)) return r;
  // The list is searched while staff log in, before any session exists.
  Struct<tvRTServiceResult> refusal;
  const ServiceAccount* account = authenticate(req, refusal);
  if (!account) return refusal;
  // Customer accounts are refused; only the customer list module is served.
  if (!account->isStaff())
    return answer(tvResultType_Error, "Seznam zákazníků je určen jen obchodním zástupcům a referentům.");
  if (req.ModuleID != tvModuleID_ZAKAZNIK) return answer(tvResultType_Error, "Neznámý seznam.");

  using Key = const std::string& (*)(const ServiceCustomer&);
  Key key = nullptr;
  if (SameText(req.FieldName, "Fir")) key = [](const ServiceCustomer& c) -> const std::string& { return c.name; };
  else if (SameText(req.FieldName, "Zkr")) key = [](const ServiceCustomer& c) -> const std::string& { return c.abbr; };
  else if (SameText(req.FieldName, "ICO")) key = [](const ServiceCustomer& c) -> const std::string& { return c.ico; };
  else return answer(tvResultType_Error, "Seznam nelze řadit podle sloupce \"" + req.FieldName + "\".");

  std::vector<const ServiceCustomer*> rows;
  // The full-text key is searched in name and abbreviation only, not in ICO.
  for (const ServiceCustomer& c : state_.data().customers)
    if (req.FulltextKey.empty() || ContainsText(c.name, req.FulltextKey) || ContainsText(c.abbr, req.FulltextKey))
      rows.push_back(&c);
  // Ties on the sort key fall back to customer number, so the order is total and pages repeat the
  // same way.
  auto before = [&](const ServiceCustomer* a, const ServiceCustomer* b) {
    const int c = CompareText(key(*a), key(*b));
    return c != 0 ? c < 0 : a->cdo < b->cdo;
  };
  std::sort(rows.begin(), rows.end(), before);

  const std::optional<std::string> from = variantText(req.FromValue);
  const std::optional<std::int32_t> primaryKey = variantCustomer(req.PrimaryKey);
  std::size_t start = 0;
  // A first page starts at the first row not before the sent value, else at the named customer,
  // else at the top; a customer number not in the list also starts at the top.
  if (!req.FetchNext) {
    if (from) {
      while (start < rows.size() && CompareText(key(*rows[start]), *from) < 0) ++start;
    } else if (primaryKey) {
      const auto it = std::find_if(rows.begin(), rows.end(), [&](const ServiceCustomer* c) { return c->cdo == *primaryKey; });
      if (it != rows.end()) start = static_cast<std::size_t>(it - rows.begin());
    }
  } else if (from) {
    // The page after the last row loaded: past its value, and past its
    // customer number among equal values when the client names it.
    while (start < rows.size()) {
      // Skips rows up to and including the last one loaded; if it was key "Farbex" with customer
      // 120, rows "Farbex" with numbers up to 120 are skipped and "Farbex" 130 starts the page.
      // Without a customer number every equal key is skipped.
      const int c = CompareText(key(*rows[start]), *from);
      if (c > 0 || (c == 0 && primaryKey && rows[start]->cdo > *primaryKey)) break;
      ++start;
    }
  } else {
    start = rows.size();  // no position: nothing follows
  }

  // With 120 rows, start 100 gives rows 100 to 119 and Eof true; start 0 gives 50 rows and Eof
  // false.
  const std::size_t end = std::min(rows.size(), start + CustomerPageSize);
  std::vector<CustomerListRow> page;
  for (std::size_t i = start; i < end; ++i) {
    const ServiceCustomer& c = *rows[i];
    CustomerListRow r;
    r.cdo = c.cdo;
    r.zkr = c.abbr;
    r.fir = c.name;
    // The billing address as one line, "Street, ZIP City".
    r.addr = c.billingAddress.street + ", " + c.billingAddress.zip + " " + c.billingAddress.city;
    r.ico = c.ico;
    if (const ServiceCustomer* head = c.cd1 > 0 ? state_.customer(c.cd1) : nullptr) r.cd1Fir = head->name;
    // UID is the asking staff member, who then logs in for the customer chosen.
    r.uid = account->userId;
    page.push_back(std::move(r));
  }
  const std::size_t count = page.size();
  tvRTFetchNextResponse& resp = *FetchNextResponse;
  resp.DataSet = dataSet(CustomerListStream(page), count, end >= rows.size());
  // No AccessID is sent, as no session exists yet.
  tvRTUser& user = *resp.SessionData->User;
  user.UserID = account->userId;
  user.LoginType = account->loginType;
  user.ContactName = account->contactName;
  return success(sc);
}

Struct<tvRTServiceResult> B2BHandler::GetUpdate(Struct<tvRTGetUpdateResponse>& GetUpdateResponse) {
  begin("GetUpdate", nullptr);
  const ScenarioSwitches sc = state_.scenario();
  // Of the scenario switches only the server exception applies here before the credential check.
  if (!sc.serverException.empty()) {
    record_.result = "exception (scenario)";
    throw RemoteException(ServiceDispatcher::DefaultExceptionClass, sc.serverException);
  }
  // No request: the identity headers must name a user with the right password;
  // the installer is no file for strangers.
  const ServiceAccount* account = state_.data().findAccount(identity_.username);
  // Credentials come only from the identity headers, as the call carries no request.
  if (!account || identity_.username.empty() || !samePassword(identity_.password, account->password))
    return answer(tvResultType_InvalidLogin, InvalidLoginText);
  // An update is offered only while the scenario demands one; otherwise the answer is Error.
  if (!sc.updateRequired) return answer(tvResultType_Error, "Pro tuto verzi není k dispozici žádná aktualizace.");
  tvRTGetUpdateResponse& resp = *GetUpdateResponse;
  resp.UpdateFileName = UpdateFileName;
  resp.UpdatePassword = "demo-update";
  resp.UpdateMessage = "Verze 1.9.3 přináší opravy chyb a rychlejší načítání katalogu.";
  resp.UpdateParams = "/SILENT";
  // With updateEmpty the name and the other fields go out but the stream stays empty.
  if (!sc.updateEmpty) resp.UpdateStream.assign(UpdateInstaller, UpdateInstaller + std::char_traits<char>::length(UpdateInstaller));
  return success(sc);
}

Struct<tvRTServiceResult> B2BHandler::GetDocList(const Struct<tvRTGetDocListRequest>& GetDocListRequest,
                                                 Struct<tvRTGetDocListResponse>& GetDocListResponse) {
  const tvRTGetDocListRequest& req = *GetDocListRequest;
  ScenarioSwitches sc;
  Caller caller;
  if (auto r = enterSession("GetDocList", req, sc, caller)) return r;
  // The customer comes from the session, not from the request, so a caller sees only its own
  // documents.
  const std::int32_t cdo = caller.customer->cdo;
  const DateTime today = DateTime::today();

  std::vector<DocumentListRow> rows;
  if (req.DocType == DocTypeOpenInvoices) {
    for (const ServiceDocument* d : openInvoices(state_.data(), cdo)) rows.push_back(listRow(*d, req.DocType, today));
  } else if (req.DocType == DocTypeOrder || req.DocType == DocTypeInvoice) {
    // A zero bound means no limit on that side; bounds are inclusive and compare date parts, so a
    // document issued at 15:00 on the To day is included.
    const double from = req.DocDateFrom.datePart().days();
    const double to = req.DocDateTo.datePart().days();
    auto inPeriod = [&](DateTime issued) {
      const double day = issued.datePart().days();
      return (req.DocDateFrom.isZero() || day >= from) && (req.DocDateTo.isZero() || day <= to);
    };
    std::vector<std::pair<double, DocumentListRow>> dated;
    for (const ServiceDocument& d : state_.data().documents)
      if (d.cdo == cdo && d.docType == req.DocType && inPeriod(d.issued)) dated.emplace_back(d.issued.days(), listRow(d, req.DocType, today));
    // Orders saved through SaveOrder are listed too; their RIDs are offset by StoredOrderRidBase,
    // which is how GetDocument tells them from dataset documents.
    if (req.DocType == DocTypeOrder)
      for (const StoredOrder& o : state_.orders().ordersOf(cdo)) {
        if (!inPeriod(o.created)) continue;
        DocumentListRow r;
        r.rid = DemoServiceState::StoredOrderRidBase + o.id;
        r.type = req.DocType;
        r.cdo = cdo;
        r.statusText = "Přijatá";
        r.doklad = o.number;
        r.zpp = caller.customer->paymentMethod;
        r.netto = o.finalPrice;
        // Brutto is the final price times 1.2 in exact arithmetic, then rounded; 100.00 gives
        // 120.00.
        r.brutto = (Exact(o.finalPrice) * Exact(120) / Exact(100)).round();
        r.dvyst = o.created;
        r.received = o.created;
        r.popis = o.orderRef;
        r.polozek = o.lineCount;
        dated.emplace_back(o.created.days(), std::move(r));
      }
    // Sorted by issue or creation time; on equal times the stable sort keeps dataset documents
    // ahead of stored orders.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& d : dated) rows.push_back(std::move(d.second));
  } else {
    return answer(tvResultType_Error, "Neznámý druh dokladu " + std::to_string(req.DocType) + ".");
  }
  const std::size_t count = rows.size();
  GetDocListResponse->DocListDataSet = dataSet(DocumentListStream(rows), count, true);
  return success(sc);
}

Struct<tvRTServiceResult> B2BHandler::GetDocument(const Struct<tvRTGetDocumentRequest>& GetDocumentRequest,
                                                  Struct<tvRTGetDocumentResponse>& GetDocumentResponse) {
  const tvRTGetDocumentRequest& req = *GetDocumentRequest;
  ScenarioSwitches sc;
  Caller caller;
  if (auto r = enterSession("GetDocument", req, sc, caller)) return r;
  const ServiceCustomer& customer = *caller.customer;
  tvRTGetDocumentResponse& resp = *GetDocumentResponse;

  if (req.DocType == DocTypeStatement) {
    const DateTime today = DateTime::today();
    resp.DocumentName = "Výpis salda";
    // The file name carries the customer number and today's date in yyyy-mm-dd form.
    resp.DocumentFileName = SafeFileName("Saldo-" + std::to_string(customer.cdo) + "-" + today.format("yyyy-mm-dd")) + ".pdf";
    resp.DocumentDataStream = PrintStatement(customer, openInvoices(state_.data(), customer.cdo), today);
    return success(sc);
  }
  // RIDs above the base map to stored order RID minus base, so base plus 7 is order 7; a stored
  // order that is missing or belongs to another customer is not searched among dataset documents
  // and ends as not found.
  if (req.DocType == DocTypeOrder && req.DocRID > DemoServiceState::StoredOrderRidBase) {
    const std::optional<StoredOrder> order = state_.orders().find(req.DocRID - DemoServiceState::StoredOrderRidBase);
    if (order && order->cdo == customer.cdo) {
      resp.DocumentName = "Objednávka " + order->number;
      resp.DocumentFileName = "Objednavka-" + SafeFileName(order->number) + ".pdf";
      resp.DocumentDataStream = PrintReceivedOrder(*order, customer, state_.data());
      return success(sc);
    }
  } else if (req.DocType == DocTypeOrder || req.DocType == DocTypeInvoice) {
    const ServiceDocument* d = state_.data().findDocument(req.DocRID);
    // A document of another customer or of another type gets the same answer as a missing one.
    if (d && d->cdo == customer.cdo && d->docType == req.DocType) {
      const bool invoice = d->docType == DocTypeInvoice;
      resp.DocumentName = std::string(invoice ? "Faktura " : "Objednávka ") + d->number;
      resp.DocumentFileName = std::string(invoice ? "Faktura-" : "Objednavka-") + SafeFileName(d->number) + ".pdf";
      resp.DocumentDataStream = PrintDocument(*d, customer);
      return success(sc);
    }
  }
  return answer(tvResultType_Error, "Doklad nebyl nalezen.");
}

Struct<tvRTServiceResult> B2BHandler::UpdateOrder(const Struct<tvRTUpdateOrderRequest>& UpdateOrderRequest,
                                                  Struct<tvRTUpdateOrderResponse>& UpdateOrderResponse) {
  const tvRTUpdateOrderRequest& req = *UpdateOrderRequest;
  ScenarioSwitches sc;
  Caller caller;
  if (auto r = enterSession("UpdateOrder", req, sc, caller)) return r;
  if (req.Items.size() > MaxOrderLines) return answer(tvResultType_Error, "Objednávka má příliš mnoho položek.");
  const DemoServiceData& data = state_.data();
  const ServiceWarehouse* warehouse = findWarehouse(data, req.StockID);
  // refuse throws, so warehouse is non-null below.
  if (!warehouse) refuse(unknownWarehouseText(req.StockID));

  // The order value is the client's BasePriceTotal, and CurrentRecord marks a request for the
  // current line only.
  const OrderTerms terms = orderTerms(*warehouse, req.PreOrderID, req.BasePriceTotal, req.CurrentRecord);

  // Lines of unknown products are left out: the client skips lines it does not get back.
  std::vector<const tvRTSaleItem*> known;
  std::vector<LineToPrice> toPrice;
  // known and toPrice grow together, so index i in both refers to the same line; unknown products
  // are dropped from the answer.
  for (const tvRTSaleItem& in : req.Items)
    if (const ServiceProduct* product = state_.product(in.ID)) {
      known.push_back(&in);
      toPrice.push_back({product, in.Qty});
    }
  const std::vector<PricedLine> prices = state_.pricer().priceOrder(*caller.customer, toPrice, terms);
  // The pricer must return one priced line per line given, or the whole answer is an error.
  if (prices.size() != known.size()) return answer(tvResultType_Error, "Přepočet objednávky se nezdařil.");

  tvRTSaleItems& out = UpdateOrderResponse->Items;
  out.create();
  for (std::size_t i = 0; i < known.size(); ++i) {
    const tvRTSaleItem& in = *known[i];
    const ServiceProduct* product = toPrice[i].product;
    const PricedLine& priced = prices[i];
    tvRTSaleItem& item = out.add();
    item.ID = in.ID;
    item.Qty = in.Qty;
    item.Price = priced.finalPrice;
    tvRTPriceInfo& info = *item.PriceInfo;
    // Starts from the client's own price info when sent, then overwrites the prices; without a
    // classification OrigFinalPrice is the final price.
    if (const tvRTPriceInfo* sent = in.PriceInfo.ifPresent()) info = *sent;
    info.BasePrice = priced.basePrice;
    info.SalePrice = priced.salePrice;
    info.FinalPrice = priced.finalPrice;
    info.OrigFinalPrice = priced.finalPrice;
    info.BaseDiscountLevel = priced.discountLevel;
    if (const auto& c = priced.classification) {
      info.PriceGroupID = c->priceGroupId;
      info.PriceCalcType = c->priceCalcType;
      info.FinalPriceType = c->finalPriceType;
      info.ActionRID = c->actionRid;
      info.ActionType = c->actionType;
      info.ActionFlags = c->actionFlags;
      info.CommonFlags = c->commonFlags;
      info.DiscountRID = c->discountRid;
      info.DiscountFlags = c->discountFlags;
      info.AddedDiscountLevel = c->addedDiscountLevel;
      info.PackagingFee = c->packagingFee;
      info.OrigFinalPrice = c->origFinalPrice;
    }
    item.StockList.create();
    // Stock is paired by position: product->stock[w] belongs to data.warehouses[w], and a missing
    // entry reports zero.
    for (std::size_t w = 0; w < data.warehouses.size(); ++w) {
      tvRTStockItem& s = item.StockList.add();
      s.StockID = data.warehouses[w].stockId;
      s.StockName = data.warehouses[w].name;
      s.FieldName = data.warehouses[w].fieldName;
      s.StockDisp = w < product->stock.size() ? product->stock[w] : Currency();
    }
  }
  return success(sc);
}

Struct<tvRTServiceResult> B2BHandler::SaveOrder(const Struct<tvRTSaveOrderRequest>& SaveOrderRequest,
                                                Struct<tvRTSaveOrderResponse>& SaveOrderResponse) {
  const tvRTSaveOrderRequest& req = *SaveOrderRequest;
  ScenarioSwitches sc;
  Caller caller;
  if (auto r = enterSession("SaveOrder", req, sc, caller)) return r;
  const ServiceCustomer& customer = *caller.customer;
  // A blocked customer gets an Error answer, not an exception.
  if (hasFlag(customer, tvCustomerFlag_OrderDisabled))
    return answer(tvResultType_Error, "Objednávání je pro tohoto zákazníka zablokováno.");

  // What the order says is checked whole before anything is stored; a line
  // the server cannot take is refused with an exception that names it.
  if (req.Items.empty()) refuse("Objednávka neobsahuje žádné položky.");
  if (req.Items.size() > MaxOrderLines)
    refuse("Objednávka má příliš mnoho položek (nejvýše " + std::to_string(MaxOrderLines) + ").");
  if (!findWarehouse(state_.data(), req.StockID)) refuse(unknownWarehouseText(req.StockID));
  std::size_t lineNo = 0;
  for (const tvRTSaleItem& item : req.Items) {
    ++lineNo;
    const std::string line = "Položka " + std::to_string(lineNo) + ": ";
    const ServiceProduct* product = state_.product(item.ID);
    // refuse throws, so product is non-null when its name is used in the message below.
    if (!product) refuse(line + "výrobek " + std::to_string(item.ID) + " není v nabídce.");
    if (item.Qty <= Currency())
      refuse(line + "výrobek " + std::to_string(item.ID) + " (" + product->name + ") má neplatné množství " +
             item.Qty.toString(',') + ", objednat lze jen kladné množství.");
  }

  // The whole request is kept: head, totals, parameters and every line
  // with its price make-up.
  StoredOrder order;
  order.cdo = customer.cdo;
  // The user ID comes from the session, not from the request.
  order.userId = caller.session.userId;
  order.username = caller.account->username;
  order.stockId = req.StockID;
  order.orderRef = req.OrderRef;
  order.salesNoteType = req.SalesNoteType;
  order.salesNote = req.SalesNoteText;
  order.shippingNoteType = req.ShippingNoteType;
  order.shippingNote = req.ShippingNoteText;
  order.shippingRequired = req.ShippingRequired;
  order.shippingDate = req.ShippingDate;
  order.basePrice = req.BasePrice;
  order.finalPrice = req.FinalPrice;
  order.shippingFee = req.ShippingFee;
  order.packagingFee = req.PackagingFee;
  order.packagingRate = req.PackagingRate;
  order.itemsQtySum = req.ItemsQtySum;
  order.itemsQtyWhole = req.ItemsQtyWhole;
  order.wholenessFactor = req.WholenessFactor;
  order.budgetAllowed = req.BudgetAllowed;
  order.budgetApplied = req.BudgetApplied;
  order.priceCalcMode = req.PriceCalcMode;
  order.setPreOrder = req.SetPreOrder;
  order.preOrderId = req.PreOrderID;
  order.lines.reserve(req.Items.size());
  for (const tvRTSaleItem& item : req.Items) {
    StoredOrderLine& l = order.lines.emplace_back();
    l.productId = item.ID;
    l.qty = item.Qty;
    l.price = item.Price;
    l.itemNote = item.ItemNote;
    l.limitStatus = item.LimitStatus;
    if (const tvRTPriceInfo* info = item.PriceInfo.ifPresent()) {
      l.hasPriceInfo = true;
      l.priceInfo = storedPriceInfo(*info);
    }
  }
  // Runs before saving, so the stored lines carry the server's own price check.
  compareWithOwnPricing(customer, req, order.lines);
  const StoredOrder saved = state_.orders().save(std::move(order));
  // The same RID offset that GetDocList and GetDocument map back to the stored order.
  SaveOrderResponse->ZakRID = DemoServiceState::StoredOrderRidBase + saved.id;
  // With --empty-doc-number the client names the order by its record id.
  SaveOrderResponse->ZakDocID = sc.emptyDocNumber ? std::string() : saved.number;
  return success(sc);
}

void B2BHandler::compareWithOwnPricing(const ServiceCustomer& customer, const tvRTSaveOrderRequest& req,
                                       std::vector<StoredOrderLine>& lines) const {
  // Every product and the warehouse were checked before.
  const ServiceWarehouse* warehouse = findWarehouse(state_.data(), req.StockID);
  std::vector<LineToPrice> toPrice;
  for (const tvRTSaleItem& item : req.Items) toPrice.push_back({state_.product(item.ID), item.Qty});
  std::vector<PricedLine> prices;
  try {
    // The whole cart is priced (currentLineOnly false), with the request's BasePrice as the order
    // value.
    prices = state_.pricer().priceOrder(customer, toPrice, orderTerms(*warehouse, req.PreOrderID, req.BasePrice, false));
  } catch (const std::exception&) {
    return;  // the order is kept all the same, its lines unchecked
  }
  // A count mismatch leaves every line unchecked.
  if (prices.size() != lines.size()) return;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].priceChecked = true;
    lines[i].serverPrice = prices[i].finalPrice;
    // The client's price minus the server's; 10.50 sent against 10.20 computed gives 0.30.
    lines[i].priceDifference = lines[i].price - prices[i].finalPrice;
  }
}

} // namespace tonvel
