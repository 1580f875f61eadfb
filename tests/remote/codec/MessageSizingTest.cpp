// Sizing a message before writing it: the size of every kind of value
// against what the writer really writes, and messages whose buffer is
// reserved once (or has to grow when a text converts longer than foreseen).

#include "CodecTestUtil.h"
#include "TestContract.h"

#include "common/AnsiText.h"
#include "remote/codec/MessageReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace codectest;
using tonvel::BinaryWriter;
using tonvel::Guid;
using tonvel::MessageOptions;
using tonvel::ValueCodec;
using tonvel::WireType;

namespace {

const Guid clientId = Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");

// One parameterised case: `size` returns the codec's predicted byte count, `write` produces the
// real bytes, and `exact` selects equality or an upper bound in the test below.
struct SizeCase {
  std::string name;
  std::function<std::size_t()> size;
  std::function<void(BinaryWriter&)> write;
  // Text that is not ASCII may be sized above what it takes, never below.
  bool exact = true;
};

// Both lambdas capture `value` and `text` by copy, so a case stays usable after the argument it
// was built from is gone. `ValueCodec<V>` supplies the matching `size` and `write` for the type.
template <typename V>
SizeCase sized(std::string name, V value, WireType text = WireType::AnsiString, bool exact = true) {
  return SizeCase{std::move(name), [value, text] { return ValueCodec<V>::size(value, text); },
                  [value, text](BinaryWriter& w) { ValueCodec<V>::write(w, value, text); }, exact};
}

// Prefixes the name with "Variant" so these cases keep distinct test names, and always sizes with
// `AnsiString`, the text type passed to the codec for `RemoteVariant`.
SizeCase variant(std::string name, RemoteVariant v, bool exact = true) {
  return sized<RemoteVariant>("Variant" + std::move(name), std::move(v), WireType::AnsiString, exact);
}

// Parameterised on `SizeCase`; each instantiation below feeds one list of cases through the same
// check.
class ValueSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ValueSize, MatchesWhatTheWriterWrites) {
  const SizeCase& c = GetParam();
  // The bytes actually produced by the writer for this case are the reference the predicted size
  // is compared with.
  const std::size_t written = encode(c.write).size();
  // Inexact cases only require that the prediction is not smaller than what is written, so a
  // buffer reserved from it never has to be too small.
  if (c.exact)
    EXPECT_EQ(c.size(), written);
  else
    EXPECT_GE(c.size(), written);
}

// Fills a customer with a plain field, a flags array, two nested structures created by access and
// a parameter list holding a currency variant, so one value exercises nested structures, arrays
// and variants together.
Struct<tvRTCustomer> customer() {
  Struct<tvRTCustomer> c;
  c->CDo = 7;
  c->Name = "Barvy Novak";
  c->Flags.add(tvCustomerFlag_PovolitAkce);
  c->Payment->PaymentMethod = "prevodem";
  c->BillingAddress->City = "Brno";
  auto& p = c->ParamList.add();
  p.ParamName = "Limit";
  p.ParamValue = RemoteVariant::fromCurrency(Currency::fromInt(5000));
  return c;
}

// Text defaults to `AnsiString`. ASCII text and every UTF-8 case are held to the exact size;
// non-ASCII text converted to ANSI or wide text, and malformed input, are only bounded from above.
std::vector<SizeCase> scalarCases() {
  return {
      sized<std::int32_t>("Integer", -1),
      sized<std::int64_t>("Int64", 1),
      sized<double>("Double", 0.5),
      sized<Currency>("Currency", Currency::fromInt(3)),
      sized<DateTime>("DateTime", DateTime::encode(2026, 1, 2)),
      sized<bool>("Boolean", true),
      sized<tvResultType>("Enumeration", tvResultType_Success),
      sized<Guid>("Guid", clientId),
      sized<Bytes>("Binary", hex("01 02 03")),
      sized<Bytes>("EmptyBinary", Bytes{}),
      sized<std::string>("AsciiAnsi", "Interior 10 l"),
      sized<std::string>("AsciiWide", "Interior 10 l", WireType::WideString),
      sized<std::string>("AsciiUtf8", "Interior 10 l", WireType::Utf8String),
      sized<std::string>("EmptyText", ""),
      sized<std::string>("CzechAnsi", "Žluťoučký kůň", WireType::AnsiString, false),
      sized<std::string>("CzechWide", "Žluťoučký kůň", WireType::WideString, false),
      sized<std::string>("CzechUtf8", "Žluťoučký kůň", WireType::Utf8String),
      sized<std::string>("AnsiOutsideTheCodePage", "a\xE4\xB8\xAD" "b", WireType::AnsiString, false),
      sized<std::string>("WideSurrogatePair", "\xF0\x9F\x98\x80", WireType::WideString, false),
      sized<std::string>("MalformedAnsi", "a\xC3(\xFF", WireType::AnsiString, false),
      sized<std::string>("MalformedWide", "a\xC3(\xFF", WireType::WideString, false),
  };
}

// `CzechAnsiText` is the only inexact variant, because only it converts non-ASCII text to ANSI;
// the nested array puts a text and a null inside an array within an array.
std::vector<SizeCase> variantCases() {
  return {
      variant("Empty", RemoteVariant()),
      variant("Null", RemoteVariant::null()),
      variant("Int8", RemoteVariant::fromInteger(RemoteVariant::Int8, -3)),
      variant("Byte", RemoteVariant::fromInteger(RemoteVariant::Byte, 200)),
      variant("Int16", RemoteVariant::fromInteger(RemoteVariant::Int16, -2)),
      variant("Word", RemoteVariant::fromInteger(RemoteVariant::Word, 60000)),
      variant("Int32", RemoteVariant::fromInt32(40)),
      variant("LongWord", RemoteVariant::fromInteger(RemoteVariant::LongWord, 4000000000)),
      variant("Int64", RemoteVariant::fromInt64(-1)),
      variant("Single", RemoteVariant::fromSingle(1.5f)),
      variant("Double", RemoteVariant::fromDouble(1.5)),
      variant("DateTime", RemoteVariant::fromDateTime(DateTime::encode(2026, 1, 2))),
      variant("Currency", RemoteVariant::fromCurrency(Currency::fromInt(1))),
      variant("Boolean", RemoteVariant::fromBool(true)),
      variant("OleText", RemoteVariant::fromText("Žluť")),
      variant("UnicodeText", RemoteVariant::fromText(RemoteVariant::UnicodeString, "Žluť")),
      variant("AsciiAnsiText", RemoteVariant::fromText(RemoteVariant::AnsiString, "abc")),
      variant("CzechAnsiText", RemoteVariant::fromText(RemoteVariant::AnsiString, "Žluť"), false),
      variant("Decimal", RemoteVariant::fromDecimalBytes(Bytes(16, 0x11))),
      variant("Guid", RemoteVariant::fromGuid(clientId)),
      variant("ByteArray", RemoteVariant::fromBytes(hex("AA BB CC"))),
      variant("EmptyArray", RemoteVariant::fromArray({})),
      variant("NestedArray",
              RemoteVariant::fromArray({RemoteVariant::fromInt32(7),
                                        RemoteVariant::fromArray({RemoteVariant::fromText("x"), RemoteVariant::null()}, 1)})),
  };
}

// Array cases separate absent (default), present but empty (`create`) and filled arrays; structure
// cases cover a nil structure, a deeply filled one, an array of structures with binaries and a
// derived structure in a base slot.
std::vector<SizeCase> structureCases() {
  Array<std::int32_t> ints;
  ints.add(1);
  ints.add(2);
  Array<std::int32_t> empty;
  empty.create();
  Array<std::string> texts;
  texts.add("a");
  texts.add("bc");
  Struct<tvRTGetDataResponse> download;
  download->LoginStatusText = "OK";
  // One file carries a 1000-byte stream and the second is left default, so sizing must handle both
  // a filled and an empty binary inside the same array.
  download->DataFiles.add().DataStream = Bytes(1000, 7);
  download->DataFiles.add();
  // A derived structure held where its base is expected carries its own
  // name and fields.
  Struct<tvRTLoginResponse> derived;
  derived.emplace<tvRTGetDocumentResponse>().DocumentName = "faktura.pdf";
  return {
      sized<Array<std::int32_t>>("AbsentArray", Array<std::int32_t>{}),
      sized<Array<std::int32_t>>("EmptyArray", empty),
      sized<Array<std::int32_t>>("IntegerArray", ints),
      sized<Array<std::string>>("WideTextArray", texts, WireType::WideString),
      sized<Struct<tvRTCustomer>>("NilStructure", Struct<tvRTCustomer>{}),
      sized<Struct<tvRTCustomer>>("NestedStructuresArraysAndVariants", customer()),
      sized<Struct<tvRTGetDataResponse>>("ArrayOfStructuresWithBinaries", download),
      sized<Struct<tvRTLoginResponse>>("DerivedStructure", derived),
  };
}

// `gtest` uses `param.name` as the test name. Names must be unique within each suite; "EmptyArray"
// may repeat only because the variant copy becomes "VariantEmptyArray" and the suites have
// different prefixes.
auto caseName = [](const auto& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(Scalars, ValueSize, ::testing::ValuesIn(scalarCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Variants, ValueSize, ::testing::ValuesIn(variantCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Structures, ValueSize, ::testing::ValuesIn(structureCases()), caseName);

// Builds three files of `fileSize`, `fileSize`+1 and `fileSize`+2 bytes. Their bytes follow k*31+i
// truncated to a byte, so lengths and contents differ from file to file.
Struct<tvRTGetDataResponse> downloadOf(std::size_t fileSize) {
  Struct<tvRTGetDataResponse> resp;
  resp->LoginStatusText = "OK";
  for (int i = 0; i < 3; ++i) {
    auto& f = resp->DataFiles.add();
    f.DataFileID = static_cast<tvDataFileID>(i);
    f.DataStream.resize(fileSize + static_cast<std::size_t>(i));
    for (std::size_t k = 0; k < f.DataStream.size(); ++k) f.DataStream[k] = static_cast<std::uint8_t>(k * 31 + i);
  }
  return resp;
}

// A message is written into one buffer sized for it up front, so large
// binaries are copied once and nothing is left over.
TEST(MessageSizing, RequestAndResponseAreWrittenIntoOneBufferOfTheirSize) {
  // A small request: the username, a client info created by access, and one requested file
  // identifier.
  Struct<tvRTGetDataRequest> req;
  req->Username = "novak";
  req->ClientInfo->ComputerName = "PC-01";
  req->DataFileIDs.add(tvDataFileID_Product);
  // Compression is turned off so the returned buffer is the one the message was written into, not
  // a compressed copy.
  const Bytes request = GetData.encodeRequestWith(MessageOptions{.compress = false}, clientId, req,
                                                  Struct<tvRTGetDataResponse>());
  // Capacity equal to size shows the buffer was reserved once at the predicted size; a buffer that
  // had to grow would typically be left with spare capacity.
  EXPECT_EQ(request.capacity(), request.size());

  Struct<tvRTServiceResult> result;
  result->ResultText = "hotovo";
  // Three files of about 300000 bytes each make the reply large, so an exact up-front size matters
  // for avoiding extra copies.
  const auto resp = downloadOf(300000);
  const Bytes reply = GetData.encodeResponseWith(MessageOptions{.compress = false}, clientId, result,
                                                 Struct<tvRTGetDataRequest>(), resp);
  EXPECT_EQ(reply.capacity(), reply.size());

  Struct<tvRTGetDataRequest> reqBack;
  Struct<tvRTGetDataResponse> back;
  // Decoding back proves that the exactly sized buffer still holds a complete, well-formed
  // message.
  EXPECT_EQ(GetData.decodeResponse(reply, reqBack, back)->ResultText, "hotovo");
  ASSERT_EQ(back->DataFiles.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(back->DataFiles[i].DataStream, resp->DataFiles[i].DataStream);
}

// A code page whose text is longer than its UTF-8 (two bytes a character)
// outgrows the size foreseen: the buffer grows and the message stays whole.
class WiderCodePage : public ::testing::Test {
protected:
  // Switching the ANSI code page is process-wide state: every ASCII character now converts to two
  // bytes, while the size was foreseen at one byte per character.
  void SetUp() override { tonvel::SetAnsiCodePage("UTF-16LE"); }
  // Restores the default code page so later tests in the same process are unaffected.
  void TearDown() override { tonvel::SetAnsiCodePage(std::string(tonvel::DefaultAnsiCodePage)); }
};

TEST_F(WiderCodePage, TextLongerThanForeseenStillTravelsWhole) {
  Struct<tvRTServiceResult> result;
  // About 5000 ASCII characters turn into roughly 10000 bytes under this code page, well past the
  // predicted size, which forces the buffer to grow.
  result->ResultText = std::string(5000, 'x') + " konec";
  const auto resp = downloadOf(20000);
  // Runs both the plain and the compressed path, because each writes the oversized text through a
  // different output route.
  for (const bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    const Bytes reply = GetData.encodeResponseWith(MessageOptions{.compress = compress}, clientId, result,
                                                   Struct<tvRTGetDataRequest>(), resp);
    Struct<tvRTGetDataRequest> reqBack;
    Struct<tvRTGetDataResponse> back;
    EXPECT_EQ(GetData.decodeResponse(reply, reqBack, back)->ResultText, result->ResultText);
    EXPECT_EQ(back->LoginStatusText, "OK");
    ASSERT_EQ(back->DataFiles.size(), 3u);
    // Checking the last file, written after the text that overran its estimate, shows that the
    // data after it was not cut off or shifted.
    EXPECT_EQ(back->DataFiles[2].DataStream, resp->DataFiles[2].DataStream);
  }
}

} // namespace
