// Each scenario switch of the demo server, as the client receives it.

#include "DemoServerFixture.h"
#include "demo-server/server/B2BHandler.h"
#include "remote/codec/RemoteException.h"
#include "remote/channel/TransportError.h"

namespace tonvel::testing {
namespace {

// Adds to the fixture one request that needs a logged-in session, to show what a switch does to
// calls made after login.
class ScenarioTest : public DemoServerFixture {
protected:
  // A GetDocList of the open invoices on a session opened before the switch.
  Struct<tvRTServiceResult> request(const Credentials& c) {
    Struct<tvRTGetDocListRequest> r;
    c.fill(*r);
    r->DocType = 102;
    Struct<tvRTGetDocListResponse> response;
    return client().b2b().GetDocList(r, response);
  }
};

// One row of the table below: the switch to set, and the result type and text the client must then
// get.
struct ResultCase {
  const char* name;
  ScenarioSwitches scenario;
  tvResultType expected;
  const char* text;
};

TEST_F(ScenarioTest, SwitchesReplaceTheAnswerOfLoginAndOfLaterRequests) {
  ScenarioSwitches update;
  update.updateRequired = true;
  ScenarioSwitches session;
  session.invalidSession = true;
  ScenarioSwitches notify;
  notify.successNotify = "Sklad bude v pátek zavřený.";
  const ResultCase cases[] = {
      {"update required", update, tvResultType_UpdateRequired, B2BHandler::UpdateRequiredText},
      {"invalid session", session, tvResultType_InvalidSession, B2BHandler::InvalidSessionText},
      {"success notify", notify, tvResultType_SuccessNotify, "Sklad bude v pátek zavřený."},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The scenario is cleared first so that the login opening the session succeeds, whatever the
    // previous case set.
    setScenario({});
    const Credentials credentials = client().login("demo", "demo");
    setScenario(c.scenario);
    // The session was opened before the switch, so this shows the switch overriding requests of an
    // existing session.
    const auto later = request(credentials);
    EXPECT_EQ(later->ResultType, c.expected);
    EXPECT_EQ(later->ResultText, c.text);
    Struct<tvRTLoginResponse> response;
    // A fresh login gets the same result type as the later request.
    EXPECT_EQ(client().login(Credentials{"demo", "demo"}, response)->ResultType, c.expected);
  }
}

TEST_F(ScenarioTest, ExceptionsCarryTheServersTextOrTheLoginMarker) {
  const Credentials credentials = client().login("demo", "demo");
  ScenarioSwitches failing;
  failing.serverException = "Databáze není dostupná.";
  setScenario(failing);
  try {
    request(credentials);
    // This line runs only if request returned normally.
    ADD_FAILURE() << "no exception";
  } catch (const RemoteException& e) {
    EXPECT_STREQ(e.what(), "Databáze není dostupná.");
    // A server error is not an invalid login, so the marker must be absent.
    EXPECT_FALSE(e.hasMarker(LoginInvalidMarker));
  }

  ScenarioSwitches invalid;
  invalid.invalidLogin = true;
  setScenario(invalid);
  // Pass 0 tries a request of the open session and pass 1 a fresh login, and both must carry the
  // marker.
  for (int i = 0; i < 2; ++i) {
    try {
      if (i == 0) request(credentials);
      else client().login("demo", "demo");
      ADD_FAILURE() << "no exception";
    } catch (const RemoteException& e) {
      EXPECT_TRUE(e.hasMarker(LoginInvalidMarker)) << e.what();
    }
  }
}

TEST_F(ScenarioTest, UpdateServesAnInstallerOrAnEmptyOne) {
  Struct<tvRTGetUpdateResponse> response;
  // GetUpdate takes the credentials set here as headers rather than from a session.
  client().setHeaders("demo", "demo");
  EXPECT_EQ(client().b2b().GetUpdate(response)->ResultType, tvResultType_Error) << "no update without the switch";

  ScenarioSwitches update;
  update.updateRequired = true;
  setScenario(update);
  ASSERT_EQ(client().b2b().GetUpdate(response)->ResultType, tvResultType_Success);
  EXPECT_FALSE(response->UpdateStream.empty());
  EXPECT_FALSE(response->UpdateFileName.empty());
  // The name must be a bare file name with no path part.
  EXPECT_EQ(response->UpdateFileName.find('/'), std::string::npos);

  // updateEmpty is added while updateRequired is still set, which gives success with nothing to
  // install.
  update.updateEmpty = true;
  setScenario(update);
  ASSERT_EQ(client().b2b().GetUpdate(response)->ResultType, tvResultType_Success);
  EXPECT_TRUE(response->UpdateStream.empty());

  // The installer only for a user who proves who he is.
  for (const auto& [user, password] : {std::pair{"demo", "wrong"}, std::pair{"", ""}, std::pair{"nikdo", ""}}) {
    client().setHeaders(user, password);
    // The stream is cleared first, so an empty stream after the call proves the server sent none.
    response->UpdateStream.clear();
    EXPECT_EQ(client().b2b().GetUpdate(response)->ResultType, tvResultType_InvalidLogin) << user << "/" << password;
    EXPECT_TRUE(response->UpdateStream.empty()) << user;
  }
}

TEST_F(ScenarioTest, LoginCarriesTestModeSystemMessageAndOverdueNotice) {
  ScenarioSwitches s;
  s.testMode = true;
  s.systemMessageLevel = 2;
  s.systemMessage = "Servisní odstávka v sobotu.";
  s.overdue = true;
  setScenario(s);
  Struct<tvRTLoginResponse> response;
  ASSERT_EQ(client().login(Credentials{"demo", "demo"}, response)->ResultType, tvResultType_Success);
  EXPECT_TRUE(response->ServerInfo->K2TestMode);
  EXPECT_EQ(response->ServerInfo->SystemMessage, "Servisní odstávka v sobotu.");
  EXPECT_EQ(response->ServerInfo->SystemMessageLevel, 2);
  const tvRTInvoiceBalance& balance = *response->SessionData->InvoiceBalance;
  EXPECT_FALSE(balance.SuppressMessage);
  EXPECT_EQ(balance.OverdueTotal, Currency::fromInt(360));
  EXPECT_EQ(balance.OverdueLevel, 2);
  EXPECT_FALSE(balance.OverdueHeader.empty());
  EXPECT_FALSE(balance.OverdueMessage.empty());

  // A customer without overdue invoices still gets a notice to show.
  ASSERT_EQ(client().login(Credentials{"pobocka", "pobocka"}, response)->ResultType, tvResultType_Success);
  // With the overdue switch, even this customer gets a positive overdue total.
  EXPECT_GT(response->SessionData->InvoiceBalance->OverdueTotal, Currency());
}

TEST_F(ScenarioTest, DroppedConnectionsGetNoAnswerThenServiceResumes) {
  ScenarioSwitches s;
  s.dropConnections = 2;
  setScenario(s);
  // The first two attempts each find their connection dropped with no answer. The third is served,
  // so the count runs down with each drop.
  for (int i = 0; i < 2; ++i) EXPECT_THROW(client().login("demo", "demo"), TransportError) << i;
  EXPECT_NO_THROW(client().login("demo", "demo"));
  bool logged = false;
  // The server logs each dropped connection with the word DROP.
  for (const std::string& line : logLines()) logged = logged || line.find("DROP") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ScenarioTest, ALostAnswerIsCarriedOutAndNeverArrives) {
  ScenarioSwitches s;
  s.loseAnswerMethod = "Login";
  s.loseAnswers = 1;
  setScenario(s);
  try {
    client().login("demo", "demo");
    ADD_FAILURE() << "the answer arrived";
  } catch (const TransportError& e) {
    // The error must tell the client the request may have been carried out, since only the answer
    // was lost.
    EXPECT_TRUE(e.requestMayHaveArrived()) << e.what();
  }
  EXPECT_NO_THROW(client().login("demo", "demo")) << "only the first answer is lost";
  bool carriedOut = false;
  // The log proves the server did run the Login whose answer was withheld.
  for (const std::string& line : logLines()) carriedOut = carriedOut || line.find("LOST B2B Login") != std::string::npos;
  EXPECT_TRUE(carriedOut);
}

TEST_F(ScenarioTest, DelayedAnswersStillArrive) {
  ScenarioSwitches s;
  s.delayMs = 50;
  setScenario(s);
  EXPECT_NO_THROW(client().login("demo", "demo"));
}

TEST_F(ScenarioTest, SwitchesGivenAtStartApply) {
  ScenarioSwitches s;
  s.invalidSession = true;
  // Starts the server with the switch already in place, instead of setting it on a running server.
  startServer(s);
  Struct<tvRTLoginResponse> response;
  EXPECT_EQ(client().login(Credentials{"demo", "demo"}, response)->ResultType, tvResultType_InvalidSession);
}

} // namespace
} // namespace tonvel::testing
