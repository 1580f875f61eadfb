#pragma once

#include "remote/channel/TlsOptions.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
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
  // When given and set (from any thread), a request under way stops within
  // about 100 ms with TransportError(Cancelled), and no new one starts.
  std::shared_ptr<const std::atomic<bool>> cancel;
};

} // namespace tonvel
