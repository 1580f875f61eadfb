#pragma once

#include <filesystem>

namespace tonvel {

// A private certificate authority for loopback HTTPS: a self-signed CA,
// name-constrained to "localhost" and 127.0.0.1 (a client trusting it trusts
// it for nothing else), and a server certificate for those names signed by
// it, kept as PEM
// files in one folder ("ca.pem", "ca-key.pem", "server.pem",
// "server-key.pem"; keys readable by the owner only).
//
// Files from an earlier start are reused. A missing or expired CA, or one
// without the name constraints, is created anew (and with it the server
// certificate); a server certificate that is missing, expires within 30
// days, does not match its key, was not signed by the CA or lacks one of the
// names is issued anew from the kept CA.
// Clients trust the CA by naming caFile() as their extra CA file.
class CertificateAuthority {
public:
  // Throws TlsKitError when the folder cannot be created or written, or when
  // an existing CA certificate or key is damaged or the two do not match (the
  // CA is never replaced silently while clients may trust it; delete the
  // files to start over).
  explicit CertificateAuthority(const std::filesystem::path& folder);

  const std::filesystem::path& caFile() const noexcept { return caFile_; }
  const std::filesystem::path& serverCertFile() const noexcept { return serverCertFile_; }
  const std::filesystem::path& serverKeyFile() const noexcept { return serverKeyFile_; }

  // What this start had to write.
  bool createdCa() const noexcept { return createdCa_; }
  bool issuedServerCert() const noexcept { return issuedServerCert_; }

private:
  std::filesystem::path caFile_;
  std::filesystem::path caKeyFile_;
  std::filesystem::path serverCertFile_;
  std::filesystem::path serverKeyFile_;
  bool createdCa_ = false;
  bool issuedServerCert_ = false;
};

} // namespace tonvel
