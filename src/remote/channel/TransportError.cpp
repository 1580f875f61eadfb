/*
 * Stores the kind, HTTP status and request-sent flag beside the message that what() returns.
 */
#include "remote/channel/TransportError.h"

namespace tonvel {

TransportError::TransportError(Kind kind, const std::string& message, long httpStatus, bool requestSent)
    : std::runtime_error(message), kind_(kind), httpStatus_(httpStatus), requestSent_(requestSent) {}

} // namespace tonvel
