#pragma once
// zlib (RFC 1950) compression of a message body, private to the codec.
//
// Throws: MessageFormatError from inflateBody() for a damaged or truncated
// stream, or one that inflates past maxSize; std::runtime_error when zlib
// itself fails while compressing.

#include "remote/codec/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tonvel::Internal {

// Appends the zlib stream of `in` to out.
void deflateBody(std::span<const std::uint8_t> in, Bytes& out, int level);
// A zlib stream; a stream without a valid zlib header is taken as raw deflate.
Bytes inflateBody(std::span<const std::uint8_t> in, std::size_t maxSize);

} // namespace tonvel::Internal
