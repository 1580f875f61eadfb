#pragma once

#include "remote/channel/TlsOptions.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace tonvel {

// Settings of one remote-service channel. The defaults are the client's.
struct ChannelSettings {
  std::string userAgent = "Tonvel Client TARVO";
  // Applies to connecting and to every wait for data; a long download that
  // keeps moving is never cut off.
  std::chrono::milliseconds timeout{600000};
  TlsOptions tls;
  // Largest answer accepted; 0 means no limit.
  std::size_t maxResponseBytes = 0;
};

} // namespace tonvel
