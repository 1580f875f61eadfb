#pragma once

#include <cstdint>
#include <functional>

namespace tonvel {

enum class ProgressType { Start, InProgress, Done };
enum class ProgressDirection { Sending, Receiving };

// Called on the requesting thread while a request runs. total is 0 while the
// size is not known (an answer without Content-Length).
using ProgressCallback = std::function<void(ProgressType type, ProgressDirection direction,
                                            std::int64_t transferred, std::int64_t total)>;

} // namespace tonvel
