/*
 * Tests TRemoteService, which posts a binary body over HTTP or HTTPS and returns the answer body,
 * against loopback servers from ChannelFixture that record what they receive. A service is built
 * from a URL, a service name and optional ChannelSettings. Between posts, setSettings,
 * setTargetUrl and the hooks change what the next post does. Each failure surfaces as a
 * TransportError whose kind() the tests check. After each post, lastConnectionVerified() reports
 * whether that request's TLS peer was verified.
 */
#include "ChannelFixture.h"
#include "ClosingServer.h"

#include "remote/channel/TRemoteService.h"
#include "remote/channel/TransportError.h"

#include <gmock/gmock.h>

#include <atomic>
#include <numeric>
#include <thread>

namespace tonvel {
namespace {

using ::testing::HasSubstr;

class RemoteServiceTest : public ChannelFixture {
protected:
  // The fixture's own test authority is unknown to the system store, so only settings carrying its
  // CA file as an extra trust anchor let the HTTPS server's certificate verify.
  static ChannelSettings trustingOurCa() {
    ChannelSettings settings;
    settings.tls.extraCaFile = authority().caFile();
    return settings;
  }

  // Returns the kind of the TransportError a post throws and optionally hands back its text. If
  // the post succeeds, it records a test failure and returns Other, so a caller that expects Other
  // still fails in that case.
  static TransportError::Kind postFailure(TRemoteService& service, std::string* message = nullptr) {
    try {
      service.post(bytes("RO107 request"));
    } catch (const TransportError& e) {
      if (message) *message = e.what();
      return e.kind();
    }
    ADD_FAILURE() << "post succeeded";
    return TransportError::Kind::Other;
  }
};

TEST_F(RemoteServiceTest, PostsOverVerifiedHttpsWithTheExtraCa) {
  auto server = httpsServer(echo);
  TRemoteService service(server->url("/TonvelTARVO/bin"), "B2BService", trustingOurCa());
  Bytes message(256);
  // The 256 bytes run through 0..255, so a body handled as a NUL-terminated string would come back
  // cut short.
  std::iota(message.begin(), message.end(), 0);  // every byte value, zeros included

  EXPECT_EQ(service.post(message), message);
  EXPECT_TRUE(service.lastConnectionVerified());

  const auto seen = server->requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/TonvelTARVO/bin");
  EXPECT_EQ(seen[0].body, text(message));
  EXPECT_EQ(seen[0].header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(seen[0].header("User-Agent"), "Tonvel Client TARVO");
}

// With no extra CA the handshake fails before any HTTP is sent. The error must name the URL and
// mention the certificate, and the server must record no request.
TEST_F(RemoteServiceTest, RefusesOurServerWithoutItsCaAndSendsNothing) {
  auto server = httpsServer(echo);
  TRemoteService service(server->url("/bin"), "DocService");
  std::string message;
  EXPECT_EQ(postFailure(service, &message), TransportError::Kind::Tls);
  EXPECT_THAT(message, HasSubstr(server->url("/bin")));
  EXPECT_THAT(message, HasSubstr("certificate"));
  EXPECT_TRUE(server->requests().empty());
  EXPECT_FALSE(service.lastConnectionVerified());
}

TEST_F(RemoteServiceTest, UntrustedAuthorityIsAcceptedOnlyByOptInAndNeverCountsAsVerified) {
  auto server = httpsServer(echo);
  ChannelSettings settings = trustingOurCa();
  TRemoteService service(server->url("/bin"), "B2BService", settings);
  service.post(bytes("first"));
  ASSERT_TRUE(service.lastConnectionVerified());

  // Dropping the CA and opting in to an untrusted authority lets the same server through. The
  // connection must still report unverified, because nothing vouched for the certificate.
  settings.tls.extraCaFile.clear();
  settings.tls.acceptUntrustedAuthority = true;
  service.setSettings(settings);
  EXPECT_EQ(text(service.post(bytes("second"))), "second");
  EXPECT_FALSE(service.lastConnectionVerified());
}

TEST_F(RemoteServiceTest, VerifiedFlagIsClearedByAFailedRequest) {
  auto server = httpsServer(echo);
  TRemoteService service(server->url("/bin"), "B2BService", trustingOurCa());
  service.post(bytes("ok"));
  ASSERT_TRUE(service.lastConnectionVerified());
  // Once the server is stopped, the next post fails, and a failed request must not leave the
  // previous request's verified state behind.
  server->stop();
  postFailure(service);
  EXPECT_FALSE(service.lastConnectionVerified());
}

TEST_F(RemoteServiceTest, ExtraCaFileThatIsMissingOrNotACertificateIsATlsError) {
  auto server = httpsServer(echo);
  // One path that does not exist beside the CA file, and one existing PEM file that holds a
  // private key rather than a certificate. Both must be TLS errors naming the file.
  for (const auto& file : {authority().caFile().parent_path() / "missing.pem", authority().serverKeyFile()}) {
    ChannelSettings settings;
    settings.tls.extraCaFile = file;
    TRemoteService service(server->url("/bin"), "B2BService", settings);
    std::string message;
    EXPECT_EQ(postFailure(service, &message), TransportError::Kind::Tls) << file;
    EXPECT_THAT(message, HasSubstr(file.string()));
  }
  // Both failures happen while loading trust, so nothing reaches the server.
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(RemoteServiceTest, PlainHttpWorksAndIsNotVerified) {
  auto server = httpServer(echo);
  TRemoteService service(server->url("/bin"), "B2BService");
  EXPECT_EQ(text(service.post(bytes("plain"))), "plain");
  EXPECT_FALSE(service.lastConnectionVerified());
}

// The hook runs for every request, so a header that changes between two
// requests (UpdateMode during an update download) goes out current.
TEST_F(RemoteServiceTest, IdentityHeadersFromTheHookArriveOnEveryRequest) {
  auto server = httpsServer(echo);
  TRemoteService b2b(server->url("/TonvelTARVO/bin"), "B2BService", trustingOurCa());
  std::string updateMode;
  // The lambda captures updateMode by reference and appends its headers when a request is opened,
  // so the second post carries "1" without the hook being set again.
  b2b.setOnOpenConnection([&](HttpHeaders& headers) {
    headers.push_back({"UserID", "17"});
    headers.push_back({"Username", "novak"});
    headers.push_back({"Password", "tajne heslo"});
    headers.push_back({"ClientID", "{01234567-89AB-CDEF-0123-456789ABCDEF}"});
    headers.push_back({"ClientVersion", "10902"});
    headers.push_back({"UpdateMode", updateMode});
  });
  b2b.post(bytes("login"));
  updateMode = "1";
  b2b.post(bytes("update"));

  // A second service without a hook, on the same server, must send none of the identity headers.
  // The hook belongs to one service instance.
  TRemoteService documents(server->url("/TonvelDocServer/bin"), "DocService", trustingOurCa());
  documents.post(bytes("doclist"));

  const auto seen = server->requests();
  ASSERT_EQ(seen.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(seen[i].header("UserID"), "17");
    EXPECT_EQ(seen[i].header("Username"), "novak");
    EXPECT_EQ(seen[i].header("Password"), "tajne heslo");
    EXPECT_EQ(seen[i].header("ClientID"), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(seen[i].header("ClientVersion"), "10902");
  }
  // The channel sends the empty header ("UpdateMode:"), but the test server's
  // HTTP library drops headers without a value, so only "not 1" is visible.
  EXPECT_NE(seen[0].header("UpdateMode"), "1");
  EXPECT_EQ(seen[1].header("UpdateMode"), "1");
  for (const char* name : {"UserID", "Username", "Password", "ClientID", "ClientVersion", "UpdateMode"})
    EXPECT_EQ(seen[2].header(name), std::nullopt) << name;
}

TEST_F(RemoteServiceTest, UserAgentFollowsTheSettings) {
  auto server = httpServer(echo);
  ChannelSettings settings;
  settings.userAgent = "Tonvel Test Agent";
  TRemoteService service(server->url("/bin"), "B2BService", settings);
  service.post(bytes("x"));
  EXPECT_EQ(server->requests().at(0).header("User-Agent"), "Tonvel Test Agent");
}

// One HTTP status and body the server answers with, plus whether post should return the body or
// throw.
struct StatusCase {
  const char* name;
  int status;
  const char* body;
  bool answered;  // the body comes back; otherwise HttpStatus error
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class RemoteServiceStatus : public RemoteServiceTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(RemoteServiceStatus, AnswerOrError) {
  const StatusCase c = GetParam();
  // The server answers every request with the case's fixed status and body.
  auto server = httpServer([&](const testing::RecordedRequest&) { return testing::LoopbackResponse{c.status, c.body}; });
  TRemoteService service(server->url("/bin"), "B2BService");
  if (c.answered) {
    EXPECT_EQ(text(service.post(bytes("q"))), c.body);
    return;
  }
  try {
    service.post(bytes("q"));
    FAIL() << "no error";
  } catch (const TransportError& e) {
    // A refused status must come back as an HttpStatus error that carries the numeric code and
    // shows it in the message.
    EXPECT_EQ(e.kind(), TransportError::Kind::HttpStatus);
    EXPECT_EQ(e.httpStatus(), c.status);
    EXPECT_THAT(e.what(), HasSubstr(std::to_string(c.status)));
  }
}

// A 200 is returned even when empty. A 500 whose body starts with "RO107" is returned so the
// caller can decode the server's exception. An HTML page, an empty 404 and a 403 with the
// four-byte "RO10" are errors. The last lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Statuses, RemoteServiceStatus,
    ::testing::Values(StatusCase{"Ok", 200, "RO107 answer", true},
                      StatusCase{"OkEmpty", 200, "", true},
                      // a server exception message travels with an error status
                      StatusCase{"ExceptionMessage", 500, "RO107\x01 exception", true},
                      StatusCase{"ServerErrorPage", 500, "<html>Internal Server Error</html>", false},
                      StatusCase{"NotFoundEmpty", 404, "", false},
                      StatusCase{"ForbiddenLooksAlmostLikeAMessage", 403, "RO10", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteServiceTest, ReportsProgressWhileReceivingALargeAnswer) {
  // 3 MiB plus 7 bytes, so the answer cannot arrive in one read and has an uneven tail.
  const std::string large(3 * 1024 * 1024 + 7, 'D');
  auto server = httpServer([&](const testing::RecordedRequest&) { return testing::LoopbackResponse{200, large}; });
  TRemoteService service(server->url("/bin"), "B2BService");
  struct Event {
    ProgressType type;
    ProgressDirection direction;
    std::int64_t transferred, total;
  };
  std::vector<Event> events;
  service.setOnProgress([&](ProgressType type, ProgressDirection direction, std::int64_t transferred,
                            std::int64_t total) { events.push_back({type, direction, transferred, total}); });

  EXPECT_EQ(service.post(bytes("get data")).size(), large.size());

  const auto size = static_cast<std::int64_t>(large.size());
  // Only the in-progress receive events are checked for order. Each must report the full size as
  // total, and transferred must rise strictly, ending at all 3,145,735 bytes.
  std::vector<Event> receiving;
  for (const Event& e : events)
    if (e.direction == ProgressDirection::Receiving && e.type == ProgressType::InProgress) receiving.push_back(e);
  ASSERT_FALSE(receiving.empty());
  for (size_t i = 0; i < receiving.size(); ++i) {
    EXPECT_EQ(receiving[i].total, size);
    if (i > 0) {
      EXPECT_GT(receiving[i].transferred, receiving[i - 1].transferred);
    }
  }
  EXPECT_EQ(receiving.back().transferred, size);
  ASSERT_FALSE(events.empty());
  // The whole sequence must open with Start and close with Done at the full size, whatever send
  // events lie between.
  EXPECT_EQ(events.front().type, ProgressType::Start);
  EXPECT_EQ(events.back().type, ProgressType::Done);
  EXPECT_EQ(events.back().transferred, size);
}

TEST_F(RemoteServiceTest, ASilentServerRunsIntoTheTimeOut) {
  // The handler needs the server it runs in, which exists only after httpsServer returns, so the
  // pointer is filled in afterwards. The handler then blocks far longer than the client's timeout.
  testing::LoopbackServer* self = nullptr;
  auto server = httpsServer([&](const testing::RecordedRequest&) {
    self->waitForStop(std::chrono::seconds(30));
    return testing::LoopbackResponse{200, "late"};
  });
  self = server.get();
  ChannelSettings settings = trustingOurCa();
  // 300 ms is short next to the handler's wait, and the error text must quote the limit as "300
  // ms".
  settings.timeout = std::chrono::milliseconds(300);
  TRemoteService service(server->url("/bin"), "B2BService", settings);
  std::string message;
  EXPECT_EQ(postFailure(service, &message), TransportError::Kind::Timeout);
  EXPECT_THAT(message, HasSubstr("300 ms"));
}

TEST_F(RemoteServiceTest, ACancelStopsARequestUnderWay) {
  testing::LoopbackServer* self = nullptr;
  auto server = httpsServer([&](const testing::RecordedRequest&) {
    self->waitForStop(std::chrono::seconds(30));
    return testing::LoopbackResponse{200, "late"};
  });
  self = server.get();
  // The flag is shared between the settings and the canceller thread, and is polled as an atomic
  // while the post blocks.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  ChannelSettings settings = trustingOurCa();
  settings.cancel = cancel;
  TRemoteService service(server->url("/bin"), "DocService", settings);
  // The thread waits until the server has recorded the request, so the cancel hits a request
  // already under way rather than one not yet sent.
  std::thread canceller([&] {
    while (server->requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    *cancel = true;
  });
  const auto kind = postFailure(service);
  // Joined before the assertion so the thread never outlives the captured locals.
  canceller.join();
  EXPECT_EQ(kind, TransportError::Kind::Cancelled);
}

TEST_F(RemoteServiceTest, ARefusedConnectionIsAConnectError) {
  auto server = httpServer(echo);
  const std::string url = server->url("/bin");
  // The URL is taken before stopping, so the client dials a port where nothing listens.
  server->stop();
  TRemoteService service(url, "B2BService");
  std::string message;
  EXPECT_EQ(postFailure(service, &message), TransportError::Kind::Connect);
  EXPECT_THAT(message, HasSubstr(url));
}

TEST_F(RemoteServiceTest, AnAnswerOverTheCapIsRefused) {
  auto server = httpServer([](const testing::RecordedRequest&) { return testing::LoopbackResponse{200, std::string(5000, 'x')}; });
  ChannelSettings settings;
  settings.maxResponseBytes = 4096;
  TRemoteService service(server->url("/bin"), "B2BService", settings);
  // A 5000-byte answer against a 4096-byte cap is refused. Raising the cap to exactly 5000 lets
  // the same answer through, so a body equal to the cap is accepted.
  EXPECT_EQ(postFailure(service), TransportError::Kind::TooLarge);
  settings.maxResponseBytes = 5000;
  service.setSettings(settings);
  EXPECT_EQ(service.post(bytes("q")).size(), 5000u);
}

// A server that closes a kept connection on the next request without an
// answer: the request must reach it exactly once and fail at the client (a
// silent second try would save an order twice).
TEST_F(RemoteServiceTest, ARequestIsNeverSentTwiceWhenTheServerClosesWithoutAnswer) {
  // It answers the first request with the given body and drops the connection on the next one
  // without answering. requests() is a count of arrivals.
  testing::ClosingServer server("RO107 first answer");
  TRemoteService service(server.url(), "B2BService");
  EXPECT_EQ(text(service.post(bytes("RO107 first"))), "RO107 first answer");
  EXPECT_EQ(postFailure(service), TransportError::Kind::Other);
  // Two arrivals for two posts means the failed second post was not retried.
  EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteServiceTest, FollowsTheTargetUrlWhenItChanges) {
  auto first = httpServer(echo);
  auto second = httpServer(echo);
  TRemoteService service(first->url("/a"), "B2BService");
  service.post(bytes("1"));
  // The next post must use the new URL and path. The first server keeps its single request.
  service.setTargetUrl(second->url("/b"));
  service.post(bytes("2"));
  ASSERT_EQ(first->requests().size(), 1u);
  ASSERT_EQ(second->requests().size(), 1u);
  EXPECT_EQ(second->requests()[0].path, "/b");
}

} // namespace
} // namespace tonvel
