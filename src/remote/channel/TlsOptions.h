#pragma once

#include <filesystem>

namespace tonvel {

// How a connection judges the server's certificate. Verification of the
// chain and of the host name is on unless a caller opts out explicitly.
struct TlsOptions {
  // An extra PEM file of trusted authorities (the demo server's own CA, a
  // private CA of the distributor); trusted in addition to the system's.
  std::filesystem::path extraCaFile;
  // Accept a certificate whose authority is not trusted. The host name is
  // still checked. Off by default; a connection made this way never counts
  // as verified.
  bool acceptUntrustedAuthority = false;
};

} // namespace tonvel
