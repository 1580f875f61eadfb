#pragma once
// The layout constants of the Binary message, and every choice we made where
// the format is not confirmed by a second implementation. Each such choice is
// one constant here, so a capture of real traffic that says otherwise is a
// one-line change. docs/binary-message.md explains each of them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tonvel::WireFormat {

// Envelope.
inline constexpr std::string_view Signature = "RO107";
inline constexpr std::size_t HeaderSize = 28;
inline constexpr std::size_t FlagsOffset = 5;
inline constexpr std::size_t TypeOffset = 6;
inline constexpr std::size_t ClientIdOffset = 12;
inline constexpr std::uint8_t FlagCompressed = 0x01;

// Width in bytes of a Boolean and of an enumeration ordinal (unconfirmed:
// 4 for both, as the vendor's JavaScript client writes them).
inline constexpr std::size_t BooleanSize = 4;
inline constexpr std::size_t EnumSize = 4;

// Struct fields travel sorted by name, case-blind, inherited ones included
// (the serializer's default). Declared order is the server's "strict" mode.
enum class FieldOrder { Name, Declared };
inline constexpr FieldOrder StructFieldOrder = FieldOrder::Name;

// Messages of this many bytes or more are compressed. The size compared is
// the whole uncompressed message, header included (unconfirmed).
inline constexpr std::size_t CompressionThreshold = 4096;
constexpr std::size_t measuredSizeForCompression(std::size_t bodySize) { return HeaderSize + bodySize; }

// RemoteVariant type code used when writing text (the OLE string code, UTF-8
// payload). Reading accepts all three string codes.
inline constexpr std::uint32_t VariantTextCode = 0x0008;

// Exception message text is written as UTF-8; reading takes UTF-8 and falls
// back to the ANSI code page when the bytes are not valid UTF-8.
inline constexpr bool ExceptionTextIsUtf8 = true;

// Limits of the reader; all are overridable per message (MessageLimits).
// The largest real answer, a database download of a 50,000-product
// catalogue, is about 20 MB; a program update is smaller still.
inline constexpr std::size_t DefaultMaxInflatedSize = std::size_t{256} << 20;
inline constexpr int DefaultMaxDepth = 64;
// Array and variant-array elements of one message, all arrays together: a
// few bytes of message may become a large object each. The longest real
// list, an order of ten thousand lines, stays far below.
inline constexpr std::size_t DefaultMaxElements = std::size_t{1} << 18;

// The largest answer a method expects, a bound on how far its body may
// inflate: most answers are small, only those carrying files (database
// download, program update, documents) may reach the reader's limit.
inline constexpr std::size_t SmallAnswerLimit = std::size_t{32} << 20;
inline constexpr std::size_t FileAnswerLimit = DefaultMaxInflatedSize;

} // namespace tonvel::WireFormat
