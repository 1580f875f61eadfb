/*
 * Exercises the filter builder that assembles an expression from conditions and nested sections,
 * each with a join type, and then applies it to a memory table. A parameterised suite builds one
 * expression per case and checks its text and that every opened section was closed again. An error
 * test checks that unbalanced EndSection and ProcessFilter calls throw logic_error with fixed
 * messages and leave the builder and table unchanged. An apply test checks that the table ends
 * filtered ignoring case and that an empty expression shows every row.
 */
#include "client/catalogue/TFilterObject.h"

#include "store/TMemTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tonvel {
namespace {

struct BuilderCase {
  const char* name;
  std::function<void(TFilterObject&)> build;
  std::string expected;
};

class TFilterObjectRules : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(TFilterObjectRules, BuildsTheExpectedText) {
  TFilterObject fo;
  GetParam().build(fo);
  // One section left means each StartSection of the case was matched by EndSection; the root
  // counts as one.
  EXPECT_EQ(fo.SectionCount(), 1u);
  EXPECT_EQ(fo.FilterText(), GetParam().expected);
}

std::vector<std::string> Codes(std::initializer_list<const char*> codes) {
  return std::vector<std::string>(codes.begin(), codes.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TFilterObjectRules,
    ::testing::Values(
        BuilderCase{"Nothing", [](TFilterObject&) {}, ""},
        BuilderCase{"FirstAnd", [](TFilterObject& f) { f.AddCondition(stAnd, "a"); }, "(a)"},
        BuilderCase{"FirstOr", [](TFilterObject& f) { f.AddCondition(stOr, "a"); }, "(a)"},
        BuilderCase{"FirstAndNot", [](TFilterObject& f) { f.AddCondition(stAndNot, "a"); }, "NOT (a)"},
        BuilderCase{"FirstOrNot", [](TFilterObject& f) { f.AddCondition(stOrNot, "a"); }, "NOT (a)"},
        BuilderCase{"JoinedByEachType",
                    [](TFilterObject& f) {
                      // The first condition's type only decides whether NOT precedes it; each
                      // later one is prefixed by its AND or OR, plus NOT for the negated types.
                      f.AddCondition(stAnd, "a");
                      f.AddCondition(stAnd, "b");
                      f.AddCondition(stAndNot, "c");
                      f.AddCondition(stOr, "d");
                      f.AddCondition(stOrNot, "e");
                    },
                    "(a) AND (b) AND NOT (c) OR (d) OR NOT (e)"},
        BuilderCase{"EmptySectionLeavesNoTrace",
                    [](TFilterObject& f) {
                      f.AddCondition(stAnd, "a");
                      // A section with no conditions adds neither parentheses nor a joining
                      // operator.
                      f.StartSection(stOrNot);
                      f.EndSection();
                    },
                    "(a)"},
        BuilderCase{"SectionJoinsWithItsOwnType",
                    [](TFilterObject& f) {
                      f.AddCondition(stAnd, "a");
                      // The section joins the parent with its own stOrNot; the first inner
                      // condition's stOr is not written.
                      f.StartSection(stOrNot);
                      f.AddCondition(stOr, "b");
                      f.AddCondition(stAnd, "c");
                      f.EndSection();
                    },
                    "(a) OR NOT ((b) AND (c))"},
        BuilderCase{"NegatedSectionFirstInParent",
                    [](TFilterObject& f) {
                      // First in its parent, the section keeps only its NOT, and its content gets
                      // an outer pair of parentheses besides the condition's own.
                      f.StartSection(stAndNot);
                      f.AddCondition(stOr, "b");
                      f.EndSection();
                    },
                    "NOT ((b))"},
        BuilderCase{"NestedSections",
                    [](TFilterObject& f) {
                      // Each section adds one pair of parentheses around its content, each
                      // condition its own pair.
                      f.StartSection(stAnd);
                      f.AddCondition(stOr, "a");
                      f.StartSection(stOr);
                      f.AddCondition(stAnd, "b");
                      f.AddCondition(stAnd, "c");
                      f.EndSection();
                      f.EndSection();
                    },
                    "((a) OR ((b) AND (c)))"},
        BuilderCase{"BrandsIgnoringCaseUnknownSkipped",
                    [](TFilterObject& f) { f.AddCondition_ZnackaList(stOr, Codes({"a", "X", "i", "Z", ""})); },
                    "(Znacka IN (7,10,15))"},
        BuilderCase{"BrandsWithSuffix",
                    [](TFilterObject& f) { f.AddCondition_ZnackaList(stAndNot, Codes({"6"}), "SKL_SBB > 0"); },
                    "NOT (Znacka IN (6) AND (SKL_SBB > 0))"},
        BuilderCase{"OnlyUnknownBrandsAddNothing",
                    [](TFilterObject& f) {
                      f.AddCondition(stAnd, "a");
                      // With no known brand the whole condition, suffix included, is dropped and
                      // "a" stays alone.
                      f.AddCondition_ZnackaList(stOr, Codes({"Q", "7"}), "b");
                    },
                    "(a)"},
        BuilderCase{"BaseAndExtendedAssortment",
                    [](TFilterObject& f) {
                      f.AddCondition_ZnackaList(stOr, BaseAssortmentBrands);
                      // The extended list comes out as 6,7,8,13,14,10, so brand numbers are not
                      // sorted.
                      f.AddCondition_ZnackaList(stOr, ExtendedAssortmentBrands);
                    },
                    "(Znacka IN (1,2,3,4,5,9,11,12,15)) OR (Znacka IN (6,7,8,13,14,10))"},
        BuilderCase{"GroupsJoinedByOr",
                    [](TFilterObject& f) {
                      // Group conditions always join with OR; a negative group number passes
                      // unchanged.
                      f.AddCondition_Skupina(5);
                      f.AddCondition_Skupina(-7);
                    },
                    "(Skupina = 5) OR (Skupina = -7)"}),
    [](const ::testing::TestParamInfo<BuilderCase>& info) { return std::string(info.param.name); });

// Returns the message of a logic_error the action throws, or a marker text when none is thrown;
// other exceptions propagate.
std::string LogicErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

TEST(TFilterObjectErrors, UnbalancedSectionsAreRefused) {
  TFilterObject fo;
  // EndSection with no open section throws.
  EXPECT_EQ(LogicErrorText([&] { fo.EndSection(); }), "Excessive TFilterObject.EndSection call!");
  fo.AddCondition(stAnd, "a");
  EXPECT_EQ(fo.FilterText(), "(a)") << "the refused call changed nothing";

  TMemTable table;
  table.CreateField(ftInteger, "Cis");
  table.Open();
  // An open section makes ProcessFilter throw, and the table is not switched to filtered.
  fo.StartSection(stOr);
  EXPECT_EQ(LogicErrorText([&] { fo.ProcessFilter(table); }), "Invalid SectionIndex in TFilterObject.ProcessFilter!");
  EXPECT_FALSE(table.Filtered());
  fo.EndSection();
  // Once the section is closed, one more EndSection throws again.
  EXPECT_EQ(LogicErrorText([&] { fo.EndSection(); }), "Excessive TFilterObject.EndSection call!");
}

TEST(TFilterObjectApply, SetsTheTextCaseInsensitiveAndOn) {
  TMemTable table;
  table.CreateField(ftString, "Naz", 50);
  table.Open();
  for (const char* name : {"ČISTIČ", "čistič extra", "Riedidlo"}) {
    table.Append();
    table.FieldByName("Naz").SetAsString(name);
    table.Post();
  }
  TFilterObject fo;
  fo.AddCondition(stAnd, "Naz LIKE '%čistič%'");
  fo.ProcessFilter(table);
  EXPECT_TRUE(table.Filtered());
  EXPECT_TRUE(table.FilterCaseInsensitive());
  EXPECT_EQ(table.FilterText(), "(Naz LIKE '%čistič%')");
  // Two rows match, including the upper-case "ČISTIČ", so ignoring case covers accented letters.
  EXPECT_EQ(table.RecordCount(), 2);

  TFilterObject empty;
  // An empty builder replaces the previous filter and all 3 rows show again.
  empty.ProcessFilter(table);
  EXPECT_EQ(table.RecordCount(), 3) << "an empty expression shows every row";
}

} // namespace
} // namespace tonvel
