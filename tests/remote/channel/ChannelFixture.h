/*
 * One temporary folder and one certificate authority under it are shared by every test of the
 * suite: they are created once in SetUpTestSuite and released in TearDownTestSuite. Each test then
 * starts its own loopback server, plain or using the authority's server certificate and key. That
 * means httpsServer and authority() may only be called while the suite is set up.
 */
#pragma once

#include "remote/tls/CertificateAuthority.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace tonvel {

// One certificate folder for the whole suite; each test starts its own server.
class ChannelFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<testing::TempFolder>();
    authority_ = std::make_unique<CertificateAuthority>(folder_->path() / "tls");
  }
  // The authority is released before the folder because its files live under the folder's path.
  static void TearDownTestSuite() {
    authority_.reset();
    folder_.reset();
  }

  static const CertificateAuthority& authority() { return *authority_; }

  static std::unique_ptr<testing::LoopbackServer> httpsServer(testing::LoopbackHandler handler) {
    return std::make_unique<testing::LoopbackServer>(
        std::move(handler), testing::LoopbackServer::Tls{authority_->serverCertFile(), authority_->serverKeyFile()});
  }
  static std::unique_ptr<testing::LoopbackServer> httpServer(testing::LoopbackHandler handler) {
    return std::make_unique<testing::LoopbackServer>(std::move(handler));
  }

  // A handler that answers 200 with the request's own body, so a test can check that what it
  // posted arrived unchanged.
  static testing::LoopbackResponse echo(const testing::RecordedRequest& request) { return {200, request.body}; }

private:
  static inline std::unique_ptr<testing::TempFolder> folder_;
  static inline std::unique_ptr<CertificateAuthority> authority_;
};

inline std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline std::vector<std::uint8_t> bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

} // namespace tonvel
