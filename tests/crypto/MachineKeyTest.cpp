/*
 * Checks how GUID text is normalised and how the machine key is chosen: a usable machine-id file
 * wins, and otherwise the internal GUID, normalised, becomes the key. NormalizeGuidText is
 * expected to accept only dashed hex GUIDs, braced or not and in any case, and to give their
 * upper-case braced form. Anything else gives NullGuidText. The fixture writes its machine-id file
 * into a temporary directory.
 */
#include "crypto/MachineKey.h"

#include "crypto/CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tonvel {
namespace {

TEST(NormalizeGuidText, GivesTheBracedUpperCaseFormOrTheNullGuid) {
  const std::string guid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
  // Each row pairs an input with its expected result; the trailing notes say why a near miss is
  // refused, e.g. 32 hex digits without dashes, or 39 characters because of a leading space.
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"6F9619FF-8B86-D011-B42D-00C04FC964FF", guid},
      {"6f9619ff-8b86-d011-b42d-00c04fc964ff", guid},
      {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", guid},
      {"{6f9619ff-8B86-d011-b42d-00c04fc964ff}", guid},
      {"", std::string(NullGuidText)},
      {"6F9619FF8B86D011B42D00C04FC964FF", std::string(NullGuidText)},       // 32: wrong length
      {" {6F9619FF-8B86-D011-B42D-00C04FC964FF}", std::string(NullGuidText)}, // 39
      {"6G9619FF-8B86-D011-B42D-00C04FC964FF", std::string(NullGuidText)},   // not hex
      {"6F9619FF+8B86-D011-B42D-00C04FC964FF", std::string(NullGuidText)},   // bad separator
      {"(6F9619FF-8B86-D011-B42D-00C04FC964FF)", std::string(NullGuidText)}, // bad braces
      {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}}", std::string(NullGuidText)},
      {"this is not a guid, but it is 38 long", std::string(NullGuidText)},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeGuidText(c.in), c.out) << '"' << c.in << '"';
  // Pins the null form, so a refused input can be recognised by its text.
  EXPECT_EQ(NullGuidText, "{00000000-0000-0000-0000-000000000000}");
}

class MachineIdTest : public ::testing::Test {
protected:
  // Writes content to the fixture's single machine-id path, replacing earlier content, and returns
  // that path.
  std::string idFile(const std::string& content) {
    const std::string f = test::fileIn(dir, "machine-id");
    std::ofstream(f) << content;
    return f;
  }
  test::TempDir dir;
  const std::string internal = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
};

TEST_F(MachineIdTest, MachineIdBecomesABracedUpperCaseGuid) {
  // 32 lower-case hex digits and a newline: the newline is dropped, and braces and dashes are
  // added in 8-4-4-4-12 groups.
  const std::string f = idFile("3d121f0e8c7a4b5d9e6f00112233aabb\n");
  EXPECT_EQ(ReadMachineGuid(f), "{3D121F0E-8C7A-4B5D-9E6F-00112233AABB}");
  EXPECT_EQ(InitMachineKey(internal, f), "{3D121F0E-8C7A-4B5D-9E6F-00112233AABB}");
}

TEST_F(MachineIdTest, WithoutAUsableMachineIdTheInternalGuidIsTheKey) {
  // Unusable sources: a missing file, an empty file, a non-hex word, only 31 hex digits, and a
  // directory in place of a file.
  for (const std::string& f : {test::fileIn(dir, "absent"), idFile(""), idFile("uninitialized\n"),
                               idFile("3d121f0e8c7a4b5d9e6f00112233aab\n"), dir.path().string()}) {
    EXPECT_EQ(ReadMachineGuid(f), "") << f;
    EXPECT_EQ(InitMachineKey(internal, f), internal) << f;
    // A lower-case, unbraced internal GUID is normalised before it becomes the key.
    EXPECT_EQ(InitMachineKey("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", f), internal) << f;
    // An empty internal GUID gives the null GUID, never an empty key.
    EXPECT_EQ(InitMachineKey("", f), NullGuidText) << f;
  }
}

} // namespace
} // namespace tonvel
