// Cursor, index, search, editing, change log, clones, calculated fields and
// master-detail of the memory table.

#include <gtest/gtest.h>

#include "StoreTestTables.h"
#include "store/TCustomMemTable.h"

namespace tonvel {
namespace {

using test::Column;

// Fixture: the five sample rows in insertion order 30, 10, 20, 50, 40 with no index set.
class MemTable : public ::testing::Test {
protected:
  void SetUp() override {
    test::BuildProductSchema(t);
    test::AddProducts(t, test::SampleProducts());
  }
  TCustomMemTable t;
};

TEST(MemTableLoop, EmptyTableRunsZeroTimesAndThreeRowsThreeTimes) {
  TCustomMemTable t;
  test::BuildProductSchema(t);
  int n = 0;
  // Loop idiom: First, then while DoNext; the first DoNext stays on the first row and later ones
  // step. On an empty table it returns false at once.
  t.First();
  while (t.DoNext()) ++n;
  EXPECT_EQ(n, 0);
  test::AddProducts(t, {{1, "a", "1", 0, false, 1}, {2, "b", "1", 0, false, 1}, {3, "c", "1", 0, false, 1}});
  std::vector<int> seen;
  t.First();
  while (t.DoNext()) seen.push_back(t.FieldByName("Cis").AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(MemTable, DoPriorLoopFromLastVisitsEveryRowBackwards) {
  t.SetIndexFieldNames("Cis");
  std::vector<int> seen;
  // DoPrior works the same way backwards from Last.
  t.Last();
  while (t.DoPrior()) seen.push_back(t.FieldByName("Cis").AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{50, 40, 30, 20, 10}));
}

TEST_F(MemTable, AfterLocateExOneDoNextStaysOnTheRow) {
  t.SetIndexFieldNames("Cis");
  t.First();
  t.Next();  // a loop in progress: 20
  // A successful LocateEx makes the next DoNext stay on the found row: after Next reached 20, the
  // loop goes on with 40, then 50, then ends.
  ASSERT_TRUE(t.LocateEx("Cis", {40}));
  ASSERT_TRUE(t.DoNext());
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 40);
  ASSERT_TRUE(t.DoNext());
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 50);
  EXPECT_FALSE(t.DoNext());

  // Not found: the cursor stays and the next step still does not move.
  t.First();
  t.Next();
  EXPECT_FALSE(t.LocateEx("Cis", {999}));
  ASSERT_TRUE(t.DoNext());
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 20);
}

TEST_F(MemTable, LocateExFromCurrentAndBackwardAndByExpression) {
  t.SetIndexFieldNames("Cis");
  // In "Cis" order the groups are 10:1, 20:3, 30:2, 40:1, 50:3. Without options the search starts
  // at the first row and finds 20; lxoFromCurrent searches past the current row and finds 50. A
  // failed search leaves the cursor on 50.
  ASSERT_TRUE(t.LocateEx("Skupina", {3}));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 20);
  ASSERT_TRUE(t.LocateEx("Skupina", {3}, lxoFromCurrent));  // finds the next one
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 50);
  EXPECT_FALSE(t.LocateEx("Skupina", {3}, lxoFromCurrent));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 50);
  // Searching backward from 50 finds 40 first.
  ASSERT_TRUE(t.LocateEx("Skupina", {1}, lxoBackward));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 40);
  // Rows 30 (199.9, true) and 40 (250, true) match; 30 comes first in "Cis" order. Bad expression
  // syntax raises EFilterError.
  ASSERT_TRUE(t.LocateExpression("Cena > 150 AND Flag = 1"));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 30);
  EXPECT_THROW(t.LocateExpression("Cena >"), EFilterError);
}

TEST_F(MemTable, FindNearestSetsTheKeyFlagAndFindKeyDoesNot) {
  t.SetIndexFieldNames("Cis");
  t.First();
  t.Next();
  t.Next();
  // FindKey is an exact search and leaves FSetKey false.
  ASSERT_TRUE(t.FindKey({40}));
  EXPECT_FALSE(t.FSetKey());
  // FindNearest lands on the first key at or above 35, which is 40. It sets FSetKey, so the next
  // DoNext stays on 40.
  t.FindNearest({35});
  EXPECT_TRUE(t.FSetKey());
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 40);
  ASSERT_TRUE(t.DoNext());
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 40);
  t.FindNearest({60});  // past the end: the loop ends at once
  EXPECT_FALSE(t.DoNext());
}

TEST_F(MemTable, IndexOrdersWithOptionsAndKeepsInsertionOrderOfEqualKeys) {
  // ":D" sorts that field descending: group 1 gives 40 then 10, group 2 gives 30, group 3 gives 50
  // then 20.
  t.SetIndexFieldNames("Skupina;Cis:D");
  EXPECT_EQ(Column(t), (std::vector<int>{40, 10, 30, 50, 20}));
  // With only "Skupina", equal keys keep insertion order: 10 before 40 and 20 before 50.
  t.SetIndexFieldNames("Skupina");
  EXPECT_EQ(Column(t), (std::vector<int>{10, 40, 30, 20, 50}));
  t.SetIndexFieldNames("Naz");  // byte order: upper case first, "Č" after ASCII
  EXPECT_EQ(Column(t), (std::vector<int>{10, 30, 40, 50, 20}));
  t.SetIndexFieldNames("Naz:N");  // folded code points: "barva" < "barva č" ... "čistič" after "lazura"
  EXPECT_EQ(Column(t), (std::vector<int>{10, 40, 30, 50, 20}));
  // An unknown field in the list raises an error and keeps the previous index.
  EXPECT_THROW(t.SetIndexFieldNames("Cis;Nope"), EMemTableError);
  EXPECT_EQ(t.IndexFieldNames(), "Naz:N");
}

TEST_F(MemTable, FindKeyOnCompoundIndexAndPartialKey) {
  t.SetIndexFieldNames("Skupina;Cena");
  // The Currency keys match exactly at four decimals, so 12.3456 finds 50 and 12.3457 finds
  // nothing.
  ASSERT_TRUE(t.FindKey({3, Currency::parse("12.3456")}));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 50);
  EXPECT_FALSE(t.FindKey({3, Currency::parse("12.3457")}));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 50);  // a failed FindKey does not move
  // One value matches the leading field only, and the cursor lands on the first row of that group
  // in index order.
  ASSERT_TRUE(t.FindKey({1}));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 10);  // first of the group
  EXPECT_THROW(t.FindKey({1, 2, 3}), EMemTableError);
}

TEST_F(MemTable, LocateIgnoringCaseAndByPrefix) {
  // loCaseInsensitive folds Czech letters too, so "čistič ŠTĚTCŮ" matches "ČISTIČ štětců"; without
  // it the match must be exact.
  ASSERT_TRUE(t.Locate("Naz", {"čistič ŠTĚTCŮ"}, loCaseInsensitive));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 50);
  EXPECT_FALSE(t.Locate("Naz", {"čistič ŠTĚTCŮ"}));
  // loPartialKey matches a prefix: "ŘEDID" finds "Ředidlo S6006".
  ASSERT_TRUE(t.Locate("Naz", {"ŘEDID"}, loCaseInsensitive | loPartialKey));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 20);
  // Several fields are separated by ";" and need one value each; a missing value raises an error.
  ASSERT_TRUE(t.Locate("Skupina;Flag", {1, true}));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 40);
  EXPECT_THROW(t.Locate("Skupina;Flag", {1}), EMemTableError);
}

TEST_F(MemTable, RangeOnLeadingIndexFields) {
  t.SetIndexFieldNames("Skupina;Cis");
  t.SetRange({3}, {3});
  EXPECT_EQ(Column(t), (std::vector<int>{20, 50}));
  // Trace: the start {1, 20} skips 10 in group 1 and keeps 40; the end {2} bounds only "Skupina",
  // so all of group 2 (30) is included.
  t.SetRange({1, 20}, {2});
  EXPECT_EQ(Column(t), (std::vector<int>{40, 30}));
  t.CancelRange();
  EXPECT_EQ(t.RecordCount(), 5);
}

TEST_F(MemTable, BookmarksSurviveReorderingAndFailForDeletedRows) {
  t.SetIndexFieldNames("Cis");
  ASSERT_TRUE(t.FindKey({30}));
  // A bookmark names a row, not a position, so it still finds row 30 after the order changes to
  // "Naz".
  const TBookmark bm = t.GetBookmark();
  t.SetIndexFieldNames("Naz");
  t.First();
  t.GotoBookmark(bm);
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 30);
  // Once the row is deleted the bookmark is invalid, and GotoBookmark raises an error.
  t.Delete();
  EXPECT_FALSE(t.BookmarkValid(bm));
  EXPECT_THROW(t.GotoBookmark(bm), EMemTableError);
}

TEST_F(MemTable, EditingKeepsTheCursorOnTheRowAndPostReordersTheIndex) {
  t.SetIndexFieldNames("Cis");
  ASSERT_TRUE(t.FindKey({10}));
  t.Edit();
  t.FieldByName("Cis").SetAsInteger(45);
  EXPECT_TRUE(t.IsEditMode());
  // Post re-sorts the row from first to fourth place as 45, and the cursor goes with it: RecNo
  // counts from 1.
  t.Post();
  EXPECT_EQ(t.FieldByName("Naz").AsString(), "Barva bílá");
  EXPECT_EQ(t.RecNo(), 4);
  EXPECT_EQ(Column(t), (std::vector<int>{20, 30, 40, 45, 50}));
}

TEST_F(MemTable, WritesOutsideEditModeAndWrongValuesAreRefused) {
  // Fields can be written only in edit or insert mode; a non-numeric string in an integer field
  // and a value of 2^40 in an integer field are refused too.
  EXPECT_THROW(t.FieldByName("Cis").SetAsInteger(1), EMemTableError);
  t.Edit();
  EXPECT_THROW(t.FieldByName("Skupina").SetAsString("abc"), EMemTableError);
  EXPECT_THROW(t.FieldByName("Cis").SetAsLargeInt(int64_t{1} << 40), EMemTableError);
  t.Cancel();
  // FieldByName raises for an unknown name while FindField returns null; names match without case.
  EXPECT_THROW(t.FieldByName("Nope"), EMemTableError);
  EXPECT_EQ(t.FindField("nope"), nullptr);
  EXPECT_EQ(&t.FieldByName("cis"), &t.FieldByName("Cis"));  // names ignore case
}

TEST_F(MemTable, StringsAreCutToTheFieldSizeInCharacters) {
  TCustomMemTable s;
  // The size 4 counts characters, so five two-byte letters are cut to four letters, not four
  // bytes.
  s.CreateField(ftString, "Zkr", 4);
  s.Open();
  s.Append();
  s.FieldByName("Zkr").SetAsString("ŽŠČŘĎ");
  s.Post();
  EXPECT_EQ(s.FieldByName("Zkr").AsString(), "ŽŠČŘ");
}

TEST_F(MemTable, NullIsDistinctFromEmptyAndZero) {
  t.Append();
  t.FieldByName("Cis").SetAsInteger(60);
  // "Naz" is set to an empty string, which is not Null; "Cena" is never set and stays Null, yet
  // AsCurrency reads it as zero.
  t.FieldByName("Naz").SetAsString("");
  t.Post();
  EXPECT_FALSE(t.FieldByName("Naz").IsNull());
  EXPECT_TRUE(t.FieldByName("Cena").IsNull());
  EXPECT_TRUE(t.FieldByName("Cena").Value().isNull());
  EXPECT_EQ(t.FieldByName("Cena").AsCurrency(), Currency());
  EXPECT_EQ(t.FieldByName("Naz").Value(), Variant(""));
}

TEST_F(MemTable, AutoIncNumbersInsertedRows) {
  TCustomMemTable a;
  // AutoInc numbers 1, 2, 3 follow the order of the appends.
  a.CreateField(ftAutoInc, "ID");
  a.CreateField(ftString, "Text", 10);
  a.Open();
  for (const char* s : {"x", "y", "z"}) {
    a.Append();
    a.FieldByName("Text").SetAsString(s);
    a.Post();
  }
  EXPECT_EQ(Column(a, "ID"), (std::vector<int>{1, 2, 3}));
}

// --- change log

class CartTable : public MemTable {
protected:
  void SetUp() override {
    // The cart is a clone sharing t's rows. Its status filter shows only modified or inserted
    // rows, and its own filter further keeps quantities above zero.
    MemTable::SetUp();
    t.SetIndexFieldNames("Cis");
    t.SetLogChanges(true);
    cart.CloneCursor(t);
    cart.SetStatusFilter(rtModified | rtInserted);
    cart.SetFilter("Mnoz > 0");
  }
  // ASSERT_ inside a void helper leaves only the helper on failure, not the test.
  void SetQty(int cis, const char* qty) {
    ASSERT_TRUE(t.FindKey({cis}));
    t.Edit();
    t.FieldByName("Mnoz").SetAsCurrency(Currency::parse(qty));
    t.Post();
  }
  TCustomMemTable cart;
};

TEST_F(CartTable, ShowsExactlyChangedRowsWithPositiveQuantity) {
  EXPECT_EQ(cart.RecordCount(), 0);
  // Trace: 30 becomes 2 and shows, 10 becomes 0 and is hidden, and the inserted 70 has 5 and
  // shows.
  SetQty(30, "2");
  SetQty(10, "0");  // changed (null -> 0) but not positive
  t.Append();
  t.FieldByName("Cis").SetAsInteger(70);
  t.FieldByName("Mnoz").SetAsCurrency(Currency::fromInt(5));
  t.Post();
  cart.SetIndexFieldNames("Cis");
  EXPECT_EQ(Column(cart), (std::vector<int>{30, 70}));
  SetQty(30, "0");
  EXPECT_EQ(Column(cart), (std::vector<int>{70}));
  // Four posts but three changed rows: 30 counts once though it was edited twice.
  EXPECT_EQ(t.ChangeCount(), 3);
}

TEST_F(CartTable, CancelUpdatesRestoresOriginalsDropsInsertsAndEmptiesTheCart) {
  SetQty(30, "2");
  ASSERT_TRUE(t.FindKey({20}));
  t.Edit();
  t.FieldByName("Naz").SetAsString("changed");
  t.Post();
  ASSERT_TRUE(t.FindKey({40}));
  t.Delete();
  t.Append();
  t.FieldByName("Cis").SetAsInteger(70);
  t.FieldByName("Mnoz").SetAsCurrency(Currency::fromInt(1));
  t.Post();
  // One delete and one insert leave five rows. The cart shows 30 and 70; 20 was modified but its
  // "Mnoz" is Null.
  EXPECT_EQ(t.RecordCount(), 5);
  EXPECT_EQ(cart.RecordCount(), 2);

  const int64_t before = t.ChangeNumber();
  // CancelUpdates raises ChangeNumber, restores the edited values, brings back 40, removes 70 and
  // marks the rows unmodified, so the cart is empty.
  t.CancelUpdates();
  EXPECT_GT(t.ChangeNumber(), before);
  EXPECT_EQ(cart.RecordCount(), 0);
  EXPECT_EQ(Column(t), (std::vector<int>{10, 20, 30, 40, 50}));
  ASSERT_TRUE(t.FindKey({20}));
  EXPECT_EQ(t.FieldByName("Naz").AsString(), "Ředidlo S6006");
  ASSERT_TRUE(t.FindKey({30}));
  EXPECT_TRUE(t.FieldByName("Mnoz").IsNull());
  EXPECT_EQ(t.UpdateStatus(), usUnmodified);
}

TEST_F(CartTable, APostThatChangesNothingLeavesTheRowUnmodified) {
  ASSERT_TRUE(t.FindKey({30}));
  const int64_t before = t.ChangeNumber();
  t.Edit();
  // 199.9000 equals the stored 199.9, so Post records no change at all.
  t.FieldByName("Cena").SetAsCurrency(Currency::parse("199.9000"));
  t.Post();
  EXPECT_EQ(t.UpdateStatus(), usUnmodified);
  EXPECT_EQ(t.ChangeNumber(), before);
  EXPECT_EQ(t.ChangeCount(), 0);
}

TEST_F(CartTable, DeletedRowsShowOnlyUnderTheDeletedStatus) {
  ASSERT_TRUE(t.FindKey({20}));
  t.Delete();
  // After Delete the cursor moves to the next row in "Cis" order.
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 30);  // the cursor moves to the next row
  TCustomMemTable deleted;
  deleted.CloneCursor(t);
  // A deleted row is hidden from the normal view, but a clone with the rtDeleted status filter
  // lists it.
  deleted.SetStatusFilter(rtDeleted);
  EXPECT_EQ(Column(deleted), (std::vector<int>{20}));
}

// --- clones

TEST_F(MemTable, ClonesShareRowsButNotIndexFilterOrPosition) {
  TCustomMemTable byName, cheap;
  byName.CloneCursor(t);
  byName.SetIndexFieldNames("Naz:N");
  byName.First();
  cheap.CloneCursor(t);
  cheap.SetIndexFieldNames("Cena");
  cheap.SetFilter("Cena < 150");
  t.SetIndexFieldNames("Cis");
  ASSERT_TRUE(t.FindKey({30}));
  // byName stays on its own first row in folded name order (10 "Barva bílá") while t moves to 30.
  EXPECT_EQ(byName.FieldByName("Cis").AsInteger(), 10);
  // Below 150 by ascending price: 50 (12.3456), 20 (45.5), 10 (100).
  EXPECT_EQ(Column(cheap), (std::vector<int>{50, 20, 10}));

  // An edit through one clone is visible in all and moves rows in their views.
  t.Edit();
  t.FieldByName("Cena").SetAsCurrency(Currency::fromInt(1));
  t.Post();
  // Row 30 now costs 1, so it enters the cheap view at the front.
  EXPECT_EQ(Column(cheap), (std::vector<int>{30, 50, 20, 10}));
  ASSERT_TRUE(byName.Locate("Cis", {30}));
  EXPECT_EQ(byName.FieldByName("Cena").AsCurrency(), Currency::fromInt(1));

  // A row appended through a clone appears in the others in their order.
  cheap.Append();
  cheap.FieldByName("Cis").SetAsInteger(5);
  cheap.FieldByName("Naz").SetAsString("Akryl");
  cheap.FieldByName("Cena").SetAsCurrency(Currency::fromInt(2));
  cheap.Post();
  EXPECT_EQ(Column(t), (std::vector<int>{5, 10, 20, 30, 40, 50}));
  EXPECT_EQ(Column(byName).front(), 5);
  // The new row 5 costs 2, so it sorts after 30 in the cheap view, first by "Cis" in t, and first
  // by name ("Akryl") in byName.
  EXPECT_EQ(Column(cheap), (std::vector<int>{30, 5, 50, 20, 10}));
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 30);  // the other cursor did not move
}

TEST_F(MemTable, BatchDefersViewUpdatesUntilTheEnd) {
  TCustomMemTable clone;
  clone.CloneCursor(t);
  clone.SetIndexFieldNames("Cena:D");
  // One hundred rows with prices 0 to 99 are appended between BeginBatch and EndBatch; the clone
  // is checked only after EndBatch.
  t.BeginBatch();
  for (int i = 0; i < 100; ++i) {
    t.Append();
    t.FieldByName("Cis").SetAsInteger(100 + i);
    t.FieldByName("Cena").SetAsCurrency(Currency::fromInt(i));
    t.Post();
  }
  t.EndBatch();
  EXPECT_EQ(clone.RecordCount(), 105);
  clone.First();
  EXPECT_EQ(clone.FieldByName("Cis").AsInteger(), 40);  // 250 is the highest price
}

// --- calculated fields

TEST_F(MemTable, CalcHandlerRunsOnFetchAndOnPostWithoutMarkingRows) {
  t.SetIndexFieldNames("Cis");
  t.SetLogChanges(true);
  TCustomMemTable view;
  view.CloneCursor(t);
  view.SetFilter("Mnoz > 100");
  int calls = 0;
  // The handler fills the internal calculated field "Mnoz" from "Cena" each time a row is fetched
  // through t.
  t.SetOnCalcFields([&](TCustomMemTable& d) {
    ++calls;
    d.FieldByName("Mnoz").SetAsCurrency(d.FieldByName("Cena").AsCurrency());
  });
  ASSERT_TRUE(t.FindKey({30}));
  // Fetching row 30 runs the handler once, and the written value does not mark the row modified
  // despite logging.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.FieldByName("Mnoz").AsCurrency(), Currency::parse("199.9"));
  EXPECT_EQ(t.UpdateStatus(), usUnmodified);
  // Row 40 (250) also costs over 100 but was never fetched through t, so only 30 has a calculated
  // "Mnoz" above 100.
  EXPECT_EQ(Column(view), (std::vector<int>{30}));  // the other cursor sees the calculated value
  EXPECT_THROW(
      {
        t.SetOnCalcFields([](TCustomMemTable& d) { d.FieldByName("Cena").SetAsInteger(1); });
        t.First();
      },
      EMemTableError);
  t.SetOnCalcFields(nullptr);
}

TEST_F(MemTable, RecalcFieldsRecomputesTheCurrentRow) {
  t.SetIndexFieldNames("Cis");
  ASSERT_TRUE(t.FindKey({20}));
  int factor = 1;
  t.SetOnCalcFields([&](TCustomMemTable& d) {
    d.FieldByName("Mnoz").SetAsCurrency(d.FieldByName("Cena").AsCurrency() * factor);
  });
  factor = 2;
  // RecalcFields reruns the handler on the current row without entering edit mode: 45.5 times 2 is
  // 91.
  t.RecalcFields();
  EXPECT_FALSE(t.IsEditMode());
  EXPECT_EQ(t.FieldByName("Mnoz").AsCurrency(), Currency::fromInt(91));
}

TEST_F(MemTable, EventsRunAroundEditAndPost) {
  std::vector<std::string> log;
  t.AfterEdit = [&](TCustomMemTable&) { log.push_back("edit"); };
  // BeforePost already sees the new value 7 in the edit buffer.
  t.BeforePost = [&](TCustomMemTable& d) { log.push_back("before " + d.FieldByName("Cena").AsString()); };
  t.AfterPost = [&](TCustomMemTable&) { log.push_back("after"); };
  t.Edit();
  t.FieldByName("Cena").SetAsCurrency(Currency::fromInt(7));
  t.Post();
  EXPECT_EQ(log, (std::vector<std::string>{"edit", "before 7", "after"}));
}

// --- master-detail

TEST(MemTableMasterDetail, DetailFollowsTheMastersCurrentRid) {
  TCustomMemTable master, detail;
  master.CreateField(ftLargeint, "RID");
  master.CreateField(ftString, "Name1", 60);
  master.Open();
  detail.CreateField(ftLargeint, "RID");
  detail.CreateField(ftCurrency, "Qty");
  detail.Open();
  for (int rid : {1, 2, 3}) {
    master.Append();
    master.FieldByName("RID").SetAsLargeInt(rid);
    master.Post();
  }
  for (auto [rid, qty] : std::vector<std::pair<int, int>>{{1, 10}, {2, 5}, {1, 3}, {2, 1}, {1, 7}}) {
    detail.Append();
    detail.FieldByName("RID").SetAsLargeInt(rid);
    detail.FieldByName("Qty").SetAsCurrency(Currency::fromInt(qty));
    detail.Post();
  }
  master.SetIndexFieldNames("RID");
  detail.SetIndexFieldNames("RID;Qty");
  // The detail shows only rows whose RID equals the master's current RID, sorted by its "RID;Qty"
  // index.
  detail.SetMasterSource(&master, "RID", "RID");
  master.First();
  // RID 1 has quantities 10, 3 and 7, shown here as 3, 7, 10; RID 2 shows 1, 5; RID 3 has no
  // detail rows.
  EXPECT_EQ(Column(detail, "Qty"), (std::vector<int>{3, 7, 10}));
  master.Next();
  EXPECT_EQ(Column(detail, "Qty"), (std::vector<int>{1, 5}));
  master.Next();
  EXPECT_EQ(detail.RecordCount(), 0);
  master.First();
  // After SyncMaster the detail cursor stands on 3, the first RID 1 row.
  detail.SyncMaster();
  EXPECT_EQ(detail.FieldByName("Qty").AsInteger(), 3);
}

// --- controls

struct CountingObserver : TDataSetObserver {
  int changes = 0;
  // Counts only dnDataSetChanged notices and ignores every other kind.
  void DataSetNotify(TCustomMemTable&, TDataNotification what) override {
    if (what == TDataNotification::dnDataSetChanged) ++changes;
  }
};

TEST_F(MemTable, DisabledControlsGetOneChangeNoticeWhenEnabled) {
  CountingObserver obs;
  t.AddObserver(&obs);
  t.DisableControls();
  for (int i = 0; i < 3; ++i) {
    t.Edit();
    t.FieldByName("Skupina").SetAsInteger(i + 10);
    t.Post();
  }
  EXPECT_EQ(obs.changes, 0);
  t.EnableControls();
  // The three posts made while controls were disabled reach the observer as a single change
  // notice.
  EXPECT_EQ(obs.changes, 1);
  // obs is a local that is destroyed before the fixture's table, so it is removed first.
  t.RemoveObserver(&obs);
}

} // namespace
} // namespace tonvel

namespace tonvel {
namespace {

TEST(MemTableCopy, AppendRecordsCopiesTheSourceViewByFieldName) {
  TCustomMemTable src, dst;
  test::BuildProductSchema(src);
  test::AddProducts(src, test::SampleProducts());
  src.SetIndexFieldNames("Cena:D");
  src.SetFilter("Skupina <> 2");
  dst.CreateField(ftInteger, "Cis");
  dst.CreateField(ftCurrency, "Cena");
  dst.CreateField(ftString, "Extra", 5);
  dst.Open();
  // The source's current view is copied in its order: the filter drops 30 (group 2) and the
  // descending price order gives 250, 100, 45.5, 12.3456.
  dst.AppendRecords(src);
  EXPECT_EQ(test::Column(dst), (std::vector<int>{40, 10, 20, 50}));
  dst.First();
  EXPECT_EQ(dst.FieldByName("Cena").AsCurrency(), Currency::fromInt(250));
  // Fields are matched by name: "Extra" has no source field and stays Null, and source fields that
  // dst lacks are skipped.
  EXPECT_TRUE(dst.FieldByName("Extra").IsNull());
}

} // namespace
} // namespace tonvel

namespace tonvel {
namespace {

TEST(MemTableSchema, FieldNamesThatListsCannotNameAreRefused) {
  TCustomMemTable t;
  // Empty names, names containing ";" or ":", brackets, leading or trailing spaces and tabs are
  // refused; a space inside a name is allowed.
  for (const char* bad : {"", "A;B", "A:D", "[A]", " A", "A ", "A\tB"}) EXPECT_THROW(t.CreateField(ftInteger, bad), EMemTableError) << bad;
  t.CreateField(ftInteger, "Cena s DPH");
  t.CreateField(ftInteger, "Číslo");
  EXPECT_THROW(t.CreateField(ftInteger, "ČÍSLO"), EMemTableError);  // names ignore case, Czech letters too
  t.Open();
  EXPECT_EQ(&t.FieldByName("číslo"), &t.FieldByName("Číslo"));
}

} // namespace
} // namespace tonvel

namespace tonvel {
namespace {

TEST(MemTableEdit, AnEditSurvivesItsRowLeavingTheViewThroughAnotherCursor) {
  TCustomMemTable t, other;
  test::BuildProductSchema(t);
  test::AddProducts(t, test::SampleProducts());
  t.SetIndexFieldNames("Cis");
  t.SetFilter("Skupina = 1");
  ASSERT_TRUE(t.FindKey({10}));
  t.Edit();
  t.FieldByName("Naz").SetAsString("edited");
  other.CloneCursor(t);
  ASSERT_TRUE(other.Locate("Cis", {10}));
  other.Edit();
  other.FieldByName("Skupina").SetAsInteger(2);  // row 10 leaves t's view
  other.Post();
  // The edit stays bound to row 10 even though it left t's view, and posting writes the whole
  // buffer, so "Skupina" goes back to 1.
  t.Post();  // still writes row 10, not its neighbour 40
  ASSERT_TRUE(other.Locate("Cis", {40}));
  EXPECT_EQ(other.FieldByName("Naz").AsString(), "barva Černá");
  ASSERT_TRUE(other.Locate("Cis", {10}));
  EXPECT_EQ(other.FieldByName("Naz").AsString(), "edited");
  EXPECT_EQ(other.FieldByName("Skupina").AsInteger(), 1);  // the edit buffer held the old value
}

} // namespace
} // namespace tonvel

namespace tonvel {
namespace {

TEST(MemTableEdit, EofAndBofFollowPostsAndDeletes) {
  TCustomMemTable t;
  test::BuildProductSchema(t);
  // An empty table is at Eof from the start.
  EXPECT_TRUE(t.Eof());
  t.Append();
  t.FieldByName("Cis").SetAsInteger(1);
  t.Post();
  EXPECT_FALSE(t.Eof());
  EXPECT_FALSE(t.Bof());
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 1);
  t.Delete();
  // Deleting the only row sets both Eof and Bof.
  EXPECT_TRUE(t.Eof());
  EXPECT_TRUE(t.Bof());
  EXPECT_TRUE(t.FieldByName("Cis").IsNull());  // no current record: fields read Null
}

} // namespace
} // namespace tonvel
