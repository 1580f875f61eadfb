// The filter language: what each expression selects, and the message each
// malformed expression fails with.

#include <gtest/gtest.h>

#include "StoreTestTables.h"
#include "store/TCustomMemTable.h"

namespace tonvel {
namespace {

using test::Column;

// The sample products are followed by row 60, which has only "Cis" and "Naz" set. Every other
// field in it is Null, and its name contains an apostrophe for the quote-doubling cases. The Cis
// index keeps the expected lists in ascending Cis order.
class Filter : public ::testing::Test {
protected:
  void SetUp() override {
    test::BuildProductSchema(t);
    test::AddProducts(t, test::SampleProducts());
    t.Append();  // a row of Nulls apart from its number and name
    t.FieldByName("Cis").SetAsInteger(60);
    t.FieldByName("Naz").SetAsString("It's");
    t.Post();
    t.SetIndexFieldNames("Cis");
  }
  TCustomMemTable t;
};

struct SelectCase {
  const char* expr;
  std::vector<int> rows;
  // Turns on case-insensitive mode for that case only.
  bool ci = false;
};

TEST_F(Filter, SelectsTheExpectedRows) {
  // Row 60's Null Flag shows how Nulls behave: "NOT Flag" selects it, but "Flag = 0" does not.
  // "Cena = NULL" selects it just as IS NULL does. In "Skupina = 1 OR Skupina = 2 AND Flag = 0",
  // the AND part is evaluated first.
  const std::vector<SelectCase> cases = {
      {"Cis = 10", {10}},
      {"Cis <> 10", {20, 30, 40, 50, 60}},
      {"Cis != 10", {20, 30, 40, 50, 60}},
      {"Cena > 100", {30, 40}},
      {"Cena >= 100", {10, 30, 40}},
      {"Cena < 12.3457", {50}},
      {"Cena = 12.3456", {50}},
      {"Cena <= 45.5", {20, 50}},
      {"Cena > -1 AND Cena < 0", {}},
      {"Cis > 15.5", {20, 30, 40, 50, 60}},
      {"Cis IN (10, 20.0)", {10, 20}},
      {"10 < Cis AND 40 >= Cis", {20, 30, 40}},
      // AND binds tighter than OR; parentheses override.
      {"Skupina = 1 OR Skupina = 2 AND Flag = 0", {10, 40}},
      {"(Skupina = 1 OR Skupina = 2) AND Flag = 1", {30, 40}},
      {"Skupina = 2 OR Skupina = 3 AND Flag = 1 OR Cis = 10", {10, 30, 50}},
      {"NOT Skupina = 3 AND Flag = 1", {30, 40}},
      {"NOT (Skupina = 3 OR Flag = 1)", {10, 60}},
      // Null never equals anything; NOT inverts that.
      {"NOT (Skupina = 3)", {10, 30, 40, 60}},
      {"Skupina IN (1, 3)", {10, 20, 40, 50}},
      {"Skupina NOT IN (1, 3)", {30}},
      {"Skupina IS NULL", {60}},
      {"Cena IS NOT NULL", {10, 20, 30, 40, 50}},
      {"Cena = NULL", {60}},
      {"Cena <> NULL", {10, 20, 30, 40, 50}},
      // Booleans against 1/0 and TRUE/FALSE, or alone.
      {"Flag = 1", {30, 40, 50}},
      {"Flag = TRUE", {30, 40, 50}},
      {"Flag", {30, 40, 50}},
      {"Flag = 0", {10, 20}},
      {"Flag = false", {10, 20}},
      {"NOT Flag", {10, 20, 60}},
      {"(FLAG = 1) or (Cis = 10)", {10, 30, 40, 50}},
      // Texts, quotes, LIKE.
      {"Naz = 'It''s'", {60}},
      {"[Naz] LIKE '%''%'", {60}},
      {"Naz LIKE 'barva%'", {40}},
      {"Naz LIKE '%Dub'", {30}},
      {"Naz LIKE 'Barva b_lá'", {10}},
      {"Naz LIKE '%'", {10, 20, 30, 40, 50, 60}},
      {"Naz NOT LIKE '%a%'", {20, 50, 60}},
      // ESCAPE makes the next character literal; without it a backslash is plain.
      {"Naz LIKE '%\\%' ESCAPE '\\'", {}},
      {"Naz LIKE 'It''s' ESCAPE '\\'", {60}},
      {"Naz LIKE 'Barva b!_lá' ESCAPE '!'", {}},
      {"Naz LIKE '%!%%' ESCAPE '!'", {}},
      {"Naz LIKE 'Barva%' ESCAPE '!'", {10}},
      {"Naz LIKE '%b_l%' escape '!'", {10}},
      {"Naz > 'Lazura'", {20, 30, 40, 50}},
      {"Naz = 'ČISTIČ ŠTĚTCŮ'", {}},
      // Dates as Czech or ISO text.
      {"Datum >= '10.03.2026'", {20, 40, 50}},
      {"Datum < '2026-03-10'", {10, 30}},
      {"Datum = '15.3.2026'", {50}},
      // Case-insensitive mode folds Czech and Slovak letters too.
      {"Naz LIKE 'barva%'", {10, 40}, true},
      {"Naz = 'ČISTIČ ŠTĚTCŮ'", {50}, true},
      {"Naz LIKE '%čern%'", {40}, true},
      {"Naz IN ('lazura dub', 'ŘEDIDLO s6006')", {20, 30}, true},
      // Keywords and field names in any case, fields in brackets.
      {"cis = 10 and skupina = 1", {10}},
      {"[Cis] in (30,40) AnD [Flag] = 1", {30, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    // The mode is set before SetFilter for every case, so a case-sensitive case never inherits the
    // previous case's setting.
    t.SetFilterCaseInsensitive(c.ci);
    t.SetFilter(c.expr);
    EXPECT_EQ(Column(t), c.rows);
  }
}

TEST_F(Filter, TheProductFilterOfTheCatalogueEvaluatesAndBeforeOr) {
  TCustomMemTable p;
  p.CreateField(ftInteger, "Cis");
  p.CreateField(ftInteger, "SKL_SBB");
  p.CreateField(ftInteger, "Znacka");
  p.Open();
  const std::vector<std::array<int, 3>> rows = {{1, 5, 10}, {2, 0, 10}, {3, 5, 6}, {4, 0, 1}, {5, 0, 7}, {6, 3, 15}};
  for (const auto& r : rows) {
    p.Append();
    p.FieldByName("Cis").SetAsInteger(r[0]);
    p.FieldByName("SKL_SBB").SetAsInteger(r[1]);
    p.FieldByName("Znacka").SetAsInteger(r[2]);
    p.Post();
  }
  p.SetFilterCaseInsensitive(true);
  // Traced by row: 1 (5, 10) fails, since Znacka 10 is in (10) and not in the list. 3 (5, 6)
  // passes the AND part. 4 (0, 1) and 6 (3, 15) pass through the list. 2 and 5 fail both parts.
  p.SetFilter("((SKL_SBB > 0) AND NOT (Znacka IN (10)) OR (Znacka IN (1,2,3,4,5,9,11,12,15)))");
  EXPECT_EQ(Column(p), (std::vector<int>{3, 4, 6}));
}

// Patterns with many "%" over long values: each case must finish at once
// and give the right answer (a backtracking matcher needs years for the
// first, and one that gives up at some depth misses the second).
TEST_F(Filter, LikeWithManyWildcardsStaysExactOnLongValues) {
  TCustomMemTable names;
  names.CreateField(ftInteger, "Cis");
  names.CreateField(ftMemo, "Naz");
  names.Open();
  const std::string manyE(5000, 'e');
  const std::string manyA(100, 'a');
  for (int i = 0; i < 50; ++i) {
    names.Append();
    names.FieldByName("Cis").SetAsInteger(i);
    // Every row holds 5000 'e's, except that row 3 also ends in 'x' and row 7 holds exactly 100
    // 'a's.
    names.FieldByName("Naz").SetAsString(i == 7 ? manyA : manyE + (i == 3 ? "x" : ""));
    names.Post();
  }
  std::string hundredA;
  // The pattern is "a%" a hundred times. It needs at least a hundred 'a's, so only row 7 matches.
  for (int i = 0; i < 100; ++i) hundredA += "a%";
  const std::vector<SelectCase> cases = {
      {"Naz LIKE 'e%e%e%e%e%e%e%e%x'", {3}},
      {"Naz LIKE '%e%e%e%e%e%e%e%e%e%e%e%e%ex%'", {3}},
      {"Naz LIKE '%e_e%_e%e_e%e_x'", {3}},
      {"Naz LIKE '%x%x'", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    names.SetFilter(c.expr);
    EXPECT_EQ(Column(names), c.rows);
  }
  names.SetFilter("Naz LIKE '" + hundredA + "'");
  EXPECT_EQ(Column(names), (std::vector<int>{7}));
}

struct ErrorCase {
  const char* expr;
  const char* message;
};

TEST_F(Filter, MalformedExpressionsFailWithThePosition) {
  const std::string deep(300, '(');
  // Positions count characters from 1. In "Cis = 1 AND [Bar] = 2", the 12 characters before '['
  // put it at 13. The end of the expression is reported as its length plus one, as with 7 for
  // "Cena >".
  const std::vector<ErrorCase> cases = {
      {"Cena >", "expected a field or value, found end of expression at position 7"},
      {"Foo = 1", "unknown field 'Foo' at position 1"},
      {"Cis = 1 AND [Bar] = 2", "unknown field 'Bar' at position 13"},
      {"Cis = 'abc'", "cannot compare field 'Cis' with text 'abc' at position 7"},
      {"Naz = 'abc", "unterminated text at position 7"},
      {"(Cis = 1", "missing ')' for '(' at position 1, found end of expression at position 9"},
      {"Cis = 1)", "unexpected ')' at position 8"},
      {"Cis = 1 AND", "expected a field or value, found end of expression at position 12"},
      {"Cis 1", "expected a comparison, IN, LIKE or IS, found '1' at position 5"},
      {"Cis IN 1", "expected '(' after IN, found '1' at position 8"},
      {"Cis IN (1,)", "expected a field or value, found ')' at position 11"},
      {"Cis IN (Skupina)", "IN list takes values, not field 'Skupina' at position 9"},
      {"Cis LIKE 'a%'", "LIKE needs a text field, 'Cis' is not one at position 1"},
      {"Naz LIKE Naz", "expected a quoted pattern after LIKE, found 'Naz' at position 10"},
      {"Cis = 1 # 2", "unexpected character '#' at position 9"},
      {"[Naz = 'x'", "missing ']' at position 1"},
      {"Datum = 'yesterday'", "'yesterday' is not a date for field 'Datum' at position 9"},
      {"Cis = 1.2.3", "malformed number '1.2.3' at position 7"},
      {"Cis = 99999999999999999999", "number '99999999999999999999' out of range at position 7"},
      {"Naz = Cis", "cannot compare text field with numeric field ('Naz', 'Cis') at position 5"},
      {"1 = 1", "a comparison needs a field on one side at position 1"},
      {"Cis IS 5", "expected NULL, found '5' at position 8"},
      {"Cis NOT = 5", "expected IN or LIKE after NOT, found '=' at position 9"},
      {"AND Cis = 1", "expected a field or value, found 'AND' at position 1"},
      {"Naz LIKE 'a!' ESCAPE '!'", "the LIKE pattern ends with its escape character at position 10"},
      {"Naz LIKE 'a' ESCAPE 'ab'", "expected one quoted character after ESCAPE, found text 'ab' at position 21"},
      {"Naz LIKE 'a' ESCAPE", "expected one quoted character after ESCAPE, found end of expression at position 20"},
      {deep.c_str(), "expression nested too deeply at position 202"},
  };
  // A valid filter is set first, so each failed SetFilter can be shown to leave it in place.
  t.SetFilter("Cis = 10");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    try {
      t.SetFilter(c.expr);
      ADD_FAILURE() << "accepted";
    } catch (const EFilterError& e) {
      // The full message is a fixed prefix, the expression in double quotes, and then the case's
      // message.
      EXPECT_EQ(std::string(e.what()), "Invalid filter \"" + std::string(c.expr) + "\": " + c.message);
    }
    // The table keeps its previous filter.
    EXPECT_EQ(t.FilterText(), "Cis = 10");
    EXPECT_EQ(Column(t), (std::vector<int>{10}));
  }
}

TEST_F(Filter, RecordFilterCallbackCombinesWithTheExpression) {
  // The expression alone selects rows 10, 20, 40 and 50. The callback keeps only rows with Cena
  // above 40, which drops row 50 (12.3456), so a row must pass both.
  t.SetFilter("Skupina IN (1, 3)");
  t.SetOnFilterRecord([](TCustomMemTable& d) { return d.FieldByName("Cena").AsCurrency() > Currency::fromInt(40); });
  t.SetFiltered(false);
  t.SetFiltered(true);
  EXPECT_EQ(Column(t), (std::vector<int>{10, 20, 40}));
}

TEST_F(Filter, FilteredViewFollowsEdits) {
  // Row 10 holds exactly 100, so it is left out of this view until the edit below raises it.
  t.SetFilter("Cena > 100");
  EXPECT_EQ(Column(t), (std::vector<int>{30, 40}));
  TCustomMemTable other;
  // The edit is made through a clone, and t's filtered view must still pick it up.
  other.CloneCursor(t);
  ASSERT_TRUE(other.Locate("Cis", {10}));
  other.Edit();
  other.FieldByName("Cena").SetAsCurrency(Currency::parse("100.0001"));
  other.Post();
  EXPECT_EQ(Column(t), (std::vector<int>{10, 30, 40}));
}

} // namespace
} // namespace tonvel
