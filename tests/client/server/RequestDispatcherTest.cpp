// Every branch of the request dispatcher against a real HTTPS server on
// 127.0.0.1 that speaks the ordering service.
#include "client/core/TMainDM.h"

#include "client/ScriptedOrderingService.h"
#include "remote/codec/RemoteException.h"
#include "remote/contracts/IB2BService.h"
#include "remote/contracts/ServiceDispatcher.h"
#include "remote/tls/CertificateAuthority.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

// A scripted ordering service: every method answers with the result the
// test set, or throws the fault the test set.
class ScriptedB2B final : public IB2BService {
public:
  tvResultType resultType = tvResultType_Success;
  std::string resultText;
  std::string fault;  // thrown as a server exception when not empty
  Bytes updateStream;
  std::string updateFileName = "setup.bin";
  bool updateDemandsUpdate = false;  // GetUpdate itself answers with an update demand

  // Shared body of the ordinary request methods: a non-empty fault takes precedence over
  // resultType and is thrown as a RemoteException, so the dispatcher sees a server exception
  // instead of a result object.
  Struct<tvRTServiceResult> answer() {
    if (!fault.empty()) throw RemoteException("Exception", fault);
    Struct<tvRTServiceResult> r;
    r->ResultType = resultType;
    r->ResultText = resultText;
    return r;
  }
  // Each ordinary method ignores its request and leaves its response untouched, then returns
  // answer(), so the fields set by a test apply to whichever request type the dispatcher sends.
  Struct<tvRTServiceResult> Login(const Struct<tvRTLoginRequest>&, Struct<tvRTLoginResponse>&) override { return answer(); }
  Struct<tvRTServiceResult> GetData(const Struct<tvRTGetDataRequest>&, Struct<tvRTGetDataResponse>&) override { return answer(); }
  Struct<tvRTServiceResult> FetchNext(const Struct<tvRTFetchNextRequest>&, Struct<tvRTFetchNextResponse>&) override { return answer(); }
  Struct<tvRTServiceResult> GetDocList(const Struct<tvRTGetDocListRequest>&, Struct<tvRTGetDocListResponse>&) override { return answer(); }
  Struct<tvRTServiceResult> GetDocument(const Struct<tvRTGetDocumentRequest>&, Struct<tvRTGetDocumentResponse>&) override { return answer(); }
  Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>&, Struct<tvRTUpdateOrderResponse>&) override { return answer(); }
  Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>&, Struct<tvRTSaveOrderResponse>&) override { return answer(); }
  // Answers the download request that the dispatcher sends after an update demand. It fills every
  // update field, and its own result is UpdateRequired only when updateDemandsUpdate is set, which
  // lets a test check that the dispatcher makes a single update request and does not loop.
  Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>& response) override {
    response->UpdateFileName = updateFileName;
    // The update test expects this percent-wrapped name to be replaced by the environment variable
    // of the same name, and the installer to receive the result as its /PASSWORD argument.
    response->UpdatePassword = "%TONVEL_TEST_PW%";
    response->UpdateMessage = "Verze 1.9.3";
    // The update test expects these words to reach the installer as separate arguments, after
    // /PASSWORD and /DIR.
    response->UpdateParams = "/SILENT /NORESTART";
    response->UpdateStream = updateStream;
    Struct<tvRTServiceResult> r;
    r->ResultType = updateDemandsUpdate ? tvResultType_UpdateRequired : tvResultType_Success;
    return r;
  }
};

// Runs the ordering service on the loopback HTTPS server provided by the base fixture. The base
// also supplies the members service, dialogs, server and dispatcher that the tests use.
class RequestDispatcherTest : public test::LoopbackServiceFixture<ScriptedB2B> {
protected:
  void SetUp() override {
    LoopbackServiceFixture::SetUp();
    // Credentials with blanks around them: the identity headers carry them trimmed.
    dm->LoginParams.Create(1001, 0, "  demo ", " tajne heslo ");
  }

  // Sends an order recalculation with an empty request and returns the dispatcher's overall
  // success. The tests expect "Přepočet objednávky" as the operation name of this request, both in
  // Operation and in each dialog footer.
  bool recalc() {
    Struct<tvRTUpdateOrderRequest> request;
    Struct<tvRTUpdateOrderResponse> response;
    return dm->InvokeRequest(rtUpdateOrder, request, response);
  }
};

// Each row sets one server answer and checks several results: the return value, whether the login
// survives, the operation name, and the kind and texts of the single dialog.
TEST_F(RequestDispatcherTest, AnswersEndInTheirDialogsAndLoginState) {
  struct Case {
    const char* what;
    tvResultType type;
    std::string text, fault;
    bool answer, staysLoggedIn;
    int dialogs;
    DialogKind kind;
    std::string instruction, content, detail;
  };
  // Instruction shared by the three rows that end the login; noLogin is their common detail line.
  const std::string failed = "Přihlášení k serveru se nezdařilo!";
  const std::string noLogin = "Bez přihlášení nebude program fungovat správně.";
  // Rows with an empty fault return a result of their type, and rows with a fault throw it
  // instead. A notice still succeeds, while a refusal fails but keeps the login. The login marker
  // counts even with other words and a number around it, whereas a plain server fault keeps the
  // login.
  const Case cases[] = {
      {"success", tvResultType_Success, "", "", true, true, 0, DialogKind::Info, "", "", ""},
      {"success with a notice", tvResultType_SuccessNotify, "Sklad se zavírá v 15:00.", "", true, true, 1,
       DialogKind::Info, "Hlášení", "Hlášení ze serveru", "Sklad se zavírá v 15:00."},
      {"refusal", tvResultType_Error, "Položka 123 neexistuje.", "", false, true, 1, DialogKind::Error,
       "Během požadavku došlo k chybě!", "Server buď vrátil chybu nebo vaše připojení selhalo.",
       "Položka 123 neexistuje."},
      {"expired session", tvResultType_InvalidSession, "x", "", false, false, 1, DialogKind::Error, failed,
       "Vypršelo vaše přihlášení a proto je nutné se znovu přihlásit.", noLogin},
      {"refused login", tvResultType_InvalidLogin, "Účet je zablokován.", "", false, false, 1, DialogKind::Warning,
       failed, "Účet je zablokován.", noLogin},
      {"invalid login marker", tvResultType_Success, "", "Přístup odepřen <![LOGIN INVALID]!> (42)", false, false, 1,
       DialogKind::Error, failed, "Vaše přihlašovací údaje nejsou platné a proto je nutné se znovu přihlásit.",
       noLogin},
      {"server fault", tvResultType_Success, "", "Database deadlock", false, true, 1, DialogKind::Error,
       "Během požadavku došlo k chybě!", "Server buď vrátil chybu nebo vaše připojení selhalo.", "Database deadlock"},
  };
  for (const auto& c : cases) {
    // Each row starts from an empty dialog log and an active, logged-in profile with fresh
    // credentials, because the rows that log out clear all three.
    dialogs->clear();
    dm->LoggedIn = dm->ProfileActive = true;
    dm->LoginParams.Create(1001, 0, "demo", "demo");
    service.resultType = c.type;
    service.resultText = c.text;
    service.fault = c.fault;
    EXPECT_EQ(recalc(), c.answer) << c.what;
    EXPECT_EQ(dm->LoggedIn, c.staysLoggedIn) << c.what;
    // Checked on the silent success row too, so the operation name is set whether or not a dialog
    // appears.
    EXPECT_EQ(dm->Operation, "Přepočet objednávky") << c.what;
    // ASSERT stops the row when the dialog count differs, before dialogs->last() is read.
    ASSERT_EQ(dialogs->count(), static_cast<size_t>(c.dialogs)) << c.what;
    if (c.dialogs == 0) continue;
    auto m = dialogs->last();
    EXPECT_EQ(m.kind, c.kind) << c.what;
    EXPECT_EQ(m.instruction, c.instruction) << c.what;
    EXPECT_EQ(m.content, c.content) << c.what;
    EXPECT_EQ(m.detail, c.detail) << c.what;
    EXPECT_EQ(m.footerLine, "Reakce na událost: Přepočet objednávky") << c.what;
    // Rows that log out must also deactivate the profile and blank the stored username.
    if (!c.staysLoggedIn) {
      EXPECT_FALSE(dm->ProfileActive) << c.what;
      EXPECT_EQ(dm->LoginParams.Username, "") << c.what;
    }
  }
}

// Remembers how each request showed its progress.
class RecordingProgress final : public ProgressSink {
public:
  // Progress calls in the order they came; a run of received calls is kept as one entry, because a
  // transfer reports its progress many times.
  std::vector<std::string> calls;
  void show(bool cursorOnly) override { calls.push_back(cursorOnly ? "cursor" : "window"); }
  void close() override { calls.push_back("close"); }
  void received(int64_t, int64_t) override {
    if (calls.empty() || calls.back() != "received") calls.push_back("received");
  }
};

// A normal request opens the progress window, reports the transfer and closes it. A silent request
// shows only the busy cursor and closes it, with no transfer reports in between.
TEST_F(RequestDispatcherTest, SilentRequestsShowOnlyTheBusyCursor) {
  auto progress = std::make_shared<RecordingProgress>();
  dm->Progress = progress;
  ASSERT_TRUE(recalc());
  EXPECT_EQ(progress->calls, (std::vector<std::string>{"window", "received", "close"}));

  progress->calls.clear();
  Struct<tvRTUpdateOrderRequest> request;
  Struct<tvRTUpdateOrderResponse> response;
  ASSERT_TRUE(dm->InvokeRequest(rtUpdateOrder, request, response, /*silent=*/true));
  EXPECT_EQ(progress->calls, (std::vector<std::string>{"cursor", "close"})) << "no transfer shown without the window";
}

// Two different request types are sent, and each recorded request must carry the same identity
// headers.
TEST_F(RequestDispatcherTest, EveryRequestCarriesTheIdentityHeaders) {
  ASSERT_TRUE(recalc());
  Struct<tvRTGetDocListRequest> request;
  Struct<tvRTGetDocListResponse> response;
  ASSERT_TRUE(dm->InvokeRequest(rtGetDocList, request, response));
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.header("UserID"), "0");
    EXPECT_EQ(r.header("Username"), "demo");
    // Like Username, the password header carries the value set in SetUp with its surrounding
    // blanks removed.
    EXPECT_EQ(r.header("Password"), "tajne heslo");
    EXPECT_EQ(r.header("ClientVersion"), "10902");
    EXPECT_EQ(r.header("User-Agent"), "Tonvel Client TARVO");
    auto id = r.header("ClientID");
    ASSERT_TRUE(id.has_value());
    // The ClientID is 38 characters long, and it stays identical across requests because each one
    // is compared with the first.
    EXPECT_EQ(id->size(), 38u);
    EXPECT_EQ(*id, requests.front().header("ClientID"));
    // The header is missing entirely, which is stricter than being present with an empty value.
    EXPECT_FALSE(r.header("UpdateMode").has_value()) << "empty while no update is pending";
  }
}

TEST_F(RequestDispatcherTest, TransportFailuresAndWrongTypesEndInTheErrorDialog) {
  // Nothing listens on loopback port 1, so the connection is refused. The error dialog's detail
  // carries the transport message, and the login is kept.
  dm->SetServerURL("https://127.0.0.1:1/TonvelTARVO/bin");
  EXPECT_FALSE(recalc());
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!");
  EXPECT_FALSE(dialogs->last().detail.empty());
  EXPECT_TRUE(dm->LoggedIn) << "a lost connection is no log-out";

  dialogs->clear();
  dm->SetServerURL(server->url("/TonvelTARVO/bin"));
  Struct<tvRTUpdateOrderRequest> request;
  Struct<tvRTUpdateOrderResponse> response;
  // The request type names a save while the structures belong to a recalculation; the dispatcher
  // rejects this pairing with the detail checked below.
  EXPECT_FALSE(dm->InvokeRequest(rtSaveOrder, request, response));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().detail, "[InvokeRequest] Unknown RequestType!");
}

TEST_F(RequestDispatcherTest, ServerUrlDefaultsAndUntrustedServersAreRefused) {
  // An empty URL is replaced by TMainDM::DefaultServerURL.
  dm->SetServerURL("");
  EXPECT_EQ(dm->ServerURL(), TMainDM::DefaultServerURL);

  dm->SetServerURL(server->url("/TonvelTARVO/bin"));
  // With the CA file cleared and the channel settings applied again, the test server's certificate
  // cannot be verified. The TLS handshake fails before any request is recorded.
  dm->GlobalConfig->fCaFile.clear();
  dm->ApplyChannelSettings();
  EXPECT_FALSE(recalc()) << "the demo CA is not trusted without the CA file";
  EXPECT_NE(dialogs->last().detail.find("certificate"), std::string::npos) << dialogs->last().detail;
  EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(RequestDispatcherTest, UpdateDemandedDuringRecalculationDownloadsAndLaunchesAtExit) {
  // The downloaded installer is a shell script that writes each of its arguments on its own line
  // to this marker file. The test reads the file to see how the installer was started.
  fs::path marker = fs::path(home) / "installer-args.txt";
  std::string script = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + marker.string() + "'\n";
  service.updateStream.assign(script.begin(), script.end());
  // The server's name contains backslash and slash directory parts; the expectation below keeps
  // only setup-1.9.3.sh inside the updates folder.
  service.updateFileName = "..\\..\\tmp/setup-1.9.3.sh";
  service.resultType = tvResultType_UpdateRequired;
  // Supplies the value for the %TONVEL_TEST_PW% placeholder; the variable is removed at the end of
  // the test.
  setenv("TONVEL_TEST_PW", "heslo123", 1);

  // The recalculation itself fails. The update demand leads to a second request that downloads the
  // installer, marks it pending and asks the program to terminate.
  EXPECT_FALSE(recalc());
  EXPECT_TRUE(dm->UpdatePending);
  EXPECT_TRUE(dm->TerminateRequested);
  EXPECT_EQ(dm->PendingUpdateFile, Paths().UpdatesDir + "setup-1.9.3.sh") << "reduced to a base name";
  ASSERT_EQ(dialogs->count(), 1u);
  auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Warning);
  EXPECT_EQ(m.instruction, "Operace byla přerušena, protože je dostupná nová verze!");
  EXPECT_EQ(m.content, "Bude instalována nová verze a program bude znovu spuštěn. Následně můžete pokračovat v práci.");
  EXPECT_EQ(m.detail, "Verze 1.9.3");
  EXPECT_EQ(m.footerLine, "Reakce na událost: Aktualizace programu");
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  // The second recorded request is the download, and it carries UpdateMode "1".
  EXPECT_EQ(requests[1].header("UpdateMode"), "1");
  // The updates folder is limited to owner read, write and execute, with no group or other bits.
  EXPECT_EQ(fs::status(Paths().UpdatesDir).permissions() & fs::perms::all, fs::perms::owner_all);

  // Meanwhile someone puts another program under the installer's name:
  // what starts is still the file that was downloaded.
  fs::remove(dm->PendingUpdateFile);
  {
    // Writes a different script at the same path and makes it executable, so the marker shows
    // which content actually runs.
    std::ofstream swapped(dm->PendingUpdateFile);
    swapped << "#!/bin/sh\necho swapped > '" << marker.string() << "'\n";
  }
  fs::permissions(dm->PendingUpdateFile, fs::perms::owner_all);

  dm.reset();  // the program ends: the installer starts
  std::string args;
  // Polls the marker for up to 100 × 50 ms = 5 s, because the installer runs as a separate
  // process. The loop ends at the first non-empty read.
  for (int i = 0; i < 100 && args.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(marker);
    std::stringstream ss;
    ss << in.rdbuf();
    args = ss.str();
  }
  // Expects the downloaded script's output instead of "swapped". The arguments appear in order:
  // the expanded /PASSWORD, /DIR set to the application folder, then the server's two parameters.
  EXPECT_EQ(args, "/PASSWORD=heslo123\n/DIR=" + Paths().AppDir + "\n/SILENT\n/NORESTART\n");
  unsetenv("TONVEL_TEST_PW");
}

TEST_F(RequestDispatcherTest, AnUpdatesFolderOfAnotherUserIsRefused) {
  // Handing a folder to another owner needs root, so the test is skipped for other users.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the folder away";
  // Gives the updates folder to an owner other than the user running the test.
  ASSERT_EQ(::chown(Paths().UpdatesDir.c_str(), 4242, 4242), 0);
  service.updateStream = {'#', '!'};
  service.resultType = tvResultType_UpdateRequired;
  // A refused folder leaves no pending update and no termination request, and the folder stays
  // empty. The dialog's content mentions the other user ("jinému uživateli").
  EXPECT_FALSE(recalc());
  EXPECT_FALSE(dm->UpdatePending);
  EXPECT_FALSE(dm->TerminateRequested);
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Při stažení nové verze nastala chyba!");
  EXPECT_NE(dialogs->last().content.find("jinému uživateli"), std::string::npos) << dialogs->last().content;
  EXPECT_TRUE(fs::is_empty(Paths().UpdatesDir));
}

// During login an update demand produces an Info dialog with "Je dostupná nová verze!" instead of
// the warning used during a recalculation. The request still returns false.
TEST_F(RequestDispatcherTest, UpdateAtLoginIsAnnouncedAsInformation) {
  service.updateStream = {1, 2, 3};
  service.resultType = tvResultType_UpdateRequired;
  Struct<tvRTLoginRequest> request;
  Struct<tvRTLoginResponse> response;
  EXPECT_FALSE(dm->InvokeRequest(rtLogin, request, response));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().kind, DialogKind::Info);
  EXPECT_EQ(dialogs->last().instruction, "Je dostupná nová verze!");
  dm->UpdatePending = false;  // keep the test from starting the bytes as a program
}

// An empty update stream (the default) counts as a failed download. The error dialog appears, the
// program keeps running, and no update is marked pending.
TEST_F(RequestDispatcherTest, EmptyInstallerKeepsTheProgramRunning) {
  service.resultType = tvResultType_UpdateRequired;
  EXPECT_FALSE(recalc());
  EXPECT_FALSE(dm->UpdatePending);
  EXPECT_FALSE(dm->TerminateRequested);
  ASSERT_EQ(dialogs->count(), 1u);
  auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Error);
  EXPECT_EQ(m.instruction, "Při stažení nové verze nastala chyba!");
  EXPECT_EQ(m.content, "Nepodařilo se stáhnout novou verzi, aktualizace nebude provedena.");
  EXPECT_EQ(m.detail, "Zkuste spustit aplikaci znovu nebo zrestartujte počítač.");

  // The next request goes without the update mode.
  service.resultType = tvResultType_Success;
  EXPECT_TRUE(recalc());
  // After the failed download, the next request is sent without the UpdateMode header.
  EXPECT_FALSE(server->requests().back().header("UpdateMode").has_value());
}

// How often `text` stands in the daily logs of this installation.
int logCount(const std::string& text) {
  // Occurrences may overlap, because each search restarts one character after the last match. The
  // error_code overload yields no entries, and so 0, when the log folder cannot be listed.
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Paths().LogDir, ec)) {
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string log = ss.str();
    for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1)) ++count;
  }
  return count;
}

TEST_F(RequestDispatcherTest, PlainHttpOnlyWhenTheSettingsAllowIt) {
  // A plain-HTTP loopback server that passes bodies to the same service dispatcher, so any request
  // that got through would succeed.
  testing::LoopbackServer plain([this](const testing::RecordedRequest& r) {
    Bytes body(r.body.begin(), r.body.end());
    Bytes reply = dispatcher.dispatch(body);
    return testing::LoopbackResponse{200, std::string(reply.begin(), reply.end())};
  });
  dm->SetServerURL(plain.url("/TonvelTARVO/bin"));
  // With plain HTTP not allowed, the request fails before it is sent: the server records nothing
  // and the detail contains "(http)".
  EXPECT_FALSE(recalc());
  EXPECT_TRUE(plain.requests().empty()) << "the password never left in clear";
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!");
  EXPECT_NE(dialogs->last().detail.find("(http)"), std::string::npos) << dialogs->last().detail;

  // The document service the server announces follows the same rule.
  dm->SetDocServerURL(plain.url("/TonvelDocServer/bin"));
  // An http document-server URL is replaced by TMainDM::DefaultDocServerURL.
  EXPECT_EQ(dm->DocServerURL(), TMainDM::DefaultDocServerURL);

  const std::string warning = "nešifrované spojení se serverem (http)";
  // Plain HTTP is allowed and the settings are applied twice. The log warning must still appear
  // only once.
  dm->GlobalConfig->fAllowPlainHttp = true;
  dm->ApplyChannelSettings();
  dm->ApplyChannelSettings();
  EXPECT_TRUE(recalc());
  EXPECT_EQ(plain.requests().size(), 1u);
  EXPECT_EQ(logCount(warning), 1) << "warned once per run";
  // Once plain HTTP is allowed, the http document-server URL is kept.
  dm->SetDocServerURL(plain.url("/TonvelDocServer/bin"));
  EXPECT_EQ(dm->DocServerURL(), plain.url("/TonvelDocServer/bin"));
}

// The transfer library reads these as http too: the rule judges the scheme
// it parses, not how the text begins, for both services.
TEST_F(RequestDispatcherTest, OddSpellingsOfHttpAreRefusedBeforeAnyRequest) {
  // Answers with an empty default response; only its port and its record of requests are used.
  testing::LoopbackServer plain([](const testing::RecordedRequest&) { return testing::LoopbackResponse{}; });
  const std::string hostPort = "127.0.0.1:" + std::to_string(plain.port());
  // Four spellings: one slash, three slashes, upper case, and mixed case with one slash. Each one
  // must be refused as http.
  for (const std::string& url : {"http:/" + hostPort + "/TonvelTARVO/bin", "http:///" + hostPort + "/TonvelTARVO/bin",
                                 "HTTP://" + hostPort + "/TonvelTARVO/bin", "hTtP:/" + hostPort + "/TonvelTARVO/bin"}) {
    SCOPED_TRACE(url);
    dialogs->clear();
    dm->SetServerURL(url);
    EXPECT_FALSE(recalc());
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_NE(dialogs->last().detail.find("(http)"), std::string::npos) << dialogs->last().detail;
    dm->SetDocServerURL(url);
    // The same spelling given for the document server falls back to TMainDM::DefaultDocServerURL.
    EXPECT_EQ(dm->DocServerURL(), TMainDM::DefaultDocServerURL);
  }
  EXPECT_TRUE(plain.requests().empty()) << "the password never left in clear";
}

// When the download request itself answers UpdateRequired, it counts as a failed download: exactly
// two requests, no pending update and no termination.
TEST_F(RequestDispatcherTest, UpdateDemandOnTheUpdateRequestIsAFailedDownload) {
  service.resultType = tvResultType_UpdateRequired;
  service.updateDemandsUpdate = true;
  service.updateStream = {1, 2, 3};
  EXPECT_FALSE(recalc());
  EXPECT_FALSE(dm->UpdatePending);
  EXPECT_FALSE(dm->TerminateRequested);
  ASSERT_EQ(server->requests().size(), 2u) << "one update request, not a loop";
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Při stažení nové verze nastala chyba!");
  EXPECT_EQ(dialogs->last().content, "Nepodařilo se stáhnout novou verzi, aktualizace nebude provedena.");
}

// A TLS server using the test CA's certificate answers 502 with an HTML page containing both
// markers. Markers inside a page that is not a service answer must neither log out nor start an
// update download.
TEST_F(RequestDispatcherTest, MarkersInAProxyErrorPageAreOnlyAnError) {
  testing::LoopbackServer proxy(
      [](const testing::RecordedRequest&) {
        return testing::LoopbackResponse{
            502, "<html><body>Bad gateway <![UPDATE REQUIRED]!> <![LOGIN INVALID]!></body></html>", "text/html"};
      },
      testing::LoopbackServer::Tls{ca->serverCertFile(), ca->serverKeyFile()});
  dm->SetServerURL(proxy.url("/TonvelTARVO/bin"));
  EXPECT_FALSE(recalc());
  EXPECT_TRUE(dm->LoggedIn) << "a proxy page logs nobody out";
  EXPECT_FALSE(dm->UpdatePending);
  EXPECT_EQ(proxy.requests().size(), 1u) << "no update download";
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!");
  // The detail names the HTTP status 502.
  EXPECT_NE(dialogs->last().detail.find("502"), std::string::npos) << dialogs->last().detail;
}

} // namespace
} // namespace tonvel
