/*
 * Keeps a development CA and a localhost server certificate in a folder. The constructor loads the
 * CA pair or creates a new one, then reissues the server certificate when the CA is new or the
 * existing server files fail its checks. Helpers wrap OpenSSL objects in unique_ptr with Free and
 * turn OpenSSL failures into TlsKitError with the queued error text. Every file is written by
 * temp-and-rename. Both certificates use P-256 keys and SHA-256 signatures, and the CA is
 * constrained to localhost and 127.0.0.1.
 */
#include "remote/tls/CertificateAuthority.h"

#include "remote/tls/TlsKitError.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <string>

namespace tonvel {

namespace Internal {
namespace {

namespace fs = std::filesystem;

// Lifetimes in days: 3650 for the CA and 730 for the server certificate; either is replaced once
// it is within 30 days of expiry.
constexpr long kCaDays = 3650;
constexpr long kServerDays = 730;
constexpr long kRenewBeforeDays = 30;
// The one host name and address that the server certificate names and that the CA's constraints
// permit.
constexpr const char* kServerHost = "localhost";
constexpr const char* kServerIp = "127.0.0.1";

// An overloaded deleter, so each OpenSSL object kind is freed by its own function when its
// unique_ptr goes out of scope.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

// Takes the oldest queued error and empties the rest of the queue, so a later failure does not
// report a stale error.
std::string opensslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown OpenSSL error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

[[noreturn]] void fail(const std::string& what) { throw TlsKitError(what + ": " + opensslError()); }

// OpenSSL setters return 1 on success; any other value, including 0 or a negative one, throws.
void check(int ok, const char* what) {
  if (ok != 1) fail(what);
}

Bio readFile(const fs::path& path) {
  Bio bio(BIO_new_file(path.c_str(), "rb"));
  if (!bio) throw TlsKitError("Cannot read \"" + path.string() + "\"");
  return bio;
}

// A file that does not parse yields null instead of a throw, and the parse errors are cleared; a
// file that cannot be opened still throws in readFile.
Cert loadCert(const fs::path& path) {
  Bio bio = readFile(path);
  Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  ERR_clear_error();
  return cert;
}

Key loadKey(const fs::path& path) {
  Bio bio = readFile(path);
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  ERR_clear_error();
  return key;
}

// Written to a temporary name and renamed, so a crash never leaves half a
// file; private keys get owner-only permissions from the start. The
// temporary file is always a new one (a link planted under its name is
// removed, never followed), and the folder is flushed after the rename.
void writeAtomically(const fs::path& path, const std::string& data, mode_t mode) {
  const fs::path temp = path.string() + ".tmp";
  ::unlink(temp.c_str());
  // With O_EXCL and O_NOFOLLOW, open fails rather than reuse or follow anything that appeared
  // under the name after the unlink.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) throw TlsKitError("Cannot write \"" + temp.string() + "\"");
  size_t done = 0;
  // Loops because write may store fewer bytes than asked; a zero or negative return counts as
  // failure.
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ::close(fd);
      throw TlsKitError("Cannot write \"" + temp.string() + "\"");
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) throw TlsKitError("Cannot write \"" + temp.string() + "\"");
  std::error_code ec;
  // rename replaces the target in one step, so readers see either the old file or the new one.
  fs::rename(temp, path, ec);
  if (ec) throw TlsKitError("Cannot replace \"" + path.string() + "\": " + ec.message());
  // A bare name such as "ca.pem" has no parent, so the current folder is flushed; a folder that
  // will not open is skipped silently.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string toPem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio) fail("Cannot allocate");
  check(PEM_write_bio_X509(bio.get(), cert), "Cannot encode a certificate");
  char* data = nullptr;
  // The memory BIO's data is not NUL-terminated, so the size from BIO_get_mem_data sets the
  // string's length.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

std::string toPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio) fail("Cannot allocate");
  // A null cipher and password write the key as unencrypted PEM.
  check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr), "Cannot encode a key");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

Key newKey() {
  // Creates an EC key on the named curve P-256.
  Key key(EVP_EC_gen("P-256"));
  if (!key) fail("Cannot create a key");
  return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Issuer and subject go into the context so values such as "hash" and "keyid:always" can read
  // both certificates' keys; for the CA both are the same certificate.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  if (!ext) fail(std::string("Cannot build certificate extension ") + value);
  // -1 appends the extension at the end of the list; the unique_ptr frees ext on return.
  check(X509_add_ext(cert, ext.get(), -1), "Cannot add a certificate extension");
}

void setName(X509_NAME* name, const char* commonName) {
  check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>("Tonvel development"), -1, -1, 0),
        "Cannot set a certificate name");
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName),
                                   -1, -1, 0),
        "Cannot set a certificate name");
}

// A fresh certificate for key, valid from an hour ago (clock skew) for days.
Cert newCertificate(EVP_PKEY* key, const char* commonName, long days) {
  Cert cert(X509_new());
  if (!cert) fail("Cannot allocate a certificate");
  // A version field of 2 means X.509 v3, which extensions require.
  check(X509_set_version(cert.get(), 2), "Cannot set the certificate version");
  std::unique_ptr<BIGNUM, Free> serial(BN_new());
  if (!serial) fail("Cannot allocate");
  // 63 random bits keep the serial positive and within 8 bytes; BN_RAND_TOP_ANY allows leading
  // zero bits.
  check(BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY), "Cannot draw a serial number");
  if (!BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) fail("Cannot set the serial number");
  // Example: with days 730, notAfter is 730*24*3600 = 63,072,000 seconds from now, and notBefore
  // is 3600 seconds back.
  if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) ||
      !X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600))
    fail("Cannot set the validity");
  check(X509_set_pubkey(cert.get(), key), "Cannot set the public key");
  setName(X509_get_subject_name(cert.get()), commonName);
  return cert;
}

// The names the CA may vouch for: this CA is trusted by clients for the
// demo server alone, so even a stolen CA key cannot sign for another host.
std::string permittedNames() {
  return std::string("critical,permitted;DNS:") + kServerHost + ",permitted;IP:" + kServerIp + "/255.255.255.255";
}

bool hasNameConstraints(X509* cert) { return X509_get_ext_by_NID(cert, NID_name_constraints, -1) >= 0; }

bool validFor(X509* cert, long days) {
  // Passes only if notAfter is later than this moment days ahead and notBefore is already past;
  // with 30, a certificate expiring in 20 days fails.
  time_t when = std::time(nullptr) + days * 24 * 3600;
  return X509_cmp_time(X509_get0_notAfter(cert), &when) > 0 && X509_cmp_current_time(X509_get0_notBefore(cert)) < 0;
}

bool serverCertIsUsable(const fs::path& certFile, const fs::path& keyFile, EVP_PKEY* caKey) {
  std::error_code ec;
  // A missing file means the certificate is reissued, not an error; with an error_code,
  // is_regular_file returns false instead of throwing.
  if (!fs::is_regular_file(certFile, ec) || !fs::is_regular_file(keyFile, ec)) return false;
  Cert cert = loadCert(certFile);
  Key key = loadKey(keyFile);
  // The checks short-circuit in order: the key matches the certificate, this CA key signed it, it
  // is not near expiry, and it names both localhost and 127.0.0.1.
  const bool usable = cert && key && X509_check_private_key(cert.get(), key.get()) == 1 &&
                      X509_verify(cert.get(), caKey) == 1 && validFor(cert.get(), kRenewBeforeDays) &&
                      X509_check_host(cert.get(), kServerHost, 0, 0, nullptr) == 1 &&
                      X509_check_ip_asc(cert.get(), kServerIp, 0) == 1;
  // Clears any errors the checks queued, so a later opensslError does not report them.
  ERR_clear_error();
  return usable;
}

} // namespace
} // namespace Internal

CertificateAuthority::CertificateAuthority(const std::filesystem::path& folder)
    : caFile_(folder / "ca.pem"),
      caKeyFile_(folder / "ca-key.pem"),
      serverCertFile_(folder / "server.pem"),
      serverKeyFile_(folder / "server-key.pem") {
  using namespace Internal;
  std::error_code ec;
  // Leaves an existing folder alone and reports only real failures through ec.
  fs::create_directories(folder, ec);
  if (ec) throw TlsKitError("Cannot create the folder \"" + folder.string() + "\": " + ec.message());

  Key caKey;
  Cert caCert;
  // The pair is loaded only when both files exist; if either is missing, a fresh CA is made below.
  if (fs::is_regular_file(caFile_, ec) && fs::is_regular_file(caKeyFile_, ec)) {
    caCert = loadCert(caFile_);
    // A CA file that is present but damaged, or a key that does not match it, throws and is left
    // in place instead of being replaced.
    if (!caCert) throw TlsKitError("The CA certificate \"" + caFile_.string() + "\" is damaged");
    caKey = loadKey(caKeyFile_);
    if (!caKey) throw TlsKitError("The CA key \"" + caKeyFile_.string() + "\" is damaged");
    if (X509_check_private_key(caCert.get(), caKey.get()) != 1) {
      ERR_clear_error();
      throw TlsKitError("The CA key \"" + caKeyFile_.string() + "\" does not belong to \"" + caFile_.string() + "\"");
    }
    // A CA of an earlier version, without name constraints, is replaced too.
    if (!validFor(caCert.get(), kRenewBeforeDays) || !hasNameConstraints(caCert.get())) caCert.reset();
  }

  // Reached with no CA on disk or after the reset above; the old key is discarded as well and a
  // new one is created.
  if (!caCert) {
    caKey = newKey();
    caCert = newCertificate(caKey.get(), "Tonvel development CA", kCaDays);
    // Self-signed: the issuer name is the certificate's own subject.
    check(X509_set_issuer_name(caCert.get(), X509_get_subject_name(caCert.get())), "Cannot set the issuer");
    // pathlen:0 lets this CA sign end-entity certificates only, never further CAs.
    addExtension(caCert.get(), caCert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(caCert.get(), caCert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(caCert.get(), caCert.get(), NID_subject_key_identifier, "hash");
    addExtension(caCert.get(), caCert.get(), NID_name_constraints, permittedNames().c_str());
    if (X509_sign(caCert.get(), caKey.get(), EVP_sha256()) <= 0) fail("Cannot sign the CA certificate");
    // 0600 keeps the key owner-only from the moment it is created; the certificate is 0644 so
    // clients can read it.
    writeAtomically(caKeyFile_, toPem(caKey.get()), 0600);
    writeAtomically(caFile_, toPem(caCert.get()), 0644);
    createdCa_ = true;
  }

  // A new CA invalidates any old server certificate, so in that case it is reissued without
  // checking.
  if (createdCa_ || !serverCertIsUsable(serverCertFile_, serverKeyFile_, caKey.get())) {
    Key key = newKey();
    Cert cert = newCertificate(key.get(), kServerHost, kServerDays);
    // The issuer name is copied from the CA's subject so chain building matches this certificate
    // to the CA.
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get())), "Cannot set the issuer");
    addExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), caCert.get(), NID_subject_key_identifier, "hash");
    // keyid:always takes the CA's subject key identifier and fails if the CA has none.
    addExtension(cert.get(), caCert.get(), NID_authority_key_identifier, "keyid:always");
    addExtension(cert.get(), caCert.get(), NID_subject_alt_name,
                 (std::string("DNS:") + kServerHost + ",IP:" + kServerIp).c_str());
    if (X509_sign(cert.get(), caKey.get(), EVP_sha256()) <= 0) fail("Cannot sign the server certificate");
    // The same write order and permissions as the CA files.
    writeAtomically(serverKeyFile_, toPem(key.get()), 0600);
    writeAtomically(serverCertFile_, toPem(cert.get()), 0644);
    // Set only when new server files were written.
    issuedServerCert_ = true;
  }
}

} // namespace tonvel
