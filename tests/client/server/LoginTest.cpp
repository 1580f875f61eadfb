// The login exchange against a real HTTPS server on 127.0.0.1 that speaks
// the ordering service: what a login stores, the server's settings and
// notices, offline login, and the refusals.
#include "client/core/TMainDM.h"

#include "client/ClientTestSupport.h"
#include "client/SessionTestData.h"
#include "remote/contracts/IB2BService.h"
#include "remote/contracts/ServiceDispatcher.h"
#include "remote/tls/CertificateAuthority.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace tonvel {
namespace {

// Answers Login with the scripted session data and server information.
class LoginService final : public IB2BService {
public:
  // Every method except GetUpdate answers with this result type and text, so one setting makes
  // every call fail.
  tvResultType resultType = tvResultType_Success;
  std::string resultText;
  tvRTSessionData session = test::FullSessionData();
  tvRTServerInfo info;
  // A copy of each Login request, in arrival order, so tests can check both the fields and the
  // number of calls.
  std::vector<tvRTLoginRequest> requests;

  Struct<tvRTServiceResult> result() {
    Struct<tvRTServiceResult> r;
    r->ResultType = resultType;
    r->ResultText = resultText;
    return r;
  }
  Struct<tvRTServiceResult> Login(const Struct<tvRTLoginRequest>& request, Struct<tvRTLoginResponse>& response) override {
    // The session and server info are filled even when resultType signals a refusal.
    requests.push_back(*request);
    response->SessionData = session;
    response->ServerInfo = info;
    return result();
  }
  Struct<tvRTServiceResult> GetData(const Struct<tvRTGetDataRequest>&, Struct<tvRTGetDataResponse>&) override { return result(); }
  Struct<tvRTServiceResult> FetchNext(const Struct<tvRTFetchNextRequest>&, Struct<tvRTFetchNextResponse>&) override { return result(); }
  Struct<tvRTServiceResult> GetDocList(const Struct<tvRTGetDocListRequest>&, Struct<tvRTGetDocListResponse>&) override { return result(); }
  Struct<tvRTServiceResult> GetDocument(const Struct<tvRTGetDocumentRequest>&, Struct<tvRTGetDocumentResponse>&) override { return result(); }
  Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>&, Struct<tvRTUpdateOrderResponse>&) override { return result(); }
  Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>&, Struct<tvRTSaveOrderResponse>&) override { return result(); }
  // Always succeeds whatever resultType says; its message is the detail the UpdateRequired refusal
  // expects in its dialog.
  Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>& response) override {
    response->UpdateFileName = "setup.bin";
    response->UpdateMessage = "Verze 2.0";
    response->UpdateStream = {1, 2, 3};
    Struct<tvRTServiceResult> r;
    r->ResultType = tvResultType_Success;
    return r;
  }
};

// Appends without checking for duplicates, so one parameter ID can be sent twice; the login test
// expects the later value to win.
void addParam(tvRTServerInfo& info, int32_t id, RemoteVariant value) {
  tvRTParamItem& p = info.ParamList.add();
  p.ParamID = id;
  p.ParamValue = std::move(value);
}

// A CA created in a temporary folder signs the certificate of a loopback HTTPS server, whose
// request bodies the dispatcher decodes and passes to LoginService; the client is set to check
// against that CA.
class LoginTest : public test::ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    ca = std::make_unique<CertificateAuthority>(certs.path());
    // The service is registered before the server starts, so the first request already reaches it.
    addB2BService(dispatcher, service);
    server = std::make_unique<testing::LoopbackServer>(
        [this](const testing::RecordedRequest& r) {
          Bytes body(r.body.begin(), r.body.end());
          Bytes reply = dispatcher.dispatch(body);
          // Always HTTP 200; refusals travel only inside the service result.
          return testing::LoopbackResponse{200, std::string(reply.begin(), reply.end())};
        },
        testing::LoopbackServer::Tls{ca->serverCertFile(), ca->serverKeyFile()});
    startClient();
  }
  void TearDown() override {
    // The client is destroyed before the server it talks to.
    dm.reset();
    server.reset();
    ClientFixture::TearDown();
  }

  // A program start on the same installation.
  void startClient() {
    // The old client is destroyed before the new one is built on the same installation.
    dm.reset();
    dm = std::make_unique<TMainDM>();
    dm->GlobalConfig->fCaFile = ca->caFile().string();
    dm->ApplyChannelSettings();
    dm->SetServerURL(server->url("/TonvelTARVO/bin"));
    // Counts product-database downloads; returning true accepts each one.
    dm->OnDataCheckDownload = [this] { ++downloads; return true; };
    dm->OnRefreshForm = [this] { ++refreshes; };
  }
  void customerLogin(bool savePassword = true) {
    // Customer 1001 with second key 0, the pair vtUser is searched by after login; SetDefault
    // makes this the profile RestoreDefaultProfile picks.
    dm->LoginParams.Create(1001, 0, "barvy", "heslo");
    dm->LoginParams.SavePassword = savePassword;
    dm->LoginParams.SetDefault = true;
  }

  testing::TempFolder certs;
  std::unique_ptr<CertificateAuthority> ca;
  LoginService service;
  ServiceDispatcher dispatcher;
  std::unique_ptr<testing::LoopbackServer> server;
  std::unique_ptr<TMainDM> dm;
  int downloads = 0;
  int refreshes = 0;
};

TEST_F(LoginTest, CustomerLoginStoresEverythingAndTheNextStartRestoresIt) {
  // Parameter 30 carries the document address and 40 the data life, sent twice as 30 and then as
  // the text 90; parameter 99 is not used.
  addParam(service.info, 30, RemoteVariant::fromText("HTTPS://doc.example:1224/TonvelDocServer/bin"));
  addParam(service.info, 40, RemoteVariant::fromInt32(30));
  addParam(service.info, 40, RemoteVariant::fromText("90"));
  addParam(service.info, 99, RemoteVariant::fromText("ignored"));
  service.info.K2TestMode = true;
  // A zero overdue total keeps the overdue notice from appearing, so no dialog is expected.
  service.session.InvoiceBalance->OverdueTotal = Currency();
  customerLogin();
  // Both are set beforehand to show that a successful login clears them.
  dm->UpdatePending = true;
  dm->Ticker = 77;

  ASSERT_TRUE(dm->ProcessLogin());
  EXPECT_TRUE(dm->LoggedIn);
  EXPECT_TRUE(dm->ProfileActive);
  EXPECT_FALSE(dm->UpdatePending);
  EXPECT_EQ(dm->Ticker, 0);
  EXPECT_EQ(dialogs->count(), 0u) << (dialogs->count() ? dialogs->last().instruction : "");
  // A fresh installation has no product database, so exactly one download is requested.
  EXPECT_EQ(downloads, 1) << "no product database yet";
  EXPECT_GE(refreshes, 1);

  ASSERT_EQ(service.requests.size(), 1u);
  const tvRTLoginRequest& sent = service.requests[0];
  EXPECT_EQ(sent.CDo, 1001);
  EXPECT_EQ(sent.Username, "barvy");
  EXPECT_EQ(sent.Password, "heslo");
  EXPECT_TRUE(sent.CreateNewSession);
  EXPECT_EQ(sent.ClientVersion, 10902);
  EXPECT_EQ(sent.ClientInfo->InternalGUID, dm->GlobalConfig->fInternalGUID);
  // The machine as the system describes it.
  SystemFacts facts;
  FillSystemInfo(facts);
  EXPECT_EQ(sent.ClientInfo->ComputerName, facts.hostName);
  EXPECT_EQ(sent.ClientInfo->WindowsUser, facts.userName);
  EXPECT_FALSE(sent.ClientInfo->WindowsUser.empty());
  EXPECT_EQ(sent.ClientInfo->WindowsMajor, facts.kernelMajor);
  EXPECT_GT(sent.ClientInfo->WindowsMajor, 0);
  EXPECT_EQ(sent.ClientInfo->WindowsMinor, facts.kernelMinor);
  EXPECT_EQ(sent.ClientInfo->UserLocaleID, facts.localeId);
  EXPECT_EQ(sent.ClientInfo->IsAppElevated, facts.elevated);
  EXPECT_EQ(sent.ClientInfo->MachineGUID, dm->MachineKey);

  // The address is kept as sent and DocServerURL accepts it, so the scheme check ignores case;
  // compare the ftp address later, which is stored but not taken over.
  EXPECT_EQ(dm->GlobalConfig->fDocServiceURL, "HTTPS://doc.example:1224/TonvelDocServer/bin");
  EXPECT_EQ(dm->DocServerURL(), "HTTPS://doc.example:1224/TonvelDocServer/bin");
  EXPECT_EQ(dm->GlobalConfig->fClientDataLife, 90) << "the later parameter 40 wins";
  EXPECT_TRUE(dm->ServerTestMode);
  EXPECT_EQ(dm->Session.CDo, 1001);
  EXPECT_EQ(dm->vtSaldo.RecordCount(), 2);
  EXPECT_GE(dm->vtRabat.RecordCount(), 2);
  // The profile is stored under (1001, 0) with the password, because SavePassword was set.
  ASSERT_TRUE(dm->vtUser.FindKey({Variant(1001), Variant(0)}));
  EXPECT_EQ(dm->vtUser.FieldByName("Password").AsString(), "heslo");

  // A new client restores the default profile from disk: active but not logged in, with session,
  // settings and discount rows as the login left them.
  startClient();
  dm->RestoreDefaultProfile();
  EXPECT_TRUE(dm->ProfileActive);
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_EQ(dm->Session.CDo, 1001);
  EXPECT_EQ(dm->Session.PriceCalcType, pctRetail);
  EXPECT_EQ(dm->LoginParams.Username, "barvy");
  EXPECT_EQ(dm->GlobalConfig->fClientDataLife, 90) << "settings kept over the restart";
  EXPECT_EQ(dm->GlobalConfig->fDocServiceURL, "HTTPS://doc.example:1224/TonvelDocServer/bin");
  EXPECT_EQ(dm->vtRabat.RecordCount(), 2);
}

TEST_F(LoginTest, OfflineLoginMakesNoRequestAndLeavesTheTickerAlone) {
  customerLogin();
  // A real login first stores the profile that the offline login needs.
  ASSERT_TRUE(dm->ProcessLogin());
  dm->LoggedIn = false;
  startClient();

  dm->LoginParams.Create(1001, 0, "", "");
  dm->LoginParams.OfflineLogin = true;
  dm->UpdatePending = true;
  dm->Ticker = 33;
  refreshes = 0;
  dialogs->clear();
  // Offline login returns false and sends nothing, yet activates the stored profile, clears the
  // pending update and refreshes the form once.
  EXPECT_FALSE(dm->ProcessLogin());
  EXPECT_EQ(service.requests.size(), 1u);
  EXPECT_EQ(dm->Ticker, 33);
  EXPECT_FALSE(dm->UpdatePending);
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_TRUE(dm->ProfileActive);
  EXPECT_EQ(dm->Session.CDo, 1001);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(dialogs->count(), 0u);
}

TEST_F(LoginTest, ServerSettingsWithoutDocumentAddress) {
  // A working address and data life of 15 are set first to see what the login changes.
  dm->SetDocServerURL("https://old.example/doc");
  dm->GlobalConfig->fClientDataLife = 15;
  addParam(service.info, 30, RemoteVariant::fromText("ftp://not-http"));
  customerLogin();
  ASSERT_TRUE(dm->ProcessLogin());
  // The non-https address is stored in the settings as sent, but the address in use stays the old
  // one.
  EXPECT_EQ(dm->GlobalConfig->fDocServiceURL, "ftp://not-http");
  EXPECT_EQ(dm->DocServerURL(), "https://old.example/doc");
  EXPECT_EQ(dm->GlobalConfig->fClientDataLife, 15) << "unchanged without parameter 40";

  service.info.ParamList.reset();
  ASSERT_TRUE(dm->ProcessLogin());
  // An answer without parameters clears the stored address to an empty string.
  EXPECT_EQ(dm->GlobalConfig->fDocServiceURL, "");
}

TEST_F(LoginTest, ServerSettingsOfAnotherTypeAreConvertedOrLeftOut) {
  struct Case {
    const char* what;
    RemoteVariant doc, life;
    std::string docUrl;
    int32_t dataLife;
    bool logged;
  };
  // The double 44.6 becomes 45 and the text " 12 " becomes 12; a boolean address, a word, 1e12 and
  // 1<<40 are left out, the data life stays 15 and the log folder appears.
  const Case cases[] = {
      {"integer text and a double", RemoteVariant::fromText("https://doc.example/bin"), RemoteVariant::fromDouble(44.6),
       "https://doc.example/bin", 45, false},
      {"text with blanks", RemoteVariant::null(), RemoteVariant::fromText(" 12 "), "", 12, false},
      {"a boolean address and a word", RemoteVariant::fromBool(true), RemoteVariant::fromText("hodně"), "", 15, true},
      {"a double too large", RemoteVariant::fromDouble(1e12), RemoteVariant::fromInt64(int64_t{1} << 40), "", 15,
       true},
  };
  service.session.InvoiceBalance->OverdueTotal = Currency();  // no notice
  for (const Case& c : cases) {
    // The log folder is removed before each case, so its existence reflects only this login.
    std::filesystem::remove_all(Paths().LogDir);
    dialogs->clear();
    // Reset each case so "left out" shows as the known value 15.
    dm->GlobalConfig->fClientDataLife = 15;
    service.info.ParamList.reset();
    addParam(service.info, 30, c.doc);
    addParam(service.info, 40, c.life);
    customerLogin();
    ASSERT_TRUE(dm->ProcessLogin()) << c.what;
    EXPECT_TRUE(dm->LoggedIn) << c.what;
    EXPECT_EQ(dialogs->count(), 0u) << c.what;
    EXPECT_EQ(dm->GlobalConfig->fDocServiceURL, c.docUrl) << c.what;
    EXPECT_EQ(dm->GlobalConfig->fClientDataLife, c.dataLife) << c.what;
    EXPECT_EQ(std::filesystem::exists(Paths().LogDir), c.logged) << c.what;
  }
}

TEST_F(LoginTest, SystemMessageAndOverdueNotice) {
  const std::string overdueDetail =
      "Své vystavené faktury si můžete prohlížet skrze záložku \"Online - Doklady\" nebo \"Online - Saldo\".";
  struct Case {
    const char* what;
    std::string message;
    int32_t messageLevel;
    bool promoDisabled;
    const char* overdue;
    int32_t overdueLevel;
    bool suppress;
    std::vector<DialogKind> kinds;
  };
  // Both dialogs map level 1, 2 and 3 to Info, Warning and Error; a level 4 message, promotions
  // disabled or an empty message hide the message, and a zero or suppressed overdue hides the
  // notice.
  const Case cases[] = {
      {"both", "Odstávka v sobotu", 2, false, "1234.56", 3, false, {DialogKind::Warning, DialogKind::Error}},
      {"information message, no overdue", "Nový katalog", 1, false, "0", 3, false, {DialogKind::Info}},
      {"level 4 message is not shown", "Skryto", 4, false, "10", 1, false, {DialogKind::Info}},
      {"promotions disabled hide the message", "Akce", 1, true, "10", 2, false, {DialogKind::Warning}},
      {"suppressed overdue", "", 1, false, "10", 2, true, {}},
  };
  for (const Case& c : cases) {
    dialogs->clear();
    service.info.SystemMessage = c.message;
    service.info.SystemMessageLevel = c.messageLevel;
    service.info.SystemMessageDetail = "Od 8:00 do 12:00";
    // Flags are cleared each case so the promotions flag does not carry over.
    service.session.Customer->Flags.clear();
    if (c.promoDisabled) service.session.Customer->Flags.add(tvCustomerFlag_PromoDisabled);
    tvRTInvoiceBalance& b = *service.session.InvoiceBalance;
    b.OverdueTotal = Currency::parse(c.overdue);
    b.OverdueLevel = c.overdueLevel;
    b.SuppressMessage = c.suppress;
    customerLogin();
    ASSERT_TRUE(dm->ProcessLogin()) << c.what;
    EXPECT_EQ(dm->OverdueTotal, Currency::parse(c.overdue)) << c.what;
    const auto shown = dialogs->messages();
    ASSERT_EQ(shown.size(), c.kinds.size()) << c.what;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].kind, c.kinds[i]) << c.what;
      EXPECT_EQ(shown[i].footerLine, "") << c.what;
    }
    // The system message, when shown, is always the first dialog.
    if (!shown.empty() && !c.message.empty() && c.messageLevel <= 3 && !c.promoDisabled) {
      EXPECT_EQ(shown[0].instruction, "Systémová zpráva") << c.what;
      EXPECT_EQ(shown[0].content, c.message) << c.what;
      EXPECT_EQ(shown[0].detail, "Od 8:00 do 12:00") << c.what;
    }
    // The overdue notice, when shown, is always the last dialog.
    if (!b.OverdueTotal.isZero() && !c.suppress) {
      EXPECT_EQ(shown.back().instruction, "Máte faktury po splatnosti") << c.what;
      EXPECT_EQ(shown.back().content, "Celkem 1 234,56 EUR po splatnosti.") << c.what;
      EXPECT_EQ(shown.back().detail, overdueDetail) << c.what;
    }
  }
}

TEST_F(LoginTest, RefusalsEndInTheirDialogsAndLeaveTheUserLoggedOut) {
  const std::string failed = "Přihlášení k serveru se nezdařilo!";
  const struct {
    const char* what;
    tvResultType type;
    const char* text;
    DialogKind kind;
    std::string instruction, content, detail;
  } cases[] = {
      {"invalid login", tvResultType_InvalidLogin, "Neplatné jméno nebo heslo.", DialogKind::Warning, failed,
       "Neplatné jméno nebo heslo.", "Bez přihlášení nebude program fungovat správně."},
      {"expired session", tvResultType_InvalidSession, "", DialogKind::Error, failed,
       "Vypršelo vaše přihlášení a proto je nutné se znovu přihlásit.",
       "Bez přihlášení nebude program fungovat správně."},
      {"update required", tvResultType_UpdateRequired, "", DialogKind::Info, "Je dostupná nová verze!",
       "Bude instalována nová verze a program bude znovu spuštěn. Následně můžete pokračovat v práci.", "Verze 2.0"},
  };
  for (const auto& c : cases) {
    dialogs->clear();
    service.resultType = c.type;
    service.resultText = c.text;
    customerLogin();
    dm->Ticker = 12;
    EXPECT_FALSE(dm->ProcessLogin()) << c.what;
    EXPECT_FALSE(dm->LoggedIn) << c.what;
    // Every refusal resets the ticker, downloads nothing, stores no profile and shows exactly one
    // dialog.
    EXPECT_EQ(dm->Ticker, 0) << c.what;
    EXPECT_EQ(downloads, 0) << c.what;
    EXPECT_FALSE(dm->vtUser.FindKey({Variant(1001), Variant(0)})) << c.what << ": no profile stored";
    ASSERT_EQ(dialogs->count(), 1u) << c.what;
    const auto m = dialogs->last();
    EXPECT_EQ(m.kind, c.kind) << c.what;
    EXPECT_EQ(m.instruction, c.instruction) << c.what;
    EXPECT_EQ(m.content, c.content) << c.what;
    EXPECT_EQ(m.detail, c.detail) << c.what;
    if (c.type == tvResultType_UpdateRequired) {
      EXPECT_TRUE(dm->TerminateRequested);
      dm->UpdatePending = false;  // keep the test from starting the bytes as a program
    } else {
      // The other refusals also deactivate the profile and clear the customer number in the login
      // parameters.
      EXPECT_FALSE(dm->ProfileActive) << c.what;
      EXPECT_EQ(dm->LoginParams.CDo, 0) << c.what;
    }
  }
}

TEST_F(LoginTest, DamagedAnswerIsReportedAsALoginError) {
  // Bytes that are not a valid dataset make the answer undecodable, and the test expects the
  // general request error instead of a login refusal.
  service.session.Rabat->RabatDataSet->DataSetStream = {9, 9, 9};
  customerLogin();
  dm->Ticker = 5;
  EXPECT_FALSE(dm->ProcessLogin());
  // The ticker is reset here as well, as for the refusals.
  EXPECT_EQ(dm->Ticker, 0);
  ASSERT_EQ(dialogs->count(), 1u);
  const auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Error);
  EXPECT_EQ(m.instruction, "Během požadavku došlo k chybě!");
  EXPECT_EQ(m.content, "Server buď vrátil chybu nebo vaše připojení selhalo.");
  EXPECT_FALSE(m.detail.empty());
  EXPECT_EQ(m.footerLine, "Reakce na událost: Přihlášení k serveru");
}

} // namespace
} // namespace tonvel
