#pragma once
// A demo server on free ports of 127.0.0.1 with the tiny test data in a
// temporary folder, and a client made of the client's own channel and
// proxies, which trusts the server's CA through its CA file.

#include "TinyServiceData.h"
#include "demo-server/server/DemoServer.h"
#include "remote/channel/TRemoteService.h"
#include "remote/contracts/FunctionTransport.h"
#include "remote/contracts/TB2BService_Proxy.h"
#include "remote/contracts/TDocService_Proxy.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tonvel::testing {

// The login part the client puts into every request.
struct Credentials {
  std::string username;
  std::string password;
  std::int32_t cdo = 0;
  std::int64_t userId = 0;
  std::int64_t accessId = 0;

  template <typename Request>
  void fill(Request& r) const {
    r.Username = username;
    r.Password = password;
    r.CDo = cdo;
    r.UserID = userId;
    r.AccessID = accessId;
    r.ClientVersion = 10902;
  }
};

class DemoClient {
public:
  DemoClient(const DemoServer& server, const std::filesystem::path& caFile);

  TRemoteService& b2bChannel() { return b2bChannel_; }
  TB2BService_Proxy& b2b() { return b2b_; }
  TDocService_Proxy& doc() { return doc_; }
  // The identity headers of the following B2B requests.
  void setHeaders(const std::string& username, const std::string& password);

  // Logs in and returns the credentials of the session; fails the test
  // when the login is refused.
  Credentials login(const std::string& username, const std::string& password, std::int32_t cdo = 0,
                    std::int64_t userId = 0);
  Struct<tvRTServiceResult> login(const Credentials& c, Struct<tvRTLoginResponse>& response);

private:
  ChannelSettings settings(const std::filesystem::path& caFile) const;
  std::mutex headerMutex_;
  std::string username_;
  std::string password_;
  TRemoteService b2bChannel_;
  TRemoteService docChannel_;
  FunctionTransport b2bTransport_;
  FunctionTransport docTransport_;
  TB2BService_Proxy b2b_;
  TDocService_Proxy doc_;
};

class DemoServerFixture : public ::testing::Test {
protected:
  void SetUp() override { startServer(); }
  void TearDown() override { server_.reset(); }

  void startServer(const ScenarioSwitches& scenario = {});
  void restartServer();
  DemoServer& server() { return *server_; }
  DemoClient& client();
  std::filesystem::path dataFolder() const { return folder_.path() / "data"; }
  std::vector<std::string> logLines();

  // The data the server answers from; the tiny test set unless a fixture says otherwise.
  virtual DemoServiceData makeData() { return TinyServiceData(); }

  // Scenario switches on the running server.
  void setScenario(const ScenarioSwitches& s) { server_->setScenario(s); }

private:
  TempFolder folder_;
  std::unique_ptr<DemoServer> server_;
  std::unique_ptr<DemoClient> client_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

inline std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A PDF file with its header, cross-reference table and end marker.
inline void ExpectValidPdf(const std::vector<std::uint8_t>& bytes) {
  const std::string pdf = text(bytes);
  ASSERT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
  const auto startxref = pdf.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

} // namespace tonvel::testing
