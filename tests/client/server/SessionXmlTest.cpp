// The session data of a stored profile as XML: a full round trip and the
// damaged texts that must be refused without touching the target.
#include "client/server/SessionXml.h"

#include "client/SessionTestData.h"
#include "remote/codec/BinaryWriter.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace tonvel {
namespace {

// Serializes the structure through BinaryWriter, so comparing the bytes of two structures compares
// every field the wire codec writes in a single assertion.
Bytes wireBytes(const RemoteStruct& s) {
  Bytes b;
  BinaryWriter(b).writeFields(s);
  return b;
}

TEST(SessionXmlTest, FullSessionReadsBackUnchanged) {
  const tvRTSessionData original = test::FullSessionData();
  const std::string xml = StructToXml(original);

  tvRTSessionData restored;
  StructFromXml(xml, restored);
  // The restored structure must produce the same wire bytes as the original, so any field lost or
  // altered on the way through the XML text fails here.
  EXPECT_EQ(wireBytes(restored), wireBytes(original));
  // Spot checks that do not depend on the codec agreeing with itself.
  EXPECT_EQ(restored.Customer->Name, "Barvy & Laky s.r.o. <Žilina>");
  EXPECT_EQ(restored.Customer->DefaultText, original.Customer->DefaultText);
  EXPECT_EQ(restored.Customer->SaleBudget->MinValue, Currency::parse("-150.0001"));
  // An exact comparison of a fractional day count: the text form must carry the double without any
  // loss of precision.
  EXPECT_EQ(restored.Membership->MembershipList[1].ValidTo.days(), 46387.999988425923);
  EXPECT_EQ(restored.User->AccessID, 987654321012LL);
  EXPECT_EQ(restored.Customer->Flags.size(), 3u);
  EXPECT_EQ(restored.Customer->Flags[1], tvCustomerFlag_Dluznik);
  EXPECT_EQ(restored.User->UserParams[0].ParamValue, original.User->UserParams[0].ParamValue);
  EXPECT_EQ(restored.Rabat->RabatDataSet->DataSetStream, original.Rabat->RabatDataSet->DataSetStream);
  EXPECT_FALSE(restored.Stock->ParamList.present()) << "an absent array stays absent";
  EXPECT_TRUE(restored.Benefit->BenefitList.present());
  EXPECT_EQ(restored.Benefit->BenefitList.size(), 2u);
}

// The target starts filled and the source is mostly default, so reading must replace the whole
// target rather than merge into it.
TEST(SessionXmlTest, EmptyAndAbsentPartsSurvive) {
  tvRTSessionData original;
  // An array that is present but empty must stay distinct from an absent one after the round trip.
  original.Customer->Flags.clear();  // present and empty
  tvRTSessionData restored = test::FullSessionData();
  StructFromXml(StructToXml(original), restored);
  EXPECT_EQ(wireBytes(restored), wireBytes(original));
  EXPECT_TRUE(restored.Customer->Flags.present());
  // User was present in the full data the target started with and is absent in the source, so it
  // must be dropped.
  EXPECT_FALSE(restored.User.present());
}

TEST(SessionXmlTest, TextIsSelfDescribing) {
  const std::string xml = StructToXml(test::FullSessionData());
  pugi::xml_document doc;
  // Parsing with pugixml independently of StructFromXml checks that the text is well-formed XML on
  // its own.
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "tvRTSessionData");
  EXPECT_STREQ(root.attribute("xmlns:xsi").value(), "http://www.w3.org/2001/XMLSchema-instance");
  EXPECT_STREQ(root.attribute("xmlns:SOAP-ENC").value(), "http://schemas.xmlsoap.org/soap/encoding/");
  // Each nested structure names its type in an xsi:type attribute, which the damaged cases below
  // rely on.
  EXPECT_STREQ(root.child("Customer").attribute("xsi:type").value(), "tvRTCustomer");
  EXPECT_STREQ(root.child("Customer").child("CDo").text().get(), "1001");
  EXPECT_STREQ(root.child("Customer").child("Flags").child("item").text().get(), "tvCustomerFlag_PovolitAkce");
  EXPECT_STREQ(root.child("Customer").child("Surcharge").text().get(), "2.5");
}

TEST(SessionXmlTest, DamagedTextIsRefusedAndLeavesTheTargetAlone) {
  const std::string good = StructToXml(test::FullSessionData());
  // Copies the good text and changes only the first occurrence of `from`; the EXPECT_NE flags a
  // case whose search string is missing from the output.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // Replaces the whole content between an element's opening and closing tags, e.g. for
  // NextShippingDay the start is the tag's position plus 15 + 2, the length of
  // "<NextShippingDay>".
  auto withText = [&](const std::string& element, const std::string& text) {
    std::string s = good;
    const size_t from = s.find("<" + element + ">") + element.size() + 2;
    return s.replace(from, s.find("</" + element + ">") - from, text);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not XML", "Toto není XML"},
      {"cut off", good.substr(0, good.size() / 2)},
      {"another root", "<tvRTCustomer/>"},
      {"integer with letters", replaced("<CDo>1001</CDo>", "<CDo>10x1</CDo>")},
      {"integer out of range", replaced("<CDo>1001</CDo>", "<CDo>99999999999</CDo>")},
      {"unknown enumeration value", replaced("tvCustomerFlag_Dluznik", "tvCustomerFlag_Neznamy")},
      {"unknown structure type", replaced("xsi:type=\"tvRTUser\"", "xsi:type=\"tvRTNeznamy\"")},
      {"structure of the wrong type", replaced("xsi:type=\"tvRTUser\"", "xsi:type=\"tvRTCustomer\"")},
      {"broken boolean", replaced("<Enabled>true</Enabled>", "<Enabled>ano</Enabled>")},
      {"broken amount", replaced("<Surcharge>2.5</Surcharge>", "<Surcharge>2,5,1</Surcharge>")},
      {"broken base64", replaced("<DataSetStream>", "<DataSetStream>*")},
      {"date not a number", withText("NextShippingDay", "nan")},
      {"date far out of range", withText("NextShippingDay", "1e300")},
      {"date before year 1", withText("NextShippingDay", "-700000")},
  };
  // Every case uses a fresh target with a marker value in CDo and no User, so any partial write
  // before the error would show.
  for (const auto& c : cases) {
    tvRTSessionData target;
    target.Customer->CDo = 77;
    // Each damaged text must throw SessionXmlError, not some other exception type.
    EXPECT_THROW(StructFromXml(c.text, target), SessionXmlError) << c.what;
    // The marker must survive, so reading has to validate the whole text before changing the
    // target.
    EXPECT_EQ(target.Customer->CDo, 77) << c.what;
    EXPECT_FALSE(target.User.present()) << c.what;
  }
}

TEST(SessionXmlTest, DocumentTypeDeclarationsLoadNothing) {
  // An entity pointing at a local file must not be expanded into the data.
  const std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE tvRTSessionData [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n"
      "<tvRTSessionData><Customer xsi:type=\"tvRTCustomer\"><Name>&secret;</Name></Customer></tvRTSessionData>";
  tvRTSessionData target;
  try {
    StructFromXml(xml, target);
    // find_first_not_of returns npos only if Name uses nothing but the characters of "&secret;",
    // so an empty name or the literal entity text passes while expanded file content fails.
    EXPECT_EQ(target.Customer->Name.find_first_not_of("&secret;"), std::string::npos)
        << "entity text kept literally at most";
  } catch (const SessionXmlError&) {
    // Refusing the document type declaration outright is the other accepted outcome.
    SUCCEED();
  }
}

} // namespace
} // namespace tonvel
