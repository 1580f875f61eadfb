// Encodings of single values checked against hand-written bytes, and their
// reading back.

#include "CodecTestUtil.h"
#include "TestContract.h"

#include "common/AnsiText.h"
#include "remote/codec/BinaryReader.h"
#include "remote/codec/MessageFormatError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace codectest;
using tonvel::BinaryReader;
using tonvel::BinaryWriter;
using tonvel::Guid;
using tonvel::MessageFormatError;

namespace {

// One encoding case. name becomes the gtest case name through the lambda at the end of each
// INSTANTIATE_TEST_SUITE_P. write drives a writer, and expected holds the exact bytes it must
// produce.
struct ValueCase {
  const char* name;
  std::function<void(BinaryWriter&)> write;
  Bytes expected;
};

class ValueEncoding : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueEncoding, WritesExpectedBytes) {
  const ValueCase& c = GetParam();
  // Both sides are turned into hex text, so a mismatch prints readable bytes instead of raw
  // vectors.
  EXPECT_EQ(toHex(encode(c.write)), toHex(c.expected));
}

// GuidInWindowsOrder shows the layout: the first three groups are written little-endian
// ("01234567" becomes 67 45 23 01, "89AB" becomes AB 89), and the last eight bytes keep their text
// order.
const Guid sampleGuid = Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");

// Multi-byte numbers are little-endian: -2 becomes FE FF FF FF, and 0x0102030405060708 becomes 08
// down to 01. Strings and binaries start with a 4-byte length. For ANSI and UTF-8 strings the
// length counts bytes; for wide strings it counts UTF-16 units, so one emoji adds 2. Binary adds a
// leading flag byte, 01 when present and a lone 00 when nil. Booleans take four bytes.
INSTANTIATE_TEST_SUITE_P(
    Scalars, ValueEncoding,
    ::testing::Values(
        ValueCase{"Integer", [](BinaryWriter& w) { w.writeInt32(-2); }, hex("FE FF FF FF")},
        ValueCase{"Int64", [](BinaryWriter& w) { w.writeInt64(0x0102030405060708); }, hex("08 07 06 05 04 03 02 01")},
        ValueCase{"Double", [](BinaryWriter& w) { w.writeDouble(1.5); }, hex("00 00 00 00 00 00 F8 3F")},
        ValueCase{"CurrencyIsTenThousandths",
                  [](BinaryWriter& w) { w.writeCurrency(Currency::parse("-12.3456")); },
                  hex("C0 1D FE FF FF FF FF FF")},  // -123456
        ValueCase{"DateTimeIsDayCount", [](BinaryWriter& w) { w.writeDateTime(DateTime::encode(1970, 1, 1, 12)); },
                  hex("00 00 00 00 60 F8 D8 40")},  // 25569.5
        ValueCase{"BooleanTrue", [](BinaryWriter& w) { w.writeBoolean(true); }, hex("01 00 00 00")},
        ValueCase{"BooleanFalse", [](BinaryWriter& w) { w.writeBoolean(false); }, hex("00 00 00 00")},
        ValueCase{"EnumOrdinal", [](BinaryWriter& w) { w.writeEnum(tvResultType_SuccessNotify); }, hex("02 00 00 00")},
        ValueCase{"AnsiStringIsWindows1250",
                  [](BinaryWriter& w) { w.writeAnsiString("Přihlášení"); },
                  cat({hex("0A 00 00 00 50 F8 69 68 6C E1 9A 65 6E ED")})},
        ValueCase{"AnsiStringWithoutCodePageCharacter", [](BinaryWriter& w) { w.writeAnsiString("a\xE2\x82\xAC" "b\xE4\xB8\xAD"); },
                  hex("04 00 00 00 61 80 62 3F")},  // euro sign exists, CJK becomes '?'
        ValueCase{"EmptyString", [](BinaryWriter& w) { w.writeAnsiString(""); }, hex("00 00 00 00")},
        ValueCase{"AsciiAnsiString", [](BinaryWriter& w) { w.writeAnsiString("A1 ~"); }, hex("04 00 00 00 41 31 20 7E")},
        ValueCase{"AsciiWideString", [](BinaryWriter& w) { w.writeWideString("A1 ~"); },
                  hex("04 00 00 00 41 00 31 00 20 00 7E 00")},
        ValueCase{"WideStringCountsUnits", [](BinaryWriter& w) { w.writeWideString("Ž\xF0\x9F\x98\x80"); },
                  hex("03 00 00 00 7D 01 3D D8 00 DE")},  // U+017D, then a surrogate pair
        ValueCase{"Utf8String", [](BinaryWriter& w) { w.writeUtf8String("č"); }, hex("02 00 00 00 C4 8D")},
        ValueCase{"Binary", [](BinaryWriter& w) { w.writeBinary(hex("DE AD")); }, hex("01 02 00 00 00 DE AD")},
        ValueCase{"NilBinary", [](BinaryWriter& w) { w.writeNilBinary(); }, hex("00")},
        ValueCase{"GuidInWindowsOrder", [](BinaryWriter& w) { w.writeGuid(sampleGuid); },
                  hex("67 45 23 01 AB 89 EF CD 01 23 45 67 89 AB CD EF")}),
    [](const auto& info) { return std::string(info.param.name); });

// Each variant starts with a 4-byte type code followed by its payload in the scalar encodings.
// Empty and Null have no payload, Int16 takes 2 bytes and Byte takes 1. Currency::fromInt(1) is
// raw 10000, which is 10 27 padded to 8 bytes. A variant array gives its low and high bounds,
// which are inclusive (0 and 1 for two elements), and then each element as a complete variant.
INSTANTIATE_TEST_SUITE_P(
    Variants, ValueEncoding,
    ::testing::Values(
        ValueCase{"Empty", [](BinaryWriter& w) { w.writeVariant(RemoteVariant()); }, hex("00 00 00 00")},
        ValueCase{"Null", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::null()); }, hex("01 00 00 00")},
        ValueCase{"Int32", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromInt32(40)); }, hex("03 00 00 00 28 00 00 00")},
        ValueCase{"Int64", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromInt64(-1)); },
                  hex("14 00 00 00 FF FF FF FF FF FF FF FF")},
        ValueCase{"Int16", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromInteger(RemoteVariant::Int16, -2)); },
                  hex("02 00 00 00 FE FF")},
        ValueCase{"Byte", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromInteger(RemoteVariant::Byte, 200)); },
                  hex("11 00 00 00 C8")},
        ValueCase{"TextAsOleStringUtf8", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromText("Ž")); },
                  hex("08 00 00 00 02 00 00 00 C5 BD")},
        ValueCase{"AnsiText", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromText(RemoteVariant::AnsiString, "Ž")); },
                  hex("00 01 00 00 01 00 00 00 8E")},
        ValueCase{"Boolean", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromBool(true)); },
                  hex("0B 00 00 00 01 00 00 00")},
        ValueCase{"Double", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromDouble(1.5)); },
                  hex("05 00 00 00 00 00 00 00 00 00 F8 3F")},
        ValueCase{"Currency", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromCurrency(Currency::fromInt(1))); },
                  hex("06 00 00 00 10 27 00 00 00 00 00 00")},
        ValueCase{"ByteArray", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromBytes(hex("AA BB"))); },
                  hex("11 20 00 00 02 00 00 00 AA BB")},
        ValueCase{"Guid", [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromGuid(sampleGuid)); },
                  cat({hex("72 00 00 00"), hex("67 45 23 01 AB 89 EF CD 01 23 45 67 89 AB CD EF")})},
        ValueCase{"ArrayOfVariants",
                  [](BinaryWriter& w) { w.writeVariant(RemoteVariant::fromArray({RemoteVariant::fromInt32(7), RemoteVariant::null()})); },
                  hex("0C 20 00 00 00 00 00 00 01 00 00 00 03 00 00 00 07 00 00 00 01 00 00 00")}),
    [](const auto& info) { return std::string(info.param.name); });

// Code pages where ASCII is not itself: plain ASCII text is converted too.
class OtherCodePage : public ::testing::Test {
protected:
  // Restores the default code page even when an assertion fails before the test's own reset, so
  // later tests do not run under a foreign code page.
  void TearDown() override { tonvel::SetAnsiCodePage(std::string(tonvel::DefaultAnsiCodePage)); }
};

TEST_F(OtherCodePage, AsciiTextIsConvertedWhereTheCodePageChangesIt) {
  const std::string text = "Ab 1";
  // Captured before the code page changes, so the last check can prove that restoring the default
  // gives byte-identical output.
  const Bytes inDefault = encode([&](BinaryWriter& w) { w.writeAnsiString(text); });
  // Under this code page, ASCII letters and digits change value: "Ab 1" is no longer written as 41
  // 62 20 31.
  tonvel::SetAnsiCodePage("IBM037");  // EBCDIC
  EXPECT_EQ(toHex(encode([&](BinaryWriter& w) { w.writeAnsiString(text); })), "04 00 00 00 C1 82 40 F1");
  // The length prefix becomes 08 because it counts bytes. writeWideString writes 04 for the same
  // text because it counts units.
  tonvel::SetAnsiCodePage("UTF-16LE");
  EXPECT_EQ(toHex(encode([&](BinaryWriter& w) { w.writeAnsiString(text); })),
            "08 00 00 00 41 00 62 00 20 00 31 00");
  tonvel::SetAnsiCodePage(std::string(tonvel::DefaultAnsiCodePage));
  EXPECT_EQ(encode([&](BinaryWriter& w) { w.writeAnsiString(text); }), inDefault);
}

// The reader has no tags, so values must be read back in exactly the order they were written.
// atEnd at the end shows that every read consumed exactly what its write produced.
TEST(ValueDecoding, ReadsEveryScalarBack) {
  const Bytes b = encode([](BinaryWriter& w) {
    w.writeInt32(-7);
    w.writeInt64(-9000000000);
    w.writeDouble(-0.25);
    w.writeCurrency(Currency::parse("1234.5678"));
    w.writeDateTime(DateTime::encode(2026, 3, 5, 14, 7, 9));
    w.writeBoolean(true);
    w.writeEnum(3);
    w.writeAnsiString("Žluťoučký kůň");
    w.writeWideString("Žluťoučký kůň \xF0\x9F\x98\x80");
    w.writeUtf8String("ß");
    w.writeBinary(hex("00 FF"));
    w.writeNilBinary();
    w.writeGuid(sampleGuid);
  });
  BinaryReader r(b);
  EXPECT_EQ(r.readInt32(), -7);
  EXPECT_EQ(r.readInt64(), -9000000000);
  EXPECT_EQ(r.readDouble(), -0.25);
  EXPECT_EQ(r.readCurrency(), Currency::parse("1234.5678"));
  EXPECT_EQ(r.readDateTime(), DateTime::encode(2026, 3, 5, 14, 7, 9));
  EXPECT_TRUE(r.readBoolean());
  // The argument is the number of values, so valid ordinals run from 0 to 3 here. EnumOutOfRange
  // shows readEnum(6) refusing 6.
  EXPECT_EQ(r.readEnum(4), 3);
  EXPECT_EQ(r.readAnsiString(), "Žluťoučký kůň");
  EXPECT_EQ(r.readWideString(), "Žluťoučký kůň \xF0\x9F\x98\x80");
  EXPECT_EQ(r.readUtf8String(), "ß");
  Bytes bin;
  EXPECT_TRUE(r.readBinary(bin));
  EXPECT_EQ(bin, hex("00 FF"));
  // A nil binary returns false and empties the output, clearing the "00 FF" left in bin by the
  // previous read.
  EXPECT_FALSE(r.readBinary(bin));
  EXPECT_TRUE(bin.empty());
  EXPECT_EQ(r.readGuid(), sampleGuid);
  EXPECT_TRUE(r.atEnd());
}

// The length 2 counts bytes. Each byte maps to one character or to '?'.
TEST(ValueDecoding, AnsiBytesUndefinedInTheCodePageBecomeQuestionMarks) {
  // 0x98 is undefined in Windows-1250, 0x9A is "š".
  const Bytes b = hex("02 00 00 00 98 9A");
  BinaryReader r(b);
  EXPECT_EQ(r.readAnsiString(), "?š");
}

TEST(ValueDecoding, MalformedUtf8StringIsRepaired) {
  // The length 3 counts bytes. The invalid FF byte becomes U+FFFD, written as EF BF BD, and the
  // valid bytes around it are kept.
  const Bytes b = hex("03 00 00 00 61 FF 62");
  BinaryReader r(b);
  EXPECT_EQ(r.readUtf8String(), "a\xEF\xBF\xBD" "b");
}

TEST(ValueDecoding, LoneSurrogateBecomesReplacementCharacter) {
  // A length of 1 unit holds a single high surrogate, 0xD800, with no low surrogate after it.
  const Bytes b = hex("01 00 00 00 00 D8");
  BinaryReader r(b);
  EXPECT_EQ(r.readWideString(), "\xEF\xBF\xBD");
}

TEST(ValueDecoding, VariantsRoundTrip) {
  const std::vector<RemoteVariant> values = {
      RemoteVariant(), RemoteVariant::null(), RemoteVariant::fromInt32(-5), RemoteVariant::fromInt64(1LL << 40),
      RemoteVariant::fromInteger(RemoteVariant::Int8, -3), RemoteVariant::fromInteger(RemoteVariant::Word, 65535),
      RemoteVariant::fromInteger(RemoteVariant::LongWord, 4000000000u), RemoteVariant::fromBool(true), RemoteVariant::fromDouble(2.75),
      RemoteVariant::fromSingle(0.5f), RemoteVariant::fromCurrency(Currency::parse("-0.0001")),
      RemoteVariant::fromDateTime(DateTime::fromDays(46000.25)), RemoteVariant::fromText("čšř"),
      RemoteVariant::fromText(RemoteVariant::UnicodeString, "ü"), RemoteVariant::fromText(RemoteVariant::AnsiString, "ďábel"),
      RemoteVariant::fromBytes(hex("01 02 03")), RemoteVariant::fromGuid(sampleGuid),
      RemoteVariant::fromDecimalBytes(hex("01 00 00 00 00 00 00 00 00 00 00 00 00 00 02 80")),
      RemoteVariant::fromArray({RemoteVariant::fromText("a"), RemoteVariant::fromArray({RemoteVariant::fromInt32(1)}, 1, RemoteVariant::Code(0x2003))}, 2)};
  // Each value must decode equal to itself and leave nothing unread. The hex text is attached to
  // the failure message to show the encoding that went wrong.
  for (const RemoteVariant& v : values) {
    const Bytes b = encode([&](BinaryWriter& w) { w.writeVariant(v); });
    BinaryReader r(b);
    EXPECT_EQ(r.readVariant(), v) << toHex(b);
    EXPECT_TRUE(r.atEnd()) << toHex(b);
  }
}

TEST(ValueDecoding, ErrorVariantReadsAsEmpty) {
  // This code is accepted, not refused, but it yields an empty variant, so the value read back
  // differs from the bytes' own kind.
  const Bytes b = hex("0A 00 00 00");
  BinaryReader r(b);
  EXPECT_TRUE(r.readVariant().isEmpty());
}

struct BadValueCase {
  const char* name;
  Bytes bytes;
  std::function<void(BinaryReader&)> read;
};

class BadValue : public ::testing::TestWithParam<BadValueCase> {};

// A case passes only if the read throws MessageFormatError. Success or any other exception fails
// it.
TEST_P(BadValue, IsRefused) {
  BinaryReader r(GetParam().bytes);
  EXPECT_THROW(GetParam().read(r), MessageFormatError);
}

// Lengths that claim more bytes than remain are refused: 5 with 2 left, 2 wide units needing 4
// bytes with 3 left, 9 with 1 left. A binary flag other than 0 or 1 is refused, as are array
// bounds that are too large or reversed (low 5, high 0). A count of 0xFFFFFF with two bytes left
// is refused before any element is read.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BadValue,
    ::testing::Values(
        BadValueCase{"ShortInteger", hex("01 02 03"), [](BinaryReader& r) { r.readInt32(); }},
        BadValueCase{"StringLengthPastEnd", hex("05 00 00 00 41 42"), [](BinaryReader& r) { r.readAnsiString(); }},
        BadValueCase{"HugeStringLength", hex("FF FF FF FF 41"), [](BinaryReader& r) { r.readRawString(); }},
        BadValueCase{"WideLengthPastEnd", hex("02 00 00 00 41 00 42"), [](BinaryReader& r) { r.readWideString(); }},
        BadValueCase{"BinaryLengthPastEnd", hex("01 09 00 00 00 00"), [](BinaryReader& r) { Bytes b; r.readBinary(b); }},
        BadValueCase{"BinaryFlagNotZeroOrOne", hex("02 00 00 00 00"), [](BinaryReader& r) { Bytes b; r.readBinary(b); }},
        BadValueCase{"UnknownVariantCode", hex("99 00 00 00"), [](BinaryReader& r) { r.readVariant(); }},
        BadValueCase{"VariantArrayBoundsTooLarge", hex("0C 20 00 00 00 00 00 00 FF FF FF 7F"),
                     [](BinaryReader& r) { r.readVariant(); }},
        BadValueCase{"VariantArrayBoundsReversed", hex("0C 20 00 00 05 00 00 00 00 00 00 00"),
                     [](BinaryReader& r) { r.readVariant(); }},
        BadValueCase{"EnumOutOfRange", hex("06 00 00 00"), [](BinaryReader& r) { r.readEnum(6); }},
        BadValueCase{"CountBeyondBody", hex("FF FF FF 00 01 02"), [](BinaryReader& r) { r.readCount(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueDecoding, DeeplyNestedVariantArraysAreRefused) {
  Bytes b;
  // Each layer is an array with bounds 0 to 0, so it holds exactly one element, namely the next
  // layer. The innermost element is a Null variant, which makes the bytes complete, so the refusal
  // can only come from a nesting limit below 200.
  for (int i = 0; i < 200; ++i) b = cat({b, hex("0C 20 00 00 00 00 00 00 00 00 00 00")});
  b = cat({b, hex("01 00 00 00")});
  BinaryReader r(b);
  EXPECT_THROW(r.readVariant(), MessageFormatError);
}

} // namespace
