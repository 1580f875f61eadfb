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
  // Largest answer accepted (0 means no limit): room for the largest
  // database download, about 20 MB for 50,000 products, many times over.
  static constexpr std::size_t DefaultMaxResponseBytes = std::size_t{256} << 20;
  std::size_t maxResponseBytes = DefaultMaxResponseBytes;
  // When given and set (from any thread), a request under way stops within
  // about 100 ms with TransportError(Cancelled), and no new one starts.
  std::shared_ptr<const std::atomic<bool>> cancel;
};

} // namespace tonvel
