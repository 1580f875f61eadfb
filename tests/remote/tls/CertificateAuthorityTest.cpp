#include "remote/tls/CertificateAuthority.h"
#include "remote/tls/TlsKitError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void overwrite(const fs::path& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_STORE* p) const { X509_STORE_free(p); }
  void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); }
};

std::unique_ptr<X509, X509Free> loadCert(const fs::path& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return nullptr;
  return std::unique_ptr<X509, X509Free>(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
}

// What a TLS client would check: the chain to the CA, the host name, the IP
// address and the purpose.
void expectServerCertTrustedThroughCa(const CertificateAuthority& ca) {
  auto caCert = loadCert(ca.caFile());
  auto serverCert = loadCert(ca.serverCertFile());
  ASSERT_TRUE(caCert && serverCert);
  std::unique_ptr<X509_STORE, X509Free> store(X509_STORE_new());
  ASSERT_EQ(X509_STORE_add_cert(store.get(), caCert.get()), 1);
  std::unique_ptr<X509_STORE_CTX, X509Free> ctx(X509_STORE_CTX_new());
  ASSERT_EQ(X509_STORE_CTX_init(ctx.get(), store.get(), serverCert.get(), nullptr), 1);
  X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
  EXPECT_EQ(X509_verify_cert(ctx.get()), 1) << X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()));
  EXPECT_EQ(X509_check_host(serverCert.get(), "localhost", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_ip_asc(serverCert.get(), "127.0.0.1", 0), 1);
  EXPECT_NE(X509_check_host(serverCert.get(), "example.com", 0, 0, nullptr), 1);
}

class CertificateAuthorityTest : public ::testing::Test {
protected:
  testing::TempFolder temp;
  fs::path folder = temp.path() / "certs";
};

TEST_F(CertificateAuthorityTest, FirstStartCreatesACaAndAServerCertificateItSigned) {
  const CertificateAuthority ca(folder);
  EXPECT_TRUE(ca.createdCa());
  EXPECT_TRUE(ca.issuedServerCert());
  EXPECT_EQ(ca.caFile(), folder / "ca.pem");
  expectServerCertTrustedThroughCa(ca);
  for (const auto& key : {ca.serverKeyFile(), folder / "ca-key.pem"})
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << key;
}

TEST_F(CertificateAuthorityTest, LaterStartsReuseTheFiles) {
  const CertificateAuthority first(folder);
  const std::string caPem = contents(first.caFile());
  const std::string serverPem = contents(first.serverCertFile());
  const std::string serverKey = contents(first.serverKeyFile());

  const CertificateAuthority second(folder);
  EXPECT_FALSE(second.createdCa());
  EXPECT_FALSE(second.issuedServerCert());
  EXPECT_EQ(contents(second.caFile()), caPem);
  EXPECT_EQ(contents(second.serverCertFile()), serverPem);
  EXPECT_EQ(contents(second.serverKeyFile()), serverKey);
}

// The server certificate is derived material: whatever is wrong with it, a
// new one is issued from the kept CA, which clients already trust.
TEST_F(CertificateAuthorityTest, ABrokenServerCertificateIsReissuedUnderTheSameCa) {
  const std::string caPem = contents(CertificateAuthority(folder).caFile());
  const std::vector<std::function<void()>> damages = {
      [&] { overwrite(folder / "server.pem", "garbage"); },
      [&] { fs::remove(folder / "server-key.pem"); },
      [&] { overwrite(folder / "server.pem", contents(folder / "ca.pem")); },   // not issued for localhost
      [&] { overwrite(folder / "server-key.pem", contents(folder / "ca-key.pem")); },  // key does not match
  };
  for (size_t i = 0; i < damages.size(); ++i) {
    damages[i]();
    const CertificateAuthority ca(folder);
    EXPECT_FALSE(ca.createdCa()) << i;
    EXPECT_TRUE(ca.issuedServerCert()) << i;
    EXPECT_EQ(contents(ca.caFile()), caPem) << i;
    expectServerCertTrustedThroughCa(ca);
  }
}

TEST_F(CertificateAuthorityTest, AMissingCaKeyStartsANewCa) {
  const std::string caPem = contents(CertificateAuthority(folder).caFile());
  fs::remove(folder / "ca-key.pem");
  const CertificateAuthority ca(folder);
  EXPECT_TRUE(ca.createdCa());
  EXPECT_NE(contents(ca.caFile()), caPem);
  expectServerCertTrustedThroughCa(ca);
}

TEST_F(CertificateAuthorityTest, ADamagedCaIsReportedNotReplaced) {
  const std::string otherKey = [&] {
    testing::TempFolder elsewhere;
    CertificateAuthority other(elsewhere.path());
    return contents(elsewhere.path() / "ca-key.pem");
  }();
  const std::vector<std::pair<std::string, std::string>> damages = {
      {"ca.pem", "-----BEGIN CERTIFICATE-----\nbroken\n-----END CERTIFICATE-----\n"},
      {"ca-key.pem", "not a key"},
      {"ca-key.pem", otherKey},
  };
  for (const auto& [file, data] : damages) {
    testing::TempFolder fresh;
    CertificateAuthority created(fresh.path());
    const std::string caPem = contents(created.caFile());
    overwrite(fresh.path() / file, data);
    try {
      CertificateAuthority ca(fresh.path());
      ADD_FAILURE() << "no error for damaged " << file;
    } catch (const TlsKitError& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
    if (file != "ca.pem") {
      EXPECT_EQ(contents(created.caFile()), caPem);
    }
  }
}

TEST_F(CertificateAuthorityTest, AFolderThatCannotBeCreatedIsReported) {
  overwrite(temp.path() / "plain-file", "x");
  EXPECT_THROW(CertificateAuthority(temp.path() / "plain-file" / "certs"), TlsKitError);
}

} // namespace
} // namespace tonvel
