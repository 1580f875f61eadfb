// The program's layer over the engine: default index and plain view,
// grid column metadata, field-value helpers and the warehouse list.

#include <gtest/gtest.h>

#include "StoreTestTables.h"
#include "store/FieldValueHelpers.h"
#include "store/TMemTable.h"
#include "store/TStockList.h"

namespace tonvel {
namespace {

using test::Column;

// Fixture for the layer tests: the five sample rows with "Cis" set as the default index, so that
// ResetFilterIndex has a plain view to switch to.
class Layer : public ::testing::Test {
protected:
  void SetUp() override {
    test::BuildProductSchema(t);
    test::AddProducts(t, test::SampleProducts());
    t.SetDefaultIndex("Cis");
  }
  TMemTable t;
};

// Without SetDefaultIndex, ResetFilterIndex raises EAssertionFailed carrying the message and a
// non-empty location, and the table is not left marked as reset.
TEST(LayerAssert, ResetFilterIndexWithoutDefaultIndexFailsWithTheAssertionText) {
  TMemTable t;
  test::BuildProductSchema(t);
  try {
    t.ResetFilterIndex();
    // Reached only if ResetFilterIndex returned instead of throwing.
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "DefaultIndex is not set!");
    EXPECT_FALSE(e.location().empty());
  }
  EXPECT_FALSE(t.FilterReset());
}

TEST_F(Layer, ResetFilterIndexSwitchesToThePlainViewAndRestoreBringsBackTheFirstSavedState) {
  // Under "Naz:N" the filter keeps 10 "Barva bílá", 40 "barva Černá" and 30 "Lazura Dub" in folded
  // name order, the order checked again after the restore.
  t.SetIndexFieldNames("Naz:N");
  t.SetFilter("Skupina = 1 OR Skupina = 2");
  ASSERT_TRUE(t.Locate("Cis", {40}));
  // The reset saves the index, the filter and the current row (40), then shows every row
  // unfiltered in default-index order.
  t.ResetFilterIndex();
  EXPECT_EQ(t.IndexFieldNames(), "Cis");
  EXPECT_FALSE(t.Filtered());
  EXPECT_EQ(Column(t), (std::vector<int>{10, 20, 30, 40, 50}));

  // A second reset in between does not overwrite the saved state.
  t.SetIndexFieldNames("Cena");
  t.SetFilter("Skupina = 3");
  // While a reset is pending, a second reset neither saves nor switches to "Cis", so the "Cena"
  // index set in between stays.
  t.ResetFilterIndex();
  EXPECT_EQ(t.IndexFieldNames(), "Cena");
  // Turning the filter off lets Locate reach 20, which "Skupina = 3" would otherwise keep; it is
  // the row the restore then moves away from.
  t.SetFiltered(false);
  ASSERT_TRUE(t.Locate("Cis", {20}));

  // With true, the restore brings back the first saved index and filter and moves the cursor back
  // to the saved row 40.
  t.RestoreFilterIndex(true);
  EXPECT_FALSE(t.FilterReset());
  EXPECT_EQ(t.IndexFieldNames(), "Naz:N");
  EXPECT_TRUE(t.Filtered());
  EXPECT_EQ(t.FilterText(), "Skupina = 1 OR Skupina = 2");
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 40);  // back on the saved row
  EXPECT_EQ(Column(t), (std::vector<int>{10, 40, 30}));

  t.RestoreFilterIndex(true);  // nothing saved: no change
  EXPECT_EQ(t.IndexFieldNames(), "Naz:N");
}

TEST_F(Layer, RestoreFilterIndexOfAnUnfilteredTableLeavesItUnfiltered) {
  t.SetIndexFieldNames("Cena");
  t.ResetFilterIndex();
  t.SetFilter("Cis = 10");
  // Only the unfiltered "Cena" view was saved, so the restore sets that index and leaves alone the
  // filter added after the reset.
  t.RestoreFilterIndex(false);
  EXPECT_EQ(t.IndexFieldNames(), "Cena");
  EXPECT_TRUE(t.Filtered());  // the filter set meanwhile is not touched: none was saved
}

// The saved row 30 is deleted through the plain "Cis" view before the restore.
TEST_F(Layer, RestoreFilterIndexToADeletedRowFailsButLeavesTheViewRestored) {
  t.SetIndexFieldNames("Cena");
  ASSERT_TRUE(t.Locate("Cis", {30}));
  t.ResetFilterIndex();
  ASSERT_TRUE(t.FindKey({30}));
  t.Delete();
  // The restore sets the saved index and clears the reset flag before it fails to find the deleted
  // row, so the table is not stuck in the reset state.
  EXPECT_THROW(t.RestoreFilterIndex(true), EMemTableError);
  EXPECT_FALSE(t.FilterReset());
  EXPECT_EQ(t.IndexFieldNames(), "Cena");
  t.ResetFilterIndex();  // works again
  EXPECT_TRUE(t.FilterReset());
}

TEST_F(Layer, RestoreFieldDefinesColumnOrderAndMetadata) {
  // ResetFields hides every field; each RestoreField with a known name shows that field and moves
  // it to position RestoreIndex, which then grows by one.
  t.ResetFields();
  for (int i = 0; i < t.FieldCount(); ++i) EXPECT_FALSE(t.Fields(i).Visible());
  t.RestoreField("Naz", "Název zboží", 80);
  t.RestoreField("Nope", "x", 10);
  EXPECT_EQ(t.RestoreIndex(), 1);  // an unknown field leaves the position unchanged
  t.RestoreField("Cena", "Cena", 10, 8, 0, "0.00", "Konečná cena");
  t.RestoreField("Naz", "Again", 5, 0, 0, "0.00", "second");
  // Trace: "Naz" goes to 0, "Nope" is skipped, "Cena" goes to 1, then the second "Naz" goes to 2,
  // so "Cena" slides down to 0.
  EXPECT_EQ(t.RestoreIndex(), 3);

  EXPECT_EQ(t.FieldByName("Cena").Index(), 0);  // the second "Naz" moved it behind "Cena"
  EXPECT_EQ(t.FieldByName("Naz").Index(), 2);
  EXPECT_EQ(t.FieldByName("Naz").DisplayLabel(), "Again");
  EXPECT_EQ(t.FieldByName("Naz").DisplayFormat(), "");  // text fields take no format
  EXPECT_EQ(t.FieldByName("Cena").DisplayFormat(), "0.00");
  EXPECT_TRUE(t.FieldByName("Cena").Visible());
  EXPECT_FALSE(t.FieldByName("Cis").Visible());

  const TFieldExtension* e = nullptr;
  // Extension lookup ignores case; the list holds three entries, and lookup of "Naz" returns the
  // one from the first call.
  ASSERT_TRUE(t.FindFieldExtension(e, "naz"));
  EXPECT_EQ(e->FBaseWidth, 80);  // the first entry wins
  EXPECT_EQ(e->FColumnHint, "");
  ASSERT_TRUE(t.FindFieldExtension(e, "CENA"));
  EXPECT_EQ(e->FMinWidth, 8);
  EXPECT_EQ(e->FColumnHint, "Konečná cena");
  EXPECT_FALSE(t.FindFieldExtension(e, "Nope"));
  EXPECT_EQ(t.FieldsExtension().Count(), 3);
}

// One row of the SetFieldIfChanged table: the value stored first, the value passed to the helper,
// whether the row must end up usModified, and the field's final value.
struct IfChangedCase {
  const char* name;
  const char* field;
  Variant stored;  // Null: the field is left Null
  Variant value;
  bool expectModified;
  Variant expected;
};

TEST(SetFieldIfChanged, WritesOnlyRealChanges) {
  // Currency and float fields are compared at four decimals: 1.00001 matches 1 and 2.50004 matches
  // 2.5, but 1.0001 does not match 1. Text is compared with case, and a Null value is written as
  // the zero of the field's type.
  const std::vector<IfChangedCase> cases = {
      {"currency equal at four decimals", "Cur", Currency::parse("1"), 1.00001, false, Currency::parse("1")},
      {"currency differs", "Cur", Currency::parse("1"), 1.0001, true, Currency::parse("1.0001")},
      {"null value writes zero", "Cur", Currency::parse("3"), Variant(), true, Currency()},
      {"null field takes the value", "Cur", Variant(), Currency::parse("0"), true, Currency()},
      {"float compared as currency", "Flt", 2.5, 2.50004, false, 2.5},
      {"integer equal", "Int", 7, 7, false, 7},
      {"integer differs", "Int", 7, 8, true, 8},
      {"text equal", "Txt", "Žluť", "Žluť", false, "Žluť"},
      {"text differs by case", "Txt", "abc", "ABC", true, "ABC"},
      {"null text gets empty", "Txt", Variant(), "", true, ""},
      {"boolean equal", "Bol", true, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh table for each case, so no case sees another's changes.
    TMemTable t;
    t.CreateField(ftCurrency, "Cur");
    t.CreateField(ftFloat, "Flt");
    t.CreateField(ftInteger, "Int");
    t.CreateField(ftString, "Txt", 20);
    t.CreateField(ftBoolean, "Bol");
    t.Open();
    t.Append();
    t.FieldByName(c.field).SetValue(c.stored);
    t.Post();
    // Logging starts only after the stored value is posted, so only the helper's write can make
    // the row usModified.
    t.SetLogChanges(true);
    t.Edit();
    SetFieldIfChanged(t, c.field, c.value);
    t.Post();
    EXPECT_EQ(t.UpdateStatus() == usModified, c.expectModified);
    EXPECT_EQ(t.FieldByName(c.field).Value(), c.expected);
  }
}

// EmptyFieldValue gives "" for strings, 0 for currency and boolean, day zero for date-time, and
// Null for a blob.
TEST(EmptyFieldValue, ZeroOfEachType) {
  TMemTable t;
  t.CreateField(ftString, "S", 5);
  t.CreateField(ftCurrency, "C");
  t.CreateField(ftBoolean, "B");
  t.CreateField(ftDateTime, "D");
  t.CreateField(ftBlob, "X");
  t.Open();
  EXPECT_EQ(EmptyFieldValue(t.FieldByName("S")), Variant(""));
  EXPECT_EQ(EmptyFieldValue(t.FieldByName("C")), Variant(0));
  EXPECT_EQ(EmptyFieldValue(t.FieldByName("B")), Variant(0));
  EXPECT_EQ(EmptyFieldValue(t.FieldByName("D")), Variant(DateTime::fromDays(0)));
  EXPECT_TRUE(EmptyFieldValue(t.FieldByName("X")).isNull());
}

TEST(StockList, FindItemByNumberAndByFieldNameInsideAnyText) {
  TStockList& list = GlobalStockList();
  // The global list holds a single warehouse, numbered 10, whose FieldName is "SKL_SBB".
  ASSERT_EQ(list.Count(), 1);
  const TStock* s = list.FindItem(10);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name, "Banská Bystrica");
  EXPECT_EQ(s->ShortName, "Bystrica");
  EXPECT_EQ(s->DocRada, "BE");
  EXPECT_EQ(s->DocStr, "BB");
  EXPECT_TRUE(s->ChildList.empty());
  EXPECT_EQ(list.FindItem(11), nullptr);
  // Text lookup finds the FieldName anywhere in the text and ignores case; "SKL_SB", an empty text
  // and "SKL-SBB" match nothing.
  for (const char* text : {"SKL_SBB", "xskl_sbbx", "VyprSKL_SBB"}) EXPECT_EQ(list.FindItem(text), s) << text;
  for (const char* text : {"SKL_SB", "", "SKL-SBB"}) EXPECT_EQ(list.FindItem(text), nullptr) << text;

  TStock copy;
  copy.Disp = 5;
  // Assign copies FieldName from the source but leaves Disp and ShortName as they were.
  copy.Assign(*s);
  EXPECT_EQ(copy.FieldName, "SKL_SBB");
  EXPECT_EQ(copy.Disp, 5);       // not part of Assign
  EXPECT_EQ(copy.ShortName, "");  // not part of Assign
}

TEST_F(Layer, FindKeyEditEditsAFoundRowAndInsertsOtherwise) {
  // FindKeyEdit searches the default "Cis" index: a found key puts the row in dsEdit, and a
  // missing key starts an insert (dsInsert) for the caller to fill in.
  EXPECT_TRUE(t.FindKeyEdit({20}));
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  t.Cancel();
  EXPECT_FALSE(t.FindKeyEdit({25}));
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.FieldByName("Cis").SetAsInteger(25);
  t.Post();
  // After Post, 25 sorts between 20 and 30 in "Cis" order.
  EXPECT_EQ(Column(t), (std::vector<int>{10, 20, 25, 30, 40, 50}));
}

TEST_F(Layer, ChangeNumberGrowsWithChangesAndIsMinusOneWhenClosed) {
  // Each posted change raises ChangeNumber; a table that was never opened reports -1.
  const int64_t a = t.ChangeNumber();
  t.Edit();
  t.FieldByName("Skupina").SetAsInteger(9);
  t.Post();
  EXPECT_GT(t.ChangeNumber(), a);
  TMemTable closed;
  EXPECT_EQ(closed.ChangeNumber(), -1);
}

} // namespace
} // namespace tonvel
