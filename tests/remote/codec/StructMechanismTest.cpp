// Declared structures: field order on the wire, absent versus empty,
// creation on access, polymorphic reading, deep copies.

#include "CodecTestUtil.h"
#include "TestContract.h"

#include "remote/codec/BinaryReader.h"
#include "remote/codec/MessageFormatError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace codectest;
using tonvel::BinaryReader;
using tonvel::BinaryWriter;
using tonvel::MessageFormatError;
using tonvel::StructType;

namespace {

// Collects field names in the order `wireFields()` returns them, which is the order fields are
// written.
std::vector<std::string> wireOrder(const StructType& t) {
  std::vector<std::string> names;
  for (const auto* f : t.wireFields()) names.push_back(f->name());
  return names;
}

using Names = std::vector<std::string>;

// Base fields are merged into the derived type's sorted list rather than kept in front, e.g.
// "DataFileIDs" lands between "CreateNewSession" and "ParamList".
TEST(WireOrder, FollowsCaseBlindNameOrderOverAllBases) {
  EXPECT_EQ(wireOrder(tvRTLoginRequest::staticType()),
            (Names{"AccessID", "CDo", "ClientInfo", "ClientVersion", "CreateNewSession", "ParamList", "Password",
                   "StockID", "UserID", "Username"}));
  EXPECT_EQ(wireOrder(tvRTGetDataRequest::staticType()),
            (Names{"AccessID", "CDo", "ClientInfo", "ClientVersion", "CreateNewSession", "DataFileIDs", "ParamList",
                   "Password", "StockID", "UserID", "Username"}));
  EXPECT_EQ(wireOrder(tvRTGetDocListRequest::staticType()),
            (Names{"AccessID", "CDo", "ClientInfo", "ClientVersion", "CreateNewSession", "DocDateFrom", "DocDateTo",
                   "DocType", "ParamList", "Password", "StockID", "UserID", "Username"}));
  EXPECT_EQ(wireOrder(tvRTClientInfo::staticType()),
            (Names{"ComputerName", "DotsPerInch", "InternalGUID", "IsAppElevated", "IsAppThemed", "MachineGUID",
                   "MonitorNum", "MonitorX", "MonitorY", "ParamList", "UserLocaleID", "WindowsBuild",
                   "WindowsMajor", "WindowsMinor", "WindowsUser", "WorkAreaX", "WorkAreaY"}));
}

// "CD1" precedes "CDo" because the digit sorts before the letter, and "DefaultText" precedes "DIC"
// because case is ignored ("de" < "di"). "Price3_ByContract" precedes "Price_Final" because digits
// sort before the underscore, and "HazardClassList", "HazardousSubstances", "HazardSentenseList"
// follow "c" < "o" < "s".
TEST(WireOrder, LetterCaseIsIgnoredAndDigitsComeBeforeLettersAndUnderscore) {
  EXPECT_EQ(wireOrder(tvRTCustomer::staticType()),
            (Names{"Abbr", "BillingAddress", "CD1", "CDo", "DefaultText", "DIC", "Flags", "ICO", "Name", "ParamList",
                   "Payment", "PriceCalcType", "SaleBudget", "ShippingAddress", "Surcharge"}));
  EXPECT_EQ(wireOrder(tvRTPartnerFeedPrices::staticType()),
            (Names{"Price1_MSRP", "Price2_BySale", "Price3_ByContract", "Price_Final"}));
  EXPECT_EQ(wireOrder(tvRTClpItem::staticType()),
            (Names{"ClpGroupID", "HazardClassList", "HazardousSubstances", "HazardSentenseList", "SignalDanger",
                   "SignalWarning"}));
}

// `declaredFields` keeps declaration order with the base's fields first, unlike the sorted wire
// order.
TEST(WireOrder, DeclaredOrderPutsBasesFirst) {
  std::vector<std::string> names;
  for (const auto* f : tvRTGetDataRequest::staticType().declaredFields()) names.push_back(f->name());
  EXPECT_EQ(names, (Names{"ParamList", "CDo", "UserID", "StockID", "AccessID", "Username", "Password", "ClientInfo",
                          "ClientVersion", "CreateNewSession", "DataFileIDs"}));
}

TEST(StructEncoding, GetDocListRequestBytes) {
  Struct<tvRTGetDocListRequest> req;
  req->AccessID = 5;
  req->CDo = 1234;
  req->ClientVersion = 10902;
  req->DocDateFrom = DateTime::fromDays(2.0);
  req->DocDateTo = DateTime::fromDays(-1.0);
  req->DocType = 3;
  req->Password = "heslo";
  req->StockID = 0;
  req->UserID = 77;
  req->Username = "Novák";
  const Bytes b = encode([&](BinaryWriter& w) { w.writeStruct(req.ifPresent()); });
  // The 0x15 after the present flag is 21, the length of "tvRTGetDocListRequest". AccessID and
  // UserID take eight bytes, the other integer fields four, and both dates are written as doubles.
  const Bytes expected = cat({
      hex("01"), hex("15 00 00 00"), ascii("tvRTGetDocListRequest"),
      hex("05 00 00 00 00 00 00 00"),                 // AccessID
      hex("D2 04 00 00"),                             // CDo
      hex("00"),                                      // ClientInfo absent
      hex("96 2A 00 00"),                             // ClientVersion 10902
      hex("00 00 00 00"),                             // CreateNewSession
      hex("00 00 00 00 00 00 00 40"),                 // DocDateFrom 2.0
      hex("00 00 00 00 00 00 F0 BF"),                 // DocDateTo -1.0
      hex("03 00 00 00"),                             // DocType
      hex("00"),                                      // ParamList absent
      hex("05 00 00 00"), ascii("heslo"),             // Password
      hex("00 00 00 00"),                             // StockID
      hex("4D 00 00 00 00 00 00 00"),                 // UserID
      hex("05 00 00 00 4E 6F 76 E1 6B"),              // Username, Windows-1250
  });
  EXPECT_EQ(toHex(b), toHex(expected));
}

TEST(StructEncoding, WideStringFieldsAreDeclaredPerField) {
  Struct<tvRTGetDocumentResponse> r;
  r->DocumentName = "Ř";
  r->ResponseText = "Ř";
  const Bytes b = encode([&](BinaryWriter& w) { w.writeStruct(r.ifPresent()); });
  // DocumentDataStream, DocumentFileName, DocumentName, LoginStatus, LoginStatusText, ParamList, ResponseText
  const Bytes expected = cat({hex("01 17 00 00 00"), ascii("tvRTGetDocumentResponse"), hex("01 00 00 00 00"),
                              hex("00 00 00 00"), hex("01 00 00 00 58 01"), hex("00 00 00 00"), hex("00 00 00 00"),
                              hex("00"), hex("01 00 00 00 D8")});
  EXPECT_EQ(toHex(b), toHex(expected));
  // The field lookup ignores case, since "documentname" still finds DocumentName.
  EXPECT_EQ(tvRTGetDocumentResponse::staticType().findField("documentname")->wire(), tonvel::WireType::WideString);
}

template <typename T>
Struct<T> roundTrip(const Struct<T>& s) {
  const Bytes b = encode([&](BinaryWriter& w) { tonvel::ValueCodec<Struct<T>>::write(w, s, tonvel::WireType::AnsiString); });
  BinaryReader r(b);
  Struct<T> out;
  tonvel::ValueCodec<Struct<T>>::read(r, out, tonvel::WireType::AnsiString);
  EXPECT_TRUE(r.atEnd());
  return out;
}

TEST(AbsentAndEmpty, StayDistinctAfterARoundTrip) {
  Struct<tvRTGetDataRequest> req;
  req->CDo = 1;
  auto back = roundTrip(req);
  EXPECT_FALSE(back->DataFileIDs.present());
  EXPECT_FALSE(back->ParamList.present());
  EXPECT_FALSE(back->ClientInfo.present());

  // `clear()` on an absent array leaves it present and empty, `add()` creates the list, and
  // `get()` creates the nested structure. All three must then survive as present.
  req->DataFileIDs.clear();
  req->ParamList.add().ParamID = 30;
  req->ClientInfo.get();
  back = roundTrip(req);
  EXPECT_TRUE(back->DataFileIDs.present());
  EXPECT_EQ(back->DataFileIDs.size(), 0u);
  ASSERT_EQ(back->ParamList.size(), 1u);
  EXPECT_EQ(back->ParamList[0].ParamID, 30);
  EXPECT_TRUE(back->ClientInfo.present());
}

TEST(AbsentAndEmpty, AbsentArrayIsZeroAndEmptyArrayIsOneThenCountZero) {
  tvDataFileIDs ids;
  const auto write = [&] { return encode([&](BinaryWriter& w) { tonvel::ValueCodec<tvDataFileIDs>::write(w, ids, tonvel::WireType::AnsiString); }); };
  // An absent array is a single 00. A created one is 01 followed by a four-byte count of 0. After
  // one `add` the count is 1 and the value follows, and `reset` returns the array to absent.
  EXPECT_EQ(write(), hex("00"));
  ids.create();
  EXPECT_EQ(write(), hex("01 00 00 00 00"));
  ids.add(tvDataFileID_Product);
  EXPECT_EQ(write(), hex("01 01 00 00 00 02 00 00 00"));
  ids.reset();
  EXPECT_EQ(write(), hex("00"));
}

TEST(AbsentAndEmpty, AccessCreatesNestedStructuresButReadingDoesNot) {
  tvRTLoginRequest req;
  const tvRTLoginRequest& view = req;
  // Const access to an absent nested structure yields a default view without creating it, as the
  // next line checks.
  EXPECT_EQ(view.ClientInfo->WindowsMajor, 0);  // const access sees an empty one
  EXPECT_FALSE(req.ClientInfo.present());
  // `size()` and iteration on an absent array do not create it either; only non-const member
  // access does.
  EXPECT_EQ(req.ParamList.size(), 0u);
  for (auto& p : req.ParamList) (void)p;
  EXPECT_FALSE(req.ParamList.present());
  req.ClientInfo->WindowsMajor = 10;
  EXPECT_TRUE(req.ClientInfo.present());
}

TEST(Registry, DerivedStructIsReadAsItsOwnClass) {
  Struct<tvRTLoginResponse> sent;
  // `emplace` puts a `tvRTGetDataResponse` into a slot typed as its base `tvRTLoginResponse`.
  auto& data = sent.emplace<tvRTGetDataResponse>();
  data.LoginStatusText = "ok";
  auto& file = data.DataFiles.add();
  file.DataFileID = tvDataFileID_GoodsFreeGift;
  file.DataStream = hex("01 02");
  const Struct<tvRTLoginResponse> back = roundTrip(sent);
  ASSERT_TRUE(back.present());
  // The read-back object's type is the derived one, not the slot's declared base.
  EXPECT_EQ(&back->type(), &tvRTGetDataResponse::staticType());
  const auto* asData = dynamic_cast<const tvRTGetDataResponse*>(back.ifPresent());
  ASSERT_NE(asData, nullptr);
  EXPECT_EQ(asData->LoginStatusText, "ok");
  ASSERT_EQ(asData->DataFiles.size(), 1u);
  EXPECT_EQ(asData->DataFiles[0].DataFileID, tvDataFileID_GoodsFreeGift);
  EXPECT_EQ(asData->DataFiles[0].DataStream, hex("01 02"));
}

TEST(Registry, TypeNamesAreFoundCaseBlind) {
  // An all-upper-case spelling still finds the type, while an unknown name yields `nullptr`
  // instead of throwing.
  EXPECT_EQ(tonvel::StructRegistry::find("TVRTCUSTOMER"), &tvRTCustomer::staticType());
  EXPECT_EQ(tonvel::StructRegistry::find("NoSuchType"), nullptr);
}

TEST(Registry, UnknownOrUnrelatedTypeNameIsRefused) {
  // The 04 is the length of "Nope", a name the registry does not know.
  const Bytes unknown = cat({hex("01 04 00 00 00"), ascii("Nope")});
  BinaryReader r1(unknown);
  EXPECT_THROW(r1.readStruct(tvRTLoginResponse::staticType()), MessageFormatError);
  // "tvRTSaleBudget" (length 0x0E, 14) is followed by field bytes, but the read is still refused
  // because the type does not derive from the expected `tvRTLoginResponse`.
  const Bytes unrelated = cat({hex("01 0E 00 00 00"), ascii("tvRTSaleBudget"), hex("00 00 00 00"),
                               Bytes(16, 0)});
  BinaryReader r2(unrelated);
  EXPECT_THROW(r2.readStruct(tvRTLoginResponse::staticType()), MessageFormatError);
}

// Day counts the date helpers cannot convert (not a number, far out of
// range) are refused where they are read, as the table reader does.
TEST(Registry, DateTimeValuesOutsideTheCalendarAreRefused) {
  // NaN, infinities, very large magnitudes and two bounds are all refused. The accepted 2958465.5
  // below shows the upper bound lies between it and 2958466.0.
  const double cases[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300,
                          std::numeric_limits<double>::infinity(), -693594.0, 2958466.0};
  for (double days : cases) {
    SCOPED_TRACE(days);
    Bytes b;
    BinaryWriter(b).writeDouble(days);
    BinaryReader r(b);
    EXPECT_THROW(r.readDateTime(), MessageFormatError);
  }
  Bytes b;
  BinaryWriter(b).writeDouble(2958465.5);
  BinaryReader r(b);
  EXPECT_EQ(r.readDateTime().days(), 2958465.5);
}

// The name of a broken answer reaches dialogs and the log: quoted as
// escapes, never as its raw bytes.
TEST(Registry, AnUnknownNameIsQuotedWithoutControlCharactersOrMalformedBytes) {
  // The length 6 covers "tv\nX" plus the two raw bytes FF and 0D; the error must show them as \n,
  // \xFF and \r.
  const Bytes unknown = cat({hex("01 06 00 00 00"), ascii("tv\nX"), hex("FF 0D")});
  BinaryReader r(unknown);
  try {
    r.readStruct(tvRTLoginResponse::staticType());
    FAIL() << "accepted";
  } catch (const MessageFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown structure type \"tv\\nX\\xFF\\r\""), std::string::npos) << e.what();
  }
}

TEST(Copies, AreDeepAndKeepTheDynamicType) {
  Struct<tvRTLoginResponse> a;
  a.emplace<tvRTGetDataResponse>().DataFiles.add().DataStream = hex("AA");
  // Copying the holder copies the pointed-to structure, so writing through `b` must leave `a`
  // unchanged.
  Struct<tvRTLoginResponse> b = a;
  static_cast<tvRTGetDataResponse&>(*b).DataFiles[0].DataStream = hex("BB");
  EXPECT_EQ(static_cast<const tvRTGetDataResponse&>(*a).DataFiles[0].DataStream, hex("AA"));
  EXPECT_EQ(&b->type(), &tvRTGetDataResponse::staticType());
}

TEST(Customer, RoundTripKeepsEveryField) {
  Struct<tvRTCustomer> c;
  c->CDo = 100;
  c->CD1 = 200;
  c->ICO = "12345678";
  c->DIC = "CZ12345678";
  c->Abbr = "Barvy";
  c->Name = "Barvy a laky s.r.o.";
  c->Flags.add(tvCustomerFlag_PovolitAkce);
  c->Flags.add(tvCustomerFlag_PodMinCenu);
  c->Payment->ShippingEnabled = true;
  c->Payment->NextShippingDay = DateTime::encode(2026, 3, 6);
  c->Payment->DueDays = 14;
  c->Surcharge = Currency::parse("2.5");
  c->SaleBudget->Percent = Currency::parse("3");
  // BillingAddress is never touched while ShippingAddress is created by access, so the round trip
  // must keep one absent and the other present.
  c->DefaultText = "Volat předem";
  c->PriceCalcType = 2;
  c->ShippingAddress->City = "Žilina";
  const auto back = roundTrip(c);
  EXPECT_EQ(back->CD1, 200);
  EXPECT_EQ(back->DIC, "CZ12345678");
  ASSERT_EQ(back->Flags.size(), 2u);
  EXPECT_EQ(back->Flags[1], tvCustomerFlag_PodMinCenu);
  // `indexOf` on a flag that was never added returns -1.
  EXPECT_EQ(back->Flags.indexOf(tvCustomerFlag_Dluznik), -1);
  EXPECT_EQ(back->Payment->NextShippingDay, DateTime::encode(2026, 3, 6));
  EXPECT_EQ(back->Surcharge, Currency::parse("2.5"));
  EXPECT_EQ(back->SaleBudget->Percent, Currency::parse("3"));
  EXPECT_EQ(back->DefaultText, "Volat předem");
  EXPECT_FALSE(back->BillingAddress.present());
  EXPECT_EQ(back->ShippingAddress->City, "Žilina");
}

TEST(Customer, EnumerationOutOfRangeIsRefused) {
  Struct<tvRTCustomer> c;
  // The value 10 is outside the enumeration's values. It is still written, and refused only when
  // read.
  c->Flags.add(static_cast<tvCustomerFlag>(10));
  const Bytes b = encode([&](BinaryWriter& w) { w.writeStruct(c.ifPresent()); });
  BinaryReader r(b);
  EXPECT_THROW(r.readStruct(tvRTCustomer::staticType()), MessageFormatError);
}

TEST(Enumerations, KnowTheirValueNames) {
  const auto& t = remoteEnumType(tvResultType{});
  EXPECT_EQ(t.name(), "tvResultType");
  // The enumeration has six values, so 5 is the last index; `ordinalOf` maps a value name back to
  // its index, e.g. Success to 1.
  EXPECT_EQ(t.size(), 6u);
  EXPECT_EQ(t.valueName(5), "tvResultType_InvalidLogin");
  EXPECT_EQ(t.ordinalOf("tvResultType_Success"), 1);
}

} // namespace

namespace {

// A structure declared only for this test, to check that a type defined outside the contract is
// sorted and encoded the same way.
struct dsRTProduct : tonvel::RemoteStruct {
  std::int32_t ProductID = 0;
  std::string ProductEAN, ProductName, ProductCode1, ProductCode2, DataSource;
  // Every member named in the macro takes part on the wire; the test below expects all of them in
  // sorted order.
  TONVEL_REMOTE_STRUCT(dsRTProduct, tonvel::RemoteStruct,
    TONVEL_FIELD(ProductID), TONVEL_FIELD(ProductEAN), TONVEL_FIELD(ProductName), TONVEL_FIELD(ProductCode1),
    TONVEL_FIELD(ProductCode2), TONVEL_FIELD(DataSource))
};

// Mixes a nested structure, a GUID, integers and booleans to pin each of their encodings in one
// expected byte run.
struct dsRTGetDocListRequest : tonvel::RemoteStruct {
  Struct<dsRTProduct> Product;
  tonvel::Guid SessionID;
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  bool ForceResize = false;
  bool DoNotCache = false;
  bool DoNotTrim = false;
  TONVEL_REMOTE_STRUCT(dsRTGetDocListRequest, tonvel::RemoteStruct,
    TONVEL_FIELD(Product), TONVEL_FIELD(SessionID), TONVEL_FIELD(ClientWidth), TONVEL_FIELD(ClientHeight),
    TONVEL_FIELD(ForceResize), TONVEL_FIELD(DoNotCache), TONVEL_FIELD(DoNotTrim))
};

TEST(StructEncoding, DocServiceRequestBytes) {
  EXPECT_EQ(wireOrder(dsRTGetDocListRequest::staticType()),
            (Names{"ClientHeight", "ClientWidth", "DoNotCache", "DoNotTrim", "ForceResize", "Product", "SessionID"}));
  Struct<dsRTGetDocListRequest> req;
  req->ClientWidth = 640;
  req->ClientHeight = 480;
  req->Product->ProductID = 7;
  req->Product->DataSource = "TARVO";
  const Bytes b = encode([&](BinaryWriter& w) { w.writeStruct(req.ifPresent()); });
  // 0x15 is the 21 characters of the outer name, E0 01 is 480 and 80 02 is 640, and each boolean
  // takes four bytes. Inside Product (name length 0x0B, 11), three empty strings give twelve zero
  // bytes, then ProductID 7, then an empty ProductName.
  const Bytes expected = cat({
      hex("01 15 00 00 00"), ascii("dsRTGetDocListRequest"),
      hex("E0 01 00 00"), hex("80 02 00 00"),               // ClientHeight, ClientWidth
      hex("00 00 00 00 00 00 00 00 00 00 00 00"),           // DoNotCache, DoNotTrim, ForceResize
      hex("01 0B 00 00 00"), ascii("dsRTProduct"),          // Product: DataSource, ProductCode1, ProductCode2,
      hex("05 00 00 00"), ascii("TARVO"),                   //   ProductEAN, ProductID, ProductName
      hex("00 00 00 00 00 00 00 00 00 00 00 00 07 00 00 00 00 00 00 00"),
      Bytes(16, 0),                                         // SessionID: the empty GUID
  });
  EXPECT_EQ(toHex(b), toHex(expected));
}

} // namespace
