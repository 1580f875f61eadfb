// Requests that must fail before anything goes on the network.
#include "remote/channel/AddressScheme.h"
#include "remote/channel/HttpGet.h"
#include "remote/channel/TRemoteService.h"
#include "remote/channel/TransportError.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

// The fixture has no state of its own; each address from the instantiation below runs through both
// tests.
class UnusableAddress : public ::testing::TestWithParam<const char*> {};

// Reaching FAIL means HttpGet returned for an address it should have refused. The error must be
// InvalidUrl and its text must say the address cannot be used.
TEST_P(UnusableAddress, HttpGetRefusesWithoutNetworkAccess) {
  try {
    HttpGet(GetParam());
    FAIL() << "no error for " << GetParam();
  } catch (const TransportError& e) {
    EXPECT_EQ(e.kind(), TransportError::Kind::InvalidUrl) << e.what();
    EXPECT_NE(std::string(e.what()).find("cannot be used"), std::string::npos) << e.what();
  }
}

TEST_P(UnusableAddress, PostRefusesWithoutNetworkAccess) {
  // The constructor sits outside the try, so building a service with such an address must not
  // throw; the refusal is expected only from post.
  TRemoteService service(GetParam(), "B2BService");
  try {
    service.post(Bytes{1, 2, 3});
    FAIL() << "no error for " << GetParam();
  } catch (const TransportError& e) {
    EXPECT_EQ(e.kind(), TransportError::Kind::InvalidUrl) << e.what();
  }
}

// The addresses are: empty, not a URL, no scheme, a scheme other than http or https, a file
// scheme, no host, a port above 65535, and a line break inside the URL.
INSTANTIATE_TEST_SUITE_P(Addresses, UnusableAddress,
                         ::testing::Values("", "not an address", "127.0.0.1/TonvelTARVO/bin",
                                           "ftp://127.0.0.1/file", "file:///etc/passwd", "http://",
                                           "https://127.0.0.1:99999/bin", "http://127.0.0.1/a\r\nX-Injected: 1"));

// A rule about plain http must see what libcurl will do, not how the text
// begins: one slash, three slashes and any letter case are http as well.
TEST(AddressScheme, IsTheSchemeTheTransferReads) {
  // Each pair is an address and the lower-case scheme AddressScheme must report for it, whatever
  // the letter case or the number of slashes after the colon.
  const std::pair<const char*, const char*> cases[] = {
      {"https://127.0.0.1:1225/TonvelTARVO/bin", "https"}, {"HTTPS://127.0.0.1/x", "https"},
      {"http://127.0.0.1/x", "http"},                       {"http:/127.0.0.1:1225/TonvelTARVO/bin", "http"},
      {"http:///127.0.0.1/x", "http"},                      {"HtTp://127.0.0.1/x", "http"},
      {"hTtPs:/127.0.0.1/x", "https"},
  };
  for (const auto& [url, scheme] : cases) EXPECT_EQ(AddressScheme(url), scheme) << url;
  // No scheme, a leading space or any scheme other than http or https makes AddressScheme throw
  // instead of returning.
  for (const char* refused : {"file:///etc/passwd", "smb://server/share", "/etc/passwd", "127.0.0.1/x", " http://a/"})
    EXPECT_THROW(AddressScheme(refused), TransportError) << refused;
}

// A value with a line break would let a user name or password smuggle extra
// header lines into the request; it is refused, without echoing the value.
TEST(RequestHeaders, LineBreakInValueIsRefusedWithoutShowingTheValue) {
  TRemoteService service("http://127.0.0.1:9/bin", "B2BService");
  // The callback adds headers when a connection is opened; here it adds a Password value
  // containing CR LF.
  service.setOnOpenConnection([](HttpHeaders& headers) { headers.push_back({"Password", "se\r\ncret"}); });
  try {
    service.post(Bytes{1});
    FAIL() << "no error";
  } catch (const TransportError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("\"Password\""), std::string::npos) << text;
    // "cret" comes after the line break, so its absence from the message shows that no part of the
    // value was echoed.
    EXPECT_EQ(text.find("cret"), std::string::npos) << text;
  }
}

TEST(Cancel, AFlagSetBeforehandSendsNothing) {
  // The flag is already true when the call starts, so HttpGet must end with Cancelled.
  auto cancel = std::make_shared<std::atomic<bool>>(true);
  HttpGetOptions options;
  options.cancel = cancel;
  try {
    HttpGet("http://127.0.0.1:9/picture.png", options);
    FAIL() << "no error";
  } catch (const TransportError& e) {
    EXPECT_EQ(e.kind(), TransportError::Kind::Cancelled) << e.what();
  }
}

TEST(RemoteService, KeepsNameAndTargetAndDefaults) {
  TRemoteService service("https://127.0.0.1:1225/TonvelTARVO/bin", "B2BService");
  EXPECT_EQ(service.serviceName(), "B2BService");
  EXPECT_EQ(service.targetUrl(), "https://127.0.0.1:1225/TonvelTARVO/bin");
  service.setTargetUrl("https://127.0.0.1:2000/x");
  EXPECT_EQ(service.targetUrl(), "https://127.0.0.1:2000/x");
  const ChannelSettings settings = service.settings();
  EXPECT_EQ(settings.userAgent, "Tonvel Client TARVO");
  // 600000 ms is a ten-minute timeout.
  EXPECT_EQ(settings.timeout, std::chrono::milliseconds(600000));
  EXPECT_FALSE(settings.tls.acceptUntrustedAuthority);
  // Before any post there has been no connection, so none counts as verified.
  EXPECT_FALSE(service.lastConnectionVerified());
}

} // namespace
} // namespace tonvel
