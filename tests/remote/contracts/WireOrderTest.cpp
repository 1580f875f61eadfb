// The order in which the fields of the contract structures travel: case-blind
// name order over the structure and its bases, checked on encoded bytes.

#include "ContractSampler.h"

#include "remote/codec/BinaryReader.h"
#include "remote/codec/BinaryWriter.h"
#include "remote/codec/StructRegistry.h"
#include "remote/contracts/DocServiceTypes.h"
#include "remote/contracts/FeedServiceTypes.h"
#include "remote/contracts/IB2BService.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tonvel {
namespace {

// Only leading spaces are stripped, so the names in the table must have no space before a comma.
// For example, "A, B" gives {"A", "B"}, and an empty list gives no names.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    name.erase(0, name.find_first_not_of(' '));
    names.push_back(name);
  }
  return names;
}

// type is the name looked up in the registry; wireOrder is the comma list of field names in the
// order they must be written.
struct OrderCase {
  const char* type;
  const char* wireOrder;
};

// The orders the contract states for what the client writes and for the
// structures where case and digits decide.
const OrderCase orderCases[] = {
    {"tvRTLoginRequest",
     "AccessID, CDo, ClientInfo, ClientVersion, CreateNewSession, ParamList, Password, StockID, UserID, Username"},
    {"tvRTGetDocListRequest",
     "AccessID, CDo, ClientInfo, ClientVersion, CreateNewSession, DocDateFrom, DocDateTo, DocType, ParamList, "
     "Password, StockID, UserID, Username"},
    {"tvRTGetDataRequest",
     "AccessID, CDo, ClientInfo, ClientVersion, CreateNewSession, DataFileIDs, ParamList, Password, StockID, "
     "UserID, Username"},
    {"tvRTGetDocumentRequest",
     "AccessID, CDo, ClientInfo, ClientVersion, CreateNewSession, DocNumber, DocParams, DocRID, DocSerie, DocType, "
     "DocVariant, ParamList, Password, StockID, UserID, Username"},
    {"tvRTUpdateOrderRequest",
     "AccessID, BasePriceTotal, CDo, ClientInfo, ClientVersion, CreateNewSession, CurrentRecord, FinalPriceTotal, "
     "Items, ParamList, Password, PreOrderID, PriceCalcMode, SetPreOrder, StockID, UserID, Username"},
    {"tvRTSaveOrderRequest",
     "AccessID, BasePrice, BudgetAllowed, BudgetApplied, CDo, ClientInfo, ClientVersion, CreateNewSession, "
     "FinalPrice, Items, ItemsQtySum, ItemsQtyWhole, OrderRef, PackagingFee, PackagingRate, ParamList, Password, "
     "PreOrderID, PriceCalcMode, SalesNoteText, SalesNoteType, SetPreOrder, ShippingDate, ShippingFee, "
     "ShippingNoteText, ShippingNoteType, ShippingRequired, StockID, UserID, Username, WholenessFactor"},
    {"tvRTFetchNextRequest",
     "AccessID, CDo, ClientInfo, ClientVersion, CreateNewSession, FetchNext, FieldName, FromValue, FulltextKey, "
     "ModuleID, ParamList, Password, PrimaryKey, StockID, UserID, Username"},
    {"tvRTClientInfo",
     "ComputerName, DotsPerInch, InternalGUID, IsAppElevated, IsAppThemed, MachineGUID, MonitorNum, MonitorX, "
     "MonitorY, ParamList, UserLocaleID, WindowsBuild, WindowsMajor, WindowsMinor, WindowsUser, WorkAreaX, "
     "WorkAreaY"},
    {"tvRTSaleItem", "ID, ItemNote, LimitStatus, ParamList, Price, PriceInfo, Qty, StockList"},
    {"tvRTPriceInfo",
     "ActionFlags, ActionRID, ActionType, AddedDiscountLevel, BaseDiscountLevel, BasePrice, BudgetPrice, "
     "CommonFlags, DiscountFlags, DiscountRID, FinalPrice, FinalPriceType, IsBudgetPrice, OrigFinalPrice, "
     "PackagingFee, PriceCalcType, PriceGroupID, SalePrice"},
    {"tvRTCustomer",
     "Abbr, BillingAddress, CD1, CDo, DefaultText, DIC, Flags, ICO, Name, ParamList, Payment, PriceCalcType, "
     "SaleBudget, ShippingAddress, Surcharge"},
    {"dsRTGetDocListRequest", "ClientHeight, ClientWidth, DoNotCache, DoNotTrim, ForceResize, Product, SessionID"},
    {"tvRTPartnerFeedItem",
     "BarcodeList, CategoryList, ClpGroupID, Documents, Price1_MSRP, Price2_BySale, Price3_ByContract, Price_Final, "
     "ProducerName, ProducerURL, ProductBrand, ProductCode, ProductDesc, ProductEAN, ProductFlags, ProductID, "
     "ProductName, ProductUnit, ProductVAT, ProductWeight, QtyInPackage, QtyOnPallet, QtyOnStock"},
    {"tvRTClpItem",
     "ClpGroupID, HazardClassList, HazardousSubstances, HazardSentenseList, SignalDanger, SignalWarning"},
};

// Each field gets a distinct value; the object read from those values must
// write them back in the stated order.
TEST(WireOrder, FieldsTravelInTheStatedOrder) {
  test::ContractSampler sampler;
  for (const OrderCase& c : orderCases) {
    SCOPED_TRACE(c.type);
    // The registry is asked by the name as written in the table. A null result stops this case,
    // since nothing can be read without the type.
    const StructType* type = StructRegistry::find(c.type);
    ASSERT_NE(type, nullptr);

    // Each field gets its own encoded piece, keyed by field name, with a value no other field has.
    // A field written in the wrong place would then change the bytes.
    const auto pieces = sampler.fields(*type);
    Bytes sample;
    // The sample joins the pieces in the order the sampler returns them. The expected bytes join
    // the same pieces in the stated order.
    for (const auto& [name, bytes] : pieces) sample.insert(sample.end(), bytes.begin(), bytes.end());
    Bytes expected;
    for (const std::string& name : splitNames(c.wireOrder)) {
      // Names are compared exactly, so the table must spell each field with the same case the
      // sampler uses.
      const auto it = std::find_if(pieces.begin(), pieces.end(), [&](const auto& p) { return p.first == name; });
      ASSERT_NE(it, pieces.end()) << "no field " << name;
      expected.insert(expected.end(), it->second.begin(), it->second.end());
    }
    // Every listed name was found, so equal counts mean the list names as many fields as the
    // sampler produced.
    ASSERT_EQ(splitNames(c.wireOrder).size(), pieces.size());

    auto object = type->create();
    BinaryReader in(sample);
    // readFields and writeFields handle the bare fields, without the presence byte and type name
    // that readStruct and writeStruct add.
    in.readFields(*object);
    in.expectEnd();
    Bytes actual;
    BinaryWriter(actual).writeFields(*object);
    EXPECT_EQ(actual, expected);
  }
}

// The whole GetDocList request message, byte for byte, written by hand.
TEST(WireOrder, GetDocListRequestMessage) {
  Struct<tvRTGetDocListRequest> request;
  // Every byte of this value differs, so a wrong byte order in the 64-bit write would show in the
  // comparison.
  request->AccessID = 0x0102030405060708;
  request->CDo = 4711;
  request->ClientVersion = 10902;
  request->DocDateFrom = DateTime::fromDays(46000);
  // The date travels as a day count in a double, with the fraction as the time of day;
  // fromDays(46030.5) is written as 46030.5.
  request->DocDateTo = DateTime::fromDays(46030.5);
  request->DocType = 3;
  request->Password = "tajné";
  request->UserID = 77;
  request->Username = "novák";

  Bytes body;
  BinaryWriter w(body);
  // The body is the service and method name, then a presence byte of 1 and the type name, then the
  // fields in case-blind name order. Fields left unset keep their defaults.
  w.writeRawString("B2BService");
  w.writeRawString("GetDocList");
  w.writeByte(1);
  w.writeRawString("tvRTGetDocListRequest");
  w.writeInt64(0x0102030405060708);         // AccessID
  w.writeInt32(4711);                       // CDo
  w.writeByte(0);                           // ClientInfo: absent
  w.writeInt32(10902);                      // ClientVersion
  w.writeBoolean(false);                    // CreateNewSession
  w.writeDouble(46000);                     // DocDateFrom
  w.writeDouble(46030.5);                   // DocDateTo
  w.writeInt32(3);                          // DocType
  w.writeByte(0);                           // ParamList: absent
  w.writeRawString("tajn\xE9");             // Password, Windows-1250
  w.writeInt32(0);                          // StockID
  w.writeInt64(77);                         // UserID
  w.writeRawString("nov\xE1k");             // Username, Windows-1250

  // A fixed client id makes the header predictable, so the whole message can be compared to bytes
  // written by hand.
  const Guid clientId = Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  // The response object is never filled; it is passed only because encodeRequest takes one for the
  // method.
  Struct<tvRTGetDocListResponse> unused;
  const Bytes message = B2BServiceMethods::GetDocList.encodeRequest(clientId, request, unused);

  // The expected message is these fixed header bytes followed by the hand-written body.
  const Bytes header{0x52, 0x4F, 0x31, 0x30, 0x37, 0, 0, 0, 0, 0, 0, 0, 0x67, 0x45, 0x23, 0x01,
                     0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  Bytes expected = header;
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(message, expected);
}

// A GetData request as the client sends it: its arrays travel absent.
TEST(WireOrder, GetDataRequestCarriesAbsentArrays) {
  Struct<tvRTGetDataRequest> request;
  request->ClientVersion = 10902;
  Bytes bytes;
  BinaryWriter(bytes).writeFields(*request);

  Bytes expected;
  BinaryWriter w(expected);
  // A default request writes zero numbers, empty strings and a single 0 byte for each absent
  // structure or array.
  w.writeInt64(0);          // AccessID
  w.writeInt32(0);          // CDo
  w.writeByte(0);           // ClientInfo
  w.writeInt32(10902);      // ClientVersion
  w.writeBoolean(false);    // CreateNewSession
  w.writeByte(0);           // DataFileIDs
  w.writeByte(0);           // ParamList
  w.writeRawString("");     // Password
  w.writeInt32(0);          // StockID
  w.writeInt64(0);          // UserID
  w.writeRawString("");     // Username
  EXPECT_EQ(bytes, expected);
}

// A customer as the server sends it, fields in name order: "CD1" before
// "CDo", "DefaultText" before "DIC".
TEST(WireOrder, CustomerIsReadInNameOrder) {
  Bytes bytes;
  BinaryWriter w(bytes);
  // A structure is a presence byte of 1 followed by its type name, then its fields.
  w.writeByte(1);
  w.writeRawString("tvRTCustomer");
  w.writeRawString("ABC");          // Abbr
  w.writeByte(0);                   // BillingAddress
  w.writeInt32(11);                 // CD1
  w.writeInt32(22);                 // CDo
  w.writeRawString("Rampa 2");      // DefaultText
  w.writeRawString("CZ123");        // DIC
  // Flags is a present array: a marker of 1, an element count of 1, then each element as a 32-bit
  // ordinal. The value 7 is tvCustomerFlag_OrderDisabled, as the ordinal test asserts.
  w.writeByte(1);                   // Flags
  w.writeUInt32(1);
  w.writeUInt32(7);                 //   OrderDisabled
  w.writeRawString("456");          // ICO
  w.writeRawString("Barvy s.r.o."); // Name
  w.writeByte(0);                   // ParamList
  w.writeByte(0);                   // Payment
  w.writeInt32(2);                  // PriceCalcType
  w.writeByte(0);                   // SaleBudget
  w.writeByte(0);                   // ShippingAddress
  // The raw integer is the amount times 10000, so 12500 stands for 1.25.
  w.writeInt64(12500);              // Surcharge 1.25

  BinaryReader in(bytes);
  const auto object = in.readStruct(tvRTCustomer::staticType());
  in.expectEnd();
  // A reference dynamic_cast throws std::bad_cast if the reader created any other class.
  const auto& customer = dynamic_cast<const tvRTCustomer&>(*object);
  EXPECT_EQ(customer.CD1, 11);
  EXPECT_EQ(customer.CDo, 22);
  EXPECT_EQ(customer.DefaultText, "Rampa 2");
  EXPECT_EQ(customer.DIC, "CZ123");
  ASSERT_EQ(customer.Flags.size(), 1u);
  EXPECT_EQ(customer.Flags[0], tvCustomerFlag_OrderDisabled);
  EXPECT_EQ(customer.PriceCalcType, 2);
  EXPECT_EQ(customer.Surcharge, Currency::fromRaw(12500));
  // The 0 marker written for ShippingAddress must read back as not present.
  EXPECT_FALSE(customer.ShippingAddress.present());
}

// A document-service request with only the product and the picture area
// set: empty session id, three false switches.
TEST(WireOrder, DocServiceRequestDefaults) {
  // This is a plain object rather than a Struct holder. Product is still reached through ->, and
  // writeFields writes it without type framing.
  dsRTGetDocListRequest request;
  request.Product->ProductID = 5;
  request.Product->DataSource = "TARVO";
  request.ClientWidth = 640;
  request.ClientHeight = 480;
  Bytes bytes;
  BinaryWriter(bytes).writeFields(request);

  Bytes expected;
  BinaryWriter w(expected);
  // ClientHeight comes before ClientWidth because the fields are ordered by name, not by how the
  // test sets them.
  w.writeInt32(480);        // ClientHeight
  w.writeInt32(640);        // ClientWidth
  w.writeBoolean(false);    // DoNotCache
  w.writeBoolean(false);    // DoNotTrim
  w.writeBoolean(false);    // ForceResize
  // Product is a nested structure, so it is framed with a presence byte and its type name, and its
  // own fields follow in name order.
  w.writeByte(1);           // Product
  w.writeRawString("dsRTProduct");
  w.writeRawString("TARVO");  // DataSource
  w.writeRawString("");       // ProductCode1
  w.writeRawString("");       // ProductCode2
  w.writeRawString("");       // ProductEAN
  w.writeInt32(5);            // ProductID
  w.writeRawString("");       // ProductName
  // The session id takes sixteen bytes with no marker or length, all zero here for the default.
  for (int i = 0; i < 16; ++i) w.writeByte(0);  // SessionID
  EXPECT_EQ(bytes, expected);
}

} // namespace
} // namespace tonvel
