/*
 * Tests that a CertificateAuthority, built over a folder, leaves a CA certificate and key and a
 * server certificate and key there, and that the result passes the checks a TLS client makes with
 * OpenSSL. Each test starts from a fresh temporary folder and damages or removes files between
 * constructions. This shows which faults lead to a reissued server certificate, a new CA, or a
 * TlsKitError. The helpers load PEM files and verify chains with an X509_STORE that trusts only
 * the CA.
 */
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

// The file is opened as a temporary stream and truncated, so its old content is replaced by data
// alone.
void overwrite(const fs::path& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// The overloads let one deleter type serve unique_ptr for all three OpenSSL object kinds, each
// released by its matching free call.
struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_STORE* p) const { X509_STORE_free(p); }
  void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); }
};

// Returns null if the file cannot be opened or holds no PEM certificate. The FILE is closed when
// the function returns.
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
  // The CA is the only trust anchor in the store.
  ASSERT_EQ(X509_STORE_add_cert(store.get(), caCert.get()), 1);
  std::unique_ptr<X509_STORE_CTX, X509Free> ctx(X509_STORE_CTX_new());
  // The untrusted chain is null, so the server certificate must be signed directly by the CA.
  ASSERT_EQ(X509_STORE_CTX_init(ctx.get(), store.get(), serverCert.get(), nullptr), 1);
  // The SSL server purpose makes verification also require the certificate to be fit for server
  // use.
  X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
  EXPECT_EQ(X509_verify_cert(ctx.get()), 1) << X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()));
  EXPECT_EQ(X509_check_host(serverCert.get(), "localhost", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_ip_asc(serverCert.get(), "127.0.0.1", 0), 1);
  // A name not issued in the certificate must fail the host check, so the check is not accepting
  // any name.
  EXPECT_NE(X509_check_host(serverCert.get(), "example.com", 0, 0, nullptr), 1);
}

class CertificateAuthorityTest : public ::testing::Test {
protected:
  testing::TempFolder temp;
  // The subfolder does not exist yet, so the constructor must create it. temp is declared first
  // because this initialiser uses its path.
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

// A leaf certificate for `host` signed with the CA's own key.
std::unique_ptr<X509, X509Free> signWithCaKey(const CertificateAuthority& ca, const fs::path& caKeyFile,
                                              const char* host) {
  auto caCert = loadCert(ca.caFile());
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(caKeyFile.c_str(), "rb"), &std::fclose);
  EVP_PKEY* caKey = file ? PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr) : nullptr;
  // A fresh P-256 key becomes the leaf's public key; only the CA key read above signs the
  // certificate.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  std::unique_ptr<X509, X509Free> cert(X509_new());
  // The value 2 means X.509 version 3, which the subject-alt-name extension needs.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 7);
  // The leaf is valid from a minute ago to an hour ahead, so verification right after signing
  // falls inside its validity.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(host), -1, -1, 0);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get()));
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The CA is set as the issuer in the extension context, and the leaf as the subject the
  // extension is built for.
  X509V3_set_ctx(&ctx, caCert.get(), cert.get(), nullptr, nullptr, 0);
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, (std::string("DNS:") + host).c_str());
  X509_add_ext(cert.get(), san, -1);
  X509_EXTENSION_free(san);
  X509_sign(cert.get(), caKey, EVP_sha256());
  EVP_PKEY_free(key);
  EVP_PKEY_free(caKey);
  return cert;
}

// Verifies the leaf against a store that trusts only the CA, without setting a purpose, and
// returns OpenSSL's error code; X509_V_OK means it passed.
int verifyError(const CertificateAuthority& ca, X509* leaf) {
  auto caCert = loadCert(ca.caFile());
  std::unique_ptr<X509_STORE, X509Free> store(X509_STORE_new());
  X509_STORE_add_cert(store.get(), caCert.get());
  std::unique_ptr<X509_STORE_CTX, X509Free> ctx(X509_STORE_CTX_new());
  X509_STORE_CTX_init(ctx.get(), store.get(), leaf, nullptr);
  X509_verify_cert(ctx.get());
  return X509_STORE_CTX_get_error(ctx.get());
}

TEST_F(CertificateAuthorityTest, TheCaVouchesForTheLoopbackNamesOnly) {
  const CertificateAuthority ca(folder);
  EXPECT_EQ(verifyError(ca, signWithCaKey(ca, folder / "ca-key.pem", "localhost").get()), X509_V_OK);
  // A leaf for any other host, though signed with the real CA key, fails with a permitted-name
  // violation. The CA certificate's name constraints therefore limit what it can vouch for.
  EXPECT_EQ(verifyError(ca, signWithCaKey(ca, folder / "ca-key.pem", "bank.example").get()),
            X509_V_ERR_PERMITTED_VIOLATION);
}

TEST_F(CertificateAuthorityTest, KeysAreNeverWrittenThroughAPlantedLink) {
  fs::create_directories(folder);
  const fs::path victim = temp.path() / "victim.txt";
  overwrite(victim, "keep me");
  // The link is placed before the first start, pointing at a file outside the folder.
  fs::create_symlink(victim, folder / "ca-key.pem.tmp");
  const CertificateAuthority ca(folder);
  // The outside file keeps its content, and the final key is a regular file, so creating the keys
  // did not write through the link.
  EXPECT_EQ(contents(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(folder / "ca-key.pem"));
  expectServerCertTrustedThroughCa(ca);
}

TEST_F(CertificateAuthorityTest, LaterStartsReuseTheFiles) {
  const CertificateAuthority first(folder);
  const std::string caPem = contents(first.caFile());
  const std::string serverPem = contents(first.serverCertFile());
  const std::string serverKey = contents(first.serverKeyFile());

  const CertificateAuthority second(folder);
  // On a second start, nothing is created or issued, and every file keeps its exact bytes.
  EXPECT_FALSE(second.createdCa());
  EXPECT_FALSE(second.issuedServerCert());
  EXPECT_EQ(contents(second.caFile()), caPem);
  EXPECT_EQ(contents(second.serverCertFile()), serverPem);
  EXPECT_EQ(contents(second.serverKeyFile()), serverKey);
}

// The server certificate is derived material: whatever is wrong with it, a
// new one is issued from the kept CA, which clients already trust.
TEST_F(CertificateAuthorityTest, ABrokenServerCertificateIsReissuedUnderTheSameCa) {
  // The CA is created once by a temporary authority, and its PEM is kept to show it never changes
  // afterwards.
  const std::string caPem = contents(CertificateAuthority(folder).caFile());
  const std::vector<std::function<void()>> damages = {
      [&] { overwrite(folder / "server.pem", "garbage"); },
      [&] { fs::remove(folder / "server-key.pem"); },
      [&] { overwrite(folder / "server.pem", contents(folder / "ca.pem")); },   // not issued for localhost
      [&] { overwrite(folder / "server-key.pem", contents(folder / "ca-key.pem")); },  // key does not match
  };
  // The damages are applied one after another to the same folder, each to a state the previous
  // start has repaired. Streaming i names the failing damage.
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
  // Without its key, the old CA cannot sign any more, so a new CA with a different certificate
  // must be made.
  fs::remove(folder / "ca-key.pem");
  const CertificateAuthority ca(folder);
  EXPECT_TRUE(ca.createdCa());
  EXPECT_NE(contents(ca.caFile()), caPem);
  expectServerCertTrustedThroughCa(ca);
}

TEST_F(CertificateAuthorityTest, ADamagedCaIsReportedNotReplaced) {
  // The key comes from a CA built in a folder of its own, so it is a valid key that belongs to a
  // different certificate.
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
  // Each damage gets a freshly created CA, so the damages do not stack. The error text must name
  // the damaged file.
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
    // For key damages, the CA certificate must be left byte for byte, which shows it was reported
    // and not replaced.
    if (file != "ca.pem") {
      EXPECT_EQ(contents(created.caFile()), caPem);
    }
  }
}

TEST_F(CertificateAuthorityTest, AFolderThatCannotBeCreatedIsReported) {
  // A plain file stands where a parent folder should be, so the certificate folder cannot be
  // created and construction must throw TlsKitError.
  overwrite(temp.path() / "plain-file", "x");
  EXPECT_THROW(CertificateAuthority(temp.path() / "plain-file" / "certs"), TlsKitError);
}

} // namespace
} // namespace tonvel
