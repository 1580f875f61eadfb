/*
 * HttpGet is run against loopback servers from ChannelFixture, which serve a fixed binary picture
 * through the pictures handler. The tests cover verified and unverified transfers, redirects
 * limited to HTTPS on the same host, size caps, TLS refusal, HTTP status and connect errors.
 * failure runs a call that must throw and hands back the TransportError so each test can check its
 * kind, status or text.
 */
#include "ChannelFixture.h"

#include "remote/channel/HttpGet.h"
#include "remote/channel/TransportError.h"

#include <gmock/gmock.h>

namespace tonvel {
namespace {

using ::testing::HasSubstr;

// The pieces are joined as std::string values so the 20000 zero bytes survive, giving 8 + 20000 +
// 3 = 20011 bytes.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20000, '\0') + "end";

testing::LoopbackResponse pictures(const testing::RecordedRequest& request) {
  if (request.path == "/img/1.png") return {200, kPicture, "image/png"};
  if (request.path == "/moved") return {302, "", "text/plain", {{"Location", "/img/1.png"}}};
  return {404, "not here", "text/plain"};
}

class HttpGetTest : public ChannelFixture {
protected:
  static HttpGetOptions trustingOurCa() {
    HttpGetOptions options;
    options.tls.extraCaFile = authority().caFile();
    return options;
  }

  // If HttpGet returns normally, the test is marked failed and a placeholder error of kind Other
  // is returned, so the caller's checks still run.
  static TransportError failure(const std::string& url, const HttpGetOptions& options) {
    try {
      HttpGet(url, options);
    } catch (const TransportError& e) {
      return e;
    }
    ADD_FAILURE() << "no error for " << url;
    return TransportError(TransportError::Kind::Other, "none");
  }
};

TEST_F(HttpGetTest, FetchesAPictureOverVerifiedHttps) {
  auto server = httpsServer(pictures);
  const HttpGetResult result = HttpGet(server->url("/img/1.png"), trustingOurCa());
  EXPECT_EQ(text(result.body), kPicture);
  EXPECT_TRUE(result.verified);
  const auto seen = server->requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].header("User-Agent"), "Tonvel Client TARVO");
}

TEST_F(HttpGetTest, FollowsARedirect) {
  auto server = httpsServer(pictures);
  EXPECT_EQ(text(HttpGet(server->url("/moved"), trustingOurCa()).body), kPicture);
}

// A picture address may move within its own server, never into clear text
// or to a host the document service did not name.
TEST_F(HttpGetTest, RedirectsLeadOnlyToHttpsOnTheSameHost) {
  auto elsewhere = httpServer(pictures);
  auto secureElsewhere = httpsServer(pictures);
  const std::string otherHost = "https://localhost:" + std::to_string(secureElsewhere->port()) + "/img/1.png";
  struct Case {
    const char* what;
    std::string location;
  };
  // Each location must be refused as InvalidUrl. localhost counts as another host even though it
  // reaches the same machine as 127.0.0.1.
  const Case cases[] = {
      {"plain http", elsewhere->url("/img/1.png")},
      {"another host", otherHost},
      {"another scheme", "ftp://127.0.0.1/img/1.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = httpsServer([&c](const testing::RecordedRequest&) {
      return testing::LoopbackResponse{302, "", "text/plain", {{"Location", c.location}}};
    });
    const TransportError e = failure(server->url("/moved"), trustingOurCa());
    EXPECT_EQ(e.kind(), TransportError::Kind::InvalidUrl) << e.what();
    // Only the redirecting request itself reached this server; the redirect was not followed
    // anywhere.
    EXPECT_EQ(server->requests().size(), 1u);
  }
  EXPECT_TRUE(elsewhere->requests().empty()) << "nothing went out in clear";
  EXPECT_TRUE(secureElsewhere->requests().empty());
}

TEST_F(HttpGetTest, APictureOfMoreThanAFewMegabytesIsRefusedByDefault) {
  const std::string huge(HttpGetOptions::DefaultMaxBytes + 1, 'x');
  auto server = httpServer([&huge](const testing::RecordedRequest&) {
    return testing::LoopbackResponse{200, huge, "image/png"};
  });
  // 8 << 20 is 8388608 bytes, the upper bound the default cap must stay within.
  EXPECT_LE(HttpGetOptions::DefaultMaxBytes, std::size_t{8} << 20);
  EXPECT_EQ(failure(server->url("/img/huge.png"), HttpGetOptions{}).kind(), TransportError::Kind::TooLarge);
}

TEST_F(HttpGetTest, TlsRulesAreTheChannels) {
  auto server = httpsServer(pictures);
  // Without extraCaFile the fixture's authority is unknown, so the server certificate fails
  // verification and nothing is fetched.
  const TransportError refused = failure(server->url("/img/1.png"), HttpGetOptions{});
  EXPECT_EQ(refused.kind(), TransportError::Kind::Tls);
  EXPECT_THAT(refused.what(), HasSubstr("certificate"));

  HttpGetOptions insecure;
  insecure.tls.acceptUntrustedAuthority = true;
  const HttpGetResult result = HttpGet(server->url("/img/1.png"), insecure);
  EXPECT_EQ(text(result.body), kPicture);
  EXPECT_FALSE(result.verified);
}

TEST_F(HttpGetTest, PlainHttpIsNotVerified) {
  auto server = httpServer(pictures);
  const HttpGetResult result = HttpGet(server->url("/img/1.png"));
  EXPECT_EQ(text(result.body), kPicture);
  EXPECT_FALSE(result.verified);
}

TEST_F(HttpGetTest, AMissingPictureIsAnHttpStatusError) {
  auto server = httpsServer(pictures);
  const TransportError e = failure(server->url("/img/2.png"), trustingOurCa());
  EXPECT_EQ(e.kind(), TransportError::Kind::HttpStatus);
  EXPECT_EQ(e.httpStatus(), 404);
  EXPECT_THAT(e.what(), HasSubstr("404"));
}

// The cap is inclusive: 20010 bytes refuses the 20011-byte picture, and exactly 20011 lets it
// through.
TEST_F(HttpGetTest, ThePictureMustFitTheCap) {
  auto server = httpServer(pictures);
  HttpGetOptions options;
  options.maxBytes = kPicture.size() - 1;
  EXPECT_EQ(failure(server->url("/img/1.png"), options).kind(), TransportError::Kind::TooLarge);
  options.maxBytes = kPicture.size();
  EXPECT_EQ(HttpGet(server->url("/img/1.png"), options).body.size(), kPicture.size());
}

TEST_F(HttpGetTest, ARefusedConnectionIsAConnectError) {
  auto server = httpServer(pictures);
  const std::string url = server->url("/img/1.png");
  // Once the server stops, its port no longer accepts connections, so the same URL must fail as
  // Connect.
  server->stop();
  EXPECT_EQ(failure(url, HttpGetOptions{}).kind(), TransportError::Kind::Connect);
}

} // namespace
} // namespace tonvel
