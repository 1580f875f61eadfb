// Every contract type: registered under its name, read back as its own
// class, and carried through writer and reader without losing a value;
// absent and empty arrays stay apart.

#include "ContractSampler.h"

#include "remote/codec/BinaryReader.h"
#include "remote/codec/BinaryWriter.h"
#include "remote/codec/StructRegistry.h"
#include "remote/contracts/B2BData.h"
#include "remote/contracts/ContractTypes.h"
#include "remote/contracts/DocServiceTypes.h"
#include "remote/contracts/FeedServiceTypes.h"

#include <gtest/gtest.h>

#include <set>

namespace tonvel {
namespace {

using test::ContractSampler;

// Each byte goes through unsigned char before std::tolower, because a negative char value other
// than EOF is undefined behaviour there. The tests use the result to probe the registry's
// case-blind lookup.
std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// writeStruct takes a pointer, hence &s. The output is framed the way readBack's readStruct
// expects, so the two helpers can be chained.
Bytes written(const RemoteStruct& s) {
  Bytes out;
  BinaryWriter(out).writeStruct(&s);
  return out;
}

// expectEnd after the read catches a reader that stops early and leaves bytes behind, which a
// plain readStruct would let pass.
std::unique_ptr<RemoteStruct> readBack(const Bytes& bytes, const StructType& declared) {
  BinaryReader in(bytes);
  auto s = in.readStruct(declared);
  in.expectEnd();
  return s;
}

TEST(ContractTypes, EveryStructureIsRegisteredUnderItsNameIgnoringCase) {
  std::set<std::string> names;
  for (const StructType* type : contractStructTypes()) {
    SCOPED_TRACE(type->name());
    // Compares pointers, so the lookup must return the very StructType object listed, not an equal
    // copy.
    EXPECT_EQ(StructRegistry::find(type->name()), type);
    EXPECT_EQ(StructRegistry::find(lowerCase(type->name())), type);
    // Inserting the lower-cased name must succeed. This means no two contract types differ only in
    // case, which a case-blind lookup could not tell apart.
    EXPECT_TRUE(names.insert(lowerCase(type->name())).second);
  }
}

TEST(ContractTypes, EnumerationsHaveTheirValueNamesInOrder) {
  struct Case {
    const EnumType& type;
    std::size_t size;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {remoteEnumType(tvResultType{}), 6, "tvResultType_Error", "tvResultType_InvalidLogin"},
      {remoteEnumType(tvLoginStatus{}), 9, "tvLoginStatus_LoggedOn", "tvLoginStatus_Other"},
      {remoteEnumType(tvCustomerFlag{}), 10, "tvCustomerFlag_Dluznik", "tvCustomerFlag_PodMinCenu"},
      {remoteEnumType(tvDataFileID{}), 13, "tvDataFileID_AltUnit", "tvDataFileID_GoodsFreeGift"},
      {remoteEnumType(tvModuleID{}), 1, "tvModuleID_ZAKAZNIK", "tvModuleID_ZAKAZNIK"},
      {remoteEnumType(dsDocType{}), 4, "dsDocType_dtPicture", "dsDocType_dtCertificate"},
      {remoteEnumType(tvRTCategoryContext{}), 4, "tvRTCategoryContext_KVT", "tvRTCategoryContext_MerchantCenter"},
      {remoteEnumType(tvRTHazardClassItem{}), 10, "tvRTHazardClassItem_GHS01", "tvRTHazardClassItem_GHS10"},
      {remoteEnumType(tvRTProductFlagItem{}), 1, "tvRTProductFlagItem_PackageOnly",
       "tvRTProductFlagItem_PackageOnly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.name());
    // An ASSERT leaves the whole test, so a wrong size skips the remaining cases and the ordinal
    // checks. It also keeps valueName(c.size - 1) from indexing past a shorter enumeration.
    ASSERT_EQ(c.type.size(), c.size);
    // For the one-value enumerations, first and last are both index 0, so the same name is given
    // twice.
    EXPECT_EQ(c.type.valueName(0), c.first);
    EXPECT_EQ(c.type.valueName(c.size - 1), c.last);
  }
  // The session relies on these ordinals.
  EXPECT_EQ(tvCustomerFlag_OrderDisabled, 7);
  EXPECT_EQ(tvResultType_UpdateRequired, 4);
  EXPECT_EQ(tvDataFileID_Product, 2);
}

// Each type filled with distinct values, with arrays absent, empty and
// holding elements: read and written again it gives the same bytes, as does
// a copy of it.
TEST(ContractTypes, EveryStructureSurvivesWriterAndReader) {
  // Every type is round-tripped once per array mode: two elements, present but empty, and absent.
  for (auto arrays : {ContractSampler::Arrays::TwoElements, ContractSampler::Arrays::Empty,
                      ContractSampler::Arrays::Absent}) {
    ContractSampler sampler(arrays);
    for (const StructType* type : contractStructTypes()) {
      // The mode is shown by its integer value, since std::to_string takes no enumeration.
      SCOPED_TRACE(type->name() + " arrays " + std::to_string(static_cast<int>(arrays)));
      // The sampler yields bytes rather than an object, so each round starts from the wire form.
      const Bytes sample = sampler.structure(*type);
      const auto object = readBack(sample, *type);
      ASSERT_NE(object, nullptr);
      // The object must come back as the exact class of its type, not just something readable
      // under it.
      EXPECT_EQ(&object->type(), type) << "read as " << object->type().name();
      EXPECT_EQ(written(*object), sample);
      // A clone must also write the sample bytes again, so cloning keeps every field, including
      // the absent or empty state of its arrays.
      EXPECT_EQ(written(*type->clone(*object)), sample);
    }
  }
}

TEST(ContractTypes, AbsentAndEmptyArraysTravelDifferently) {
  Struct<tvRTGetDataRequest> absent;
  // get() leaves a default request whose arrays are absent, as the reads below confirm.
  absent.get();
  Struct<tvRTGetDataRequest> empty;
  // Clearing the arrays makes them present with no elements, which is what the second request
  // needs.
  empty->DataFileIDs.clear();
  empty->ParamList.clear();

  const Bytes absentBytes = written(*absent);
  const Bytes emptyBytes = written(*empty);
  // Absent and empty must give different bytes, or a reader could not restore the difference.
  EXPECT_NE(absentBytes, emptyBytes);

  const auto absentBack = readBack(absentBytes, tvRTGetDataRequest::staticType());
  const auto emptyBack = readBack(emptyBytes, tvRTGetDataRequest::staticType());
  const auto& a = static_cast<const tvRTGetDataRequest&>(*absentBack);
  const auto& e = static_cast<const tvRTGetDataRequest&>(*emptyBack);
  EXPECT_FALSE(a.DataFileIDs.present());
  EXPECT_FALSE(a.ParamList.present());
  EXPECT_TRUE(e.DataFileIDs.present());
  EXPECT_TRUE(e.ParamList.present());
  EXPECT_TRUE(e.DataFileIDs.empty());
}

// A structure of a derived type where its base is declared is created as
// the derived class, so nothing of it is lost.
TEST(ContractTypes, DerivedStructureInBaseFieldKeepsItsClass) {
  Struct<tvRTLoginResponse> response;
  // emplace puts a tvRTGetDataResponse into the holder of a tvRTLoginResponse, so the written
  // bytes name the derived type.
  auto& data = response.emplace<tvRTGetDataResponse>();
  data.DataFiles.add().DataFileID = tvDataFileID_Supplier;

  const auto back = readBack(written(*response), tvRTLoginResponse::staticType());
  // The read is declared as the base type, yet the dynamic_cast must succeed, so the reader
  // creates the class named in the bytes.
  const auto* derived = dynamic_cast<const tvRTGetDataResponse*>(back.get());
  ASSERT_NE(derived, nullptr);
  ASSERT_EQ(derived->DataFiles.size(), 1u);
  // tvDataFileID_Supplier set before writing must survive, which shows the derived fields were
  // read and not skipped.
  EXPECT_EQ(derived->DataFiles[0].DataFileID, tvDataFileID_Supplier);
}

} // namespace
} // namespace tonvel
