/*
 * Builds the test client and the per-test demo server. DemoClient wires each of its two services
 * as a channel, then a FunctionTransport lambda posting through it, then a proxy over that
 * transport; on every new B2B connection it adds identity headers taken from fields guarded by a
 * mutex, and its login sets those fields before calling the proxy. DemoServerFixture starts a
 * server with port 0 for both services and the current makeData, and collects the server's log
 * lines under a second mutex. It creates the client lazily on first use, so after a restart the
 * next client() call connects to the new server and its CA file.
 */
#include "DemoServerFixture.h"

namespace tonvel::testing {

// The members are initialised in declaration order, so the channels exist before the transports
// whose lambdas post through them, and the transports exist before the proxies built on them. The
// lambdas capture this.
DemoClient::DemoClient(const DemoServer& server, const std::filesystem::path& caFile)
    : b2bChannel_(server.b2bUrl(), "B2BService", settings(caFile)),
      docChannel_(server.docUrl(), "DocService", settings(caFile)),
      b2bTransport_([this](const Bytes& m) { return b2bChannel_.post(m); }),
      docTransport_([this](const Bytes& m) { return docChannel_.post(m); }),
      b2b_(b2bTransport_),
      doc_(docTransport_) {
  // Runs for each new B2B connection and reads the names last stored by setHeaders. The UserID
  // header is always "0". The doc channel gets no such headers.
  b2bChannel_.setOnOpenConnection([this](HttpHeaders& headers) {
    std::lock_guard lock(headerMutex_);
    headers.push_back({"UserID", "0"});
    headers.push_back({"Username", username_});
    headers.push_back({"Password", password_});
    headers.push_back({"ClientVersion", "10902"});
  });
}

ChannelSettings DemoClient::settings(const std::filesystem::path& caFile) const {
  ChannelSettings s;
  s.tls.extraCaFile = caFile;
  // Each channel waits up to 60 seconds.
  s.timeout = std::chrono::milliseconds(60000);
  return s;
}

void DemoClient::setHeaders(const std::string& username, const std::string& password) {
  std::lock_guard lock(headerMutex_);
  username_ = username;
  password_ = password;
}

// The headers are set before Login so that the connection carries the same user name and password
// as the request body. Every login asks for a new session.
Struct<tvRTServiceResult> DemoClient::login(const Credentials& c, Struct<tvRTLoginResponse>& response) {
  Struct<tvRTLoginRequest> request;
  c.fill(*request);
  request->CreateNewSession = true;
  request->ClientInfo->ComputerName = "test";
  setHeaders(c.username, c.password);
  return b2b_.Login(request, response);
}

// Returns the credentials completed from the session: cdo, userId and accessId come from the
// answer, so a staff login that named a customer gets that customer back.
Credentials DemoClient::login(const std::string& username, const std::string& password, std::int32_t cdo,
                              std::int64_t userId) {
  Credentials c{username, password, cdo, userId, 0};
  Struct<tvRTLoginResponse> response;
  const Struct<tvRTServiceResult> result = login(c, response);
  EXPECT_EQ(result->ResultType, tvResultType_Success) << result->ResultText;
  const tvRTSessionData& s = *response->SessionData;
  c.cdo = s.Customer->CDo;
  c.userId = s.User->UserID;
  c.accessId = s.User->AccessID;
  return c;
}

// The client is dropped before the server is replaced, so the next client() call connects to the
// new server's URLs and CA file.
void DemoServerFixture::startServer(const ScenarioSwitches& scenario) {
  client_.reset();
  server_.reset();
  DemoServerSettings settings;
  settings.dataFolder = dataFolder();
  // Port 0 on both services; tests read the actual addresses back through b2bUrl and docUrl.
  settings.b2bPort = 0;
  settings.docPort = 0;
  settings.scenario = scenario;
  // The log callback appends each line under logMutex_, the same lock logLines takes.
  server_ = std::make_unique<DemoServer>(settings, makeData(), [this](std::string_view line) {
    std::lock_guard lock(logMutex_);
    log_.emplace_back(line);
  });
  server_->start();
}

// Restarts with default scenario switches, so any switches set by setScenario are dropped.
void DemoServerFixture::restartServer() { startServer(); }

DemoClient& DemoServerFixture::client() {
  if (!client_) client_ = std::make_unique<DemoClient>(*server_, server_->caFile());
  return *client_;
}

// Returns a copy taken under the lock.
std::vector<std::string> DemoServerFixture::logLines() {
  std::lock_guard lock(logMutex_);
  return log_;
}

} // namespace tonvel::testing
