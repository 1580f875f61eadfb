// Views kept up to date row by row must equal views built from scratch:
// random edits, inserts and deletes through one cursor, checked against
// fresh clones with the same index and filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "store/TCustomMemTable.h"

namespace tonvel {
namespace {

struct ViewSpec {
  const char* index;
  const char* filter;
  bool ci;
  TUpdateStatusSet status;
};

std::vector<int> Order(TCustomMemTable& t) {
  std::vector<int> out;
  TField& id = t.FieldByName("ID");
  t.First();
  while (t.DoNext()) out.push_back(id.AsInteger());
  return out;
}

void Configure(TCustomMemTable& v, const ViewSpec& s) {
  v.SetIndexFieldNames(s.index);
  v.SetFilterCaseInsensitive(s.ci);
  if (*s.filter) v.SetFilter(s.filter);
  v.SetStatusFilter(s.status);
}

TEST(ViewConsistency, IncrementalViewsEqualRebuiltViews) {
  const char* names[] = {"čaj", "Čaj", "CAJ", "ahoj", "Ahoj", "žába", "Žába", "zebra", "", "ŘEPA", "řepa", "x"};
  const std::vector<ViewSpec> specs = {
      {"Naz:N;Qty", "", true, rtDefaultStatusFilter},
      {"Naz", "Qty > 0", false, rtModified | rtInserted},
      {"Qty:D;Naz:DN", "Naz LIKE '%a%' OR Qty IN (1, 2)", true, rtDefaultStatusFilter},
      {"Grp;Price", "NOT (Grp = 2)", false, rtDefaultStatusFilter | rtDeleted},
      {"", "Price >= 5.5", false, rtUnmodified},
  };
  TCustomMemTable t;
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftString, "Naz", 20);
  t.CreateField(ftInteger, "Qty", 0, fkInternalCalc);
  t.CreateField(ftInteger, "Grp");
  t.CreateField(ftCurrency, "Price");
  t.Open();
  std::mt19937 rng(4242);
  auto fill = [&](TCustomMemTable& c) {
    c.FieldByName("Naz").SetAsString(names[rng() % std::size(names)]);
    if (rng() % 5) c.FieldByName("Qty").SetAsInteger(static_cast<int>(rng() % 4));
    else c.FieldByName("Qty").Clear();
    c.FieldByName("Grp").SetAsInteger(static_cast<int>(rng() % 3));
    c.FieldByName("Price").SetAsCurrency(Currency::fromRaw(static_cast<int64_t>(rng() % 100000)));
  };
  for (int i = 0; i < 40; ++i) {
    t.Append();
    fill(t);
    t.Post();
  }
  t.SetLogChanges(true);
  std::vector<std::unique_ptr<TCustomMemTable>> live;
  for (const auto& s : specs) {
    live.push_back(std::make_unique<TCustomMemTable>());
    live.back()->CloneCursor(t);
    Configure(*live.back(), s);
  }
  for (int step = 0; step < 400; ++step) {
    TCustomMemTable& actor = step % 2 ? t : *live[static_cast<size_t>(step) % live.size()];
    const int op = static_cast<int>(rng() % 10);
    if (op < 6 && !actor.IsEmpty()) {
      actor.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(actor.RecordCount())));
      actor.Edit();
      fill(actor);
      actor.Post();
    } else if (op < 8) {
      actor.Append();
      fill(actor);
      actor.Post();
    } else if (op < 9 && !actor.IsEmpty()) {
      actor.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(actor.RecordCount())));
      actor.Delete();
    } else if (step % 97 == 0) {
      t.CancelUpdates();
    }
    for (size_t i = 0; i < specs.size(); ++i) {
      TCustomMemTable fresh;
      fresh.CloneCursor(t);
      Configure(fresh, specs[i]);
      ASSERT_EQ(Order(*live[i]), Order(fresh)) << "view " << i << " after step " << step;
    }
  }
}

// Views sorted at once must order rows exactly as views that took the same
// rows one by one: every field type, Nulls, descending and ignoring-case
// parts, values at the ends of their ranges, texts sharing long prefixes.
TEST(ViewConsistency, SortedViewsEqualRowByRowViews) {
  const char* texts[] = {"abcdefghijklmnopq1", "abcdefghijklmnopq", "abcdefghijklmnop", "ABCDEFGHIJKLMNOPQ",
                         "abcdefgh", "", "čaj", "Čaj", "ab\xff", "ab"};
  const int64_t larges[] = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, INT64_MAX};
  const double floats[] = {-0.0, 0.0, -1.5, 1e300, -1e300, 2.25};
  const char* indexes[] = {"L", "L:D;ID", "F;S", "S:N;B:D", "S:D", "W;D:D", "B;S:DN;L", "C:D;F:D", "S;W:D;L:D;F"};
  TCustomMemTable t;
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftLargeint, "L");
  t.CreateField(ftFloat, "F");
  t.CreateField(ftDate, "D");
  t.CreateField(ftString, "S", 30);
  t.CreateField(ftBoolean, "B");
  t.CreateField(ftSmallint, "W");
  t.CreateField(ftCurrency, "C");
  t.Open();
  std::vector<std::unique_ptr<TCustomMemTable>> live;
  for (const char* index : indexes) {
    live.push_back(std::make_unique<TCustomMemTable>());
    live.back()->CloneCursor(t);
    live.back()->SetIndexFieldNames(index);
    EXPECT_TRUE(live.back()->Eof());  // the (empty) view built, kept in order row by row from here
  }
  std::mt19937 rng(99);
  auto maybe = [&](TField& f, auto set) {
    if (rng() % 6 == 0) f.Clear();
    else set(f);
  };
  for (int i = 0; i < 300; ++i) {
    t.Append();
    maybe(t.FieldByName("L"), [&](TField& f) { f.SetAsLargeInt(larges[rng() % std::size(larges)]); });
    maybe(t.FieldByName("F"), [&](TField& f) { f.SetAsFloat(floats[rng() % std::size(floats)]); });
    maybe(t.FieldByName("D"), [&](TField& f) { f.SetAsDateTime(DateTime::encode(2025, 1, 1).addDays(static_cast<int>(rng() % 5) - 2)); });
    maybe(t.FieldByName("S"), [&](TField& f) { f.SetAsString(texts[rng() % std::size(texts)]); });
    maybe(t.FieldByName("B"), [&](TField& f) { f.SetAsBoolean(rng() % 2); });
    maybe(t.FieldByName("W"), [&](TField& f) { f.SetAsInteger(static_cast<int>(rng() % 5) * 16000 - 32000); });
    maybe(t.FieldByName("C"), [&](TField& f) { f.SetAsCurrency(Currency::fromRaw(static_cast<int64_t>(rng() % 7) - 3)); });
    t.Post();
  }
  for (size_t i = 0; i < std::size(indexes); ++i) {
    TCustomMemTable fresh;
    fresh.CloneCursor(t);
    fresh.SetIndexFieldNames(indexes[i]);
    EXPECT_EQ(Order(*live[i]), Order(fresh)) << indexes[i];
  }
}

// Large views sort in passes over packed keys; each case sets the edges of
// that packing against the order rows taken one by one get: Nulls beside
// full 64-bit ranges, doubles that are whole numbers (dates) and ones that
// are not, texts that end at or near a chunk border, share long prefixes or
// hold zero bytes, and fields whose rows all hold the same value.
TEST(ViewConsistency, LargeSortedViewsEqualRowByRowViews) {
  const std::string longText(60, 'x');  // past the chunks kept side by side
  const std::vector<std::string> texts = {"", std::string("a\0", 2), "a", "abcdefg", "abcdefgh", "abcdefg\x01",
                                          "abcdefghijklmn", "abcdefghijklmno", longText, longText + "y", longText + "x",
                                          "Žába", "žába", "ZABA", "\xff"};
  const int64_t larges[] = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, INT64_MAX - 1, INT64_MAX};
  const double floats[] = {-0.0, 0.0, -1.5, 1e300, -1e300, 2.25, 3.0, -7.0};
  struct Case {
    const char* index;
    bool wholeDates;  // dates without a time of day
  };
  const Case cases[] = {
      {"L;ID:D", true},        {"L:D;S", true},     {"D;I;S:D", true},     {"D:D;L", false}, {"F;S:N;I:D", true},
      {"S;L:D", true},         {"S:DN;F:D;D", false}, {"K;I", true},       {"K:D;S;K", true}, {"C;D:D;S:N", false},
  };
  for (const Case& c : cases) {
    TCustomMemTable t;
    t.CreateField(ftAutoInc, "ID");
    t.CreateField(ftLargeint, "L");
    t.CreateField(ftFloat, "F");
    t.CreateField(ftDateTime, "D");
    t.CreateField(ftMemo, "S");
    t.CreateField(ftInteger, "I");
    t.CreateField(ftInteger, "K");  // the same value in every row
    t.CreateField(ftCurrency, "C");
    t.Open();
    TCustomMemTable live;
    live.CloneCursor(t);
    live.SetIndexFieldNames(c.index);
    EXPECT_TRUE(live.Eof());  // the (empty) view built, kept in order row by row from here
    std::mt19937 rng(5);
    auto maybe = [&](TField& f, auto set) {
      if (rng() % 8 == 0) f.Clear();
      else set(f);
    };
    for (int i = 0; i < 2500; ++i) {
      t.Append();
      maybe(t.FieldByName("L"), [&](TField& f) { f.SetAsLargeInt(larges[rng() % std::size(larges)]); });
      maybe(t.FieldByName("F"), [&](TField& f) { f.SetAsFloat(floats[rng() % std::size(floats)]); });
      maybe(t.FieldByName("D"), [&](TField& f) {
        DateTime d = DateTime::encode(2025, 1, 1).addDays(static_cast<int>(rng() % 600) - 300);
        if (!c.wholeDates) d = DateTime::fromDays(d.days() + static_cast<double>(rng() % 4) / 8);
        f.SetAsDateTime(d);
      });
      maybe(t.FieldByName("S"), [&](TField& f) { f.SetAsString(texts[rng() % texts.size()]); });
      t.FieldByName("I").SetAsInteger(static_cast<int>(rng() % 3000) - 1500);
      t.FieldByName("K").SetAsInteger(7);
      t.FieldByName("C").SetAsCurrency(Currency::fromRaw(static_cast<int64_t>(rng() % 50) - 25));
      t.Post();
    }
    TCustomMemTable fresh;
    fresh.CloneCursor(t);
    fresh.SetIndexFieldNames(c.index);
    EXPECT_EQ(Order(live), Order(fresh)) << c.index;
  }
}

// Rows that arrive nearly in index order must still be sorted: in order but
// for one pair of neighbours, or in the order of the index with descending
// fields turned; views with and without Nulls (every row holding a value is
// checked column by column as a plain array), descending fields, texts and
// doubles with -0 and fractions, against the order rows taken one by one get.
TEST(ViewConsistency, RowsInOrderButForOneSwappedPairAreSorted) {
  auto build = [](TCustomMemTable& t) {
    t.CreateField(ftInteger, "ID");
    t.CreateField(ftLargeint, "L");
    t.CreateField(ftDate, "D");
    t.CreateField(ftString, "S", 10);
    t.CreateField(ftBoolean, "B");
    t.CreateField(ftInteger, "K");  // Null or 7
    t.CreateField(ftFloat, "F");
    t.Open();
  };
  for (const bool nulls : {true, false}) {
    TCustomMemTable t;
    build(t);
    std::mt19937 rng(11);
    const char* texts[] = {"", "a", "B", "b", "abcdefgh1", "abcdefgh2"};
    const double floats[] = {-1.5, -0.0, 0.0, 0.25, 3};
    const auto some = [&] { return !nulls || rng() % 4; };
    for (int i = 0; i < 40; ++i) {
      t.Append();
      t.FieldByName("ID").SetAsInteger(i);
      if (some()) t.FieldByName("L").SetAsLargeInt(static_cast<int64_t>(rng() % 5) - 2);
      if (some()) t.FieldByName("D").SetAsDateTime(DateTime::encode(2025, 1, 1).addDays(static_cast<int>(rng() % 3)));
      if (some()) t.FieldByName("S").SetAsString(texts[rng() % std::size(texts)]);
      if (some()) t.FieldByName("B").SetAsBoolean(rng() % 2);
      if (!nulls || rng() % 2) t.FieldByName("K").SetAsInteger(7);
      if (some()) t.FieldByName("F").SetAsFloat(floats[rng() % std::size(floats)]);
      t.Post();
    }
    for (const char* index : {"L", "L:D", "D:D;S", "B:D;L;S:N", "S;L:D", "L;D:D;B", "ID:D", "K:D", "K;ID:D", "F;L", "F:D;D"}) {
      TCustomMemTable sorted;
      sorted.CloneCursor(t);
      sorted.SetIndexFieldNames(index);
      const std::vector<int> order = Order(sorted);
      // Arrivals: one pair swapped, or the whole order of the index with its
      // descending fields turned (which sets Nulls at the other end) and reversed.
      std::vector<std::vector<int>> arrivals;
      for (size_t swap = 0; swap + 1 < order.size(); ++swap) {
        arrivals.push_back(order);
        std::swap(arrivals.back()[swap], arrivals.back()[swap + 1]);
      }
      std::vector<std::string> parts;
      for (std::string_view rest = index; !rest.empty();) {
        const size_t semi = rest.find(';');
        parts.emplace_back(rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      }
      for (unsigned turn = 1; turn < (1u << parts.size()); ++turn) {
        std::string other;
        for (size_t i = 0; i < parts.size(); ++i) {
          std::string part = parts[i];
          if ((turn >> i) & 1) {
            const size_t d = part.find('D', part.find(':') == std::string::npos ? part.size() : part.find(':'));
            if (d != std::string::npos) part.erase(d, 1);
            else part += part.find(':') == std::string::npos ? ":D" : "D";
            if (part.back() == ':') part.pop_back();
          }
          other += (i ? ";" : "") + part;
        }
        TCustomMemTable turned;
        turned.CloneCursor(t);
        turned.SetIndexFieldNames(other);
        arrivals.push_back(Order(turned));
        arrivals.push_back({arrivals.back().rbegin(), arrivals.back().rend()});
      }
      arrivals.push_back({order.rbegin(), order.rend()});
      for (size_t a = 0; a < arrivals.size(); ++a) {
        const std::vector<int>& arrival = arrivals[a];
        TCustomMemTable f, live;
        build(f);
        live.CloneCursor(f);
        live.SetIndexFieldNames(index);
        EXPECT_TRUE(live.Eof());  // the (empty) view built, kept in order row by row from here
        for (int id : arrival) {  // posted one by one: the live view takes each in turn
          ASSERT_TRUE(t.Locate("ID", {Variant(id)}));
          f.Append();
          for (const char* field : {"ID", "L", "D", "S", "B", "K", "F"}) f.FieldByName(field).SetValue(t.FieldByName(field).Value());
          f.Post();
        }
        TCustomMemTable fresh;
        fresh.CloneCursor(f);
        fresh.SetIndexFieldNames(index);
        ASSERT_EQ(Order(live), Order(fresh)) << index << ", arrival " << a << (nulls ? ", with Nulls" : "");
      }
    }
  }
}

// Key searches on an integer first field (with Nulls, ascending and
// descending) land where a walk through the view says, also after edits.
TEST(ViewConsistency, KeySearchesMatchAWalkThroughTheView) {
  TCustomMemTable t;
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftInteger, "Qty");
  t.Open();
  std::mt19937 rng(7);
  for (int i = 0; i < 60; ++i) {
    t.Append();
    if (rng() % 5 == 0) t.FieldByName("Qty").Clear();
    else t.FieldByName("Qty").SetAsInteger(static_cast<int>(rng() % 6) * 2);
    t.Post();
  }
  TField& qty = t.FieldByName("Qty");
  const std::vector<Variant> keys = {Variant(), Variant(-1), Variant(0), Variant(3), Variant(4), Variant(10), Variant(11),
                                     Variant(4.0), Variant(3.5), Variant(Currency::fromInt(4)), Variant(static_cast<long long>(INT64_MIN))};
  for (const char* index : {"Qty", "Qty:D", "Qty;ID:D", "Qty:D;ID"}) {
    for (int round = 0; round < 2; ++round) {
      t.SetIndexFieldNames(index);
      const bool desc = std::string_view(index).starts_with("Qty:D");
      // Three-way order of a row's Qty against a key value, in view order.
      auto order = [&](const Variant& k) {
        const bool rn = qty.IsNull();
        int c;
        if (rn || k.isNull()) c = rn == k.isNull() ? 0 : (rn ? -1 : 1);
        else {
          const double v = qty.AsInteger(), kv = k.asFloat();
          c = v < kv ? -1 : (v > kv ? 1 : 0);
        }
        return desc ? -c : c;
      };
      for (const Variant& k : keys) {
        int nearest = 0, exact = 0;
        t.First();
        while (t.DoNext()) {
          const int c = order(k);
          if (c >= 0 && nearest == 0) nearest = t.RecNo();
          if (c == 0 && exact == 0) exact = t.RecNo();
        }
        t.FindNearest({k});
        if (nearest == 0) {
          EXPECT_TRUE(t.Eof()) << index << " " << k.debugString();
        } else {
          EXPECT_EQ(t.RecNo(), nearest) << index << " " << k.debugString();
        }
        EXPECT_EQ(t.FindKey({k}), exact != 0) << index << " " << k.debugString();
        if (exact != 0) {
          EXPECT_EQ(t.RecNo(), exact) << index << " " << k.debugString();
        }
      }
      // Edits move rows: the next round searches the changed view.
      t.First();
      for (int i = 0; i < 10; ++i) {
        t.SetRecNo(1 + static_cast<int>(rng() % 60));
        t.Edit();
        qty.SetAsInteger(static_cast<int>(rng() % 6) * 2 + 1);
        t.Post();
      }
    }
  }
}

// Searches on indexes of several fields (integers, a boolean, Nulls, mixed
// directions, a text field after them, a large integer before them) with
// whole and partial keys land where a walk through the view says, whether
// the keys come in view order, backwards or at random, and after edits.
TEST(ViewConsistency, SeveralFieldKeySearchesMatchAWalkThroughTheView) {
  TCustomMemTable t;
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftInteger, "A");
  t.CreateField(ftBoolean, "B");
  t.CreateField(ftSmallint, "C");
  t.CreateField(ftString, "D", 8);
  t.CreateField(ftLargeint, "L");
  t.Open();
  std::mt19937 rng(11);
  const char* texts[] = {"", "a", "ab", "b", "zz"};
  auto fill = [&]() {
    if (rng() % 6 == 0) t.FieldByName("A").Clear();
    else t.FieldByName("A").SetAsInteger(static_cast<int>(rng() % 5) * 2 - 4);
    if (rng() % 7 == 0) t.FieldByName("B").Clear();
    else t.FieldByName("B").SetAsBoolean(rng() % 2 == 0);
    t.FieldByName("C").SetAsInteger(static_cast<int>(rng() % 4) - 1);
    t.FieldByName("D").SetAsString(texts[rng() % std::size(texts)]);
    t.FieldByName("L").SetAsLargeInt(static_cast<int64_t>(rng() % 3) * 5000000000LL);
  };
  for (int i = 0; i < 120; ++i) {
    t.Append();
    fill();
    t.Post();
  }
  // Three-way order of a row's field against a key value (Null lowest,
  // numbers as numbers), mirrored for a descending field.
  auto cmpPart = [&](const std::string& field, bool desc, const Variant& k) {
    TField& f = t.FieldByName(field);
    const bool rn = f.IsNull();
    int c;
    if (rn || k.isNull()) c = rn == k.isNull() ? 0 : (rn ? -1 : 1);
    else if (field == "D") {
      const int r = std::string(f.AsStringView()).compare(k.asString());
      c = r < 0 ? -1 : (r > 0 ? 1 : 0);
    } else {
      const double v = static_cast<double>(f.AsLargeInt()), kv = k.asFloat();
      c = v < kv ? -1 : (v > kv ? 1 : 0);
    }
    return desc ? -c : c;
  };
  struct Part {
    std::string field;
    bool desc;
  };
  const std::vector<std::pair<const char*, std::vector<Part>>> indexes = {
      {"A;B;C", {{"A", false}, {"B", false}, {"C", false}}},
      {"A:D;B;C:D", {{"A", true}, {"B", false}, {"C", true}}},
      {"B;A;C;D", {{"B", false}, {"A", false}, {"C", false}, {"D", false}}},
      {"A;D;C", {{"A", false}, {"D", false}, {"C", false}}},
      {"L;A;C", {{"L", false}, {"A", false}, {"C", false}}},
  };
  const std::vector<Variant> aValues = {Variant(), Variant(-4), Variant(-3), Variant(0), Variant(4), Variant(9),
                                        Variant(2.0), Variant(1.5), Variant(static_cast<long long>(INT64_MIN)),
                                        Variant(5000000000LL)};
  const std::vector<Variant> bValues = {Variant(), Variant(false), Variant(true)};
  const std::vector<Variant> cValues = {Variant(-1), Variant(0), Variant(2), Variant(7), Variant()};
  const std::vector<Variant> dValues = {Variant(""), Variant("ab"), Variant("c")};
  const std::vector<Variant> lValues = {Variant(0), Variant(5000000000LL), Variant(1)};
  auto valuesOf = [&](const std::string& field) -> const std::vector<Variant>& {
    return field == "A" ? aValues : field == "B" ? bValues : field == "C" ? cValues : field == "D" ? dValues : lValues;
  };
  for (const auto& [index, parts] : indexes) {
    // Keys of one to three parts from each field's values.
    std::vector<std::vector<Variant>> keys;
    for (const Variant& v0 : valuesOf(parts[0].field)) {
      keys.push_back({v0});
      for (const Variant& v1 : valuesOf(parts[1].field)) {
        keys.push_back({v0, v1});
        for (const Variant& v2 : valuesOf(parts[2].field)) keys.push_back({v0, v1, v2});
      }
    }
    for (int round = 0; round < 3; ++round) {
      t.SetIndexFieldNames(index);
      if (round == 1) std::reverse(keys.begin(), keys.end());
      if (round == 2) std::shuffle(keys.begin(), keys.end(), rng);
      for (const std::vector<Variant>& k : keys) {
        auto order = [&]() {
          for (size_t i = 0; i < k.size(); ++i)
            if (const int c = cmpPart(parts[i].field, parts[i].desc, k[i]); c != 0) return c;
          return 0;
        };
        int nearest = 0, exact = 0;
        t.First();
        while (t.DoNext()) {
          const int c = order();
          if (c >= 0 && nearest == 0) nearest = t.RecNo();
          if (c == 0 && exact == 0) exact = t.RecNo();
        }
        std::string what = index;
        for (const Variant& v : k) what += " " + v.debugString();
        t.FindNearest(k);
        if (nearest == 0) {
          EXPECT_TRUE(t.Eof()) << what;
        } else {
          EXPECT_EQ(t.RecNo(), nearest) << what;
        }
        EXPECT_EQ(t.FindKey(k), exact != 0) << what;
        if (exact != 0) {
          EXPECT_EQ(t.RecNo(), exact) << what;
        }
      }
      // Edits move rows: the next round searches the changed view.
      for (int i = 0; i < 15; ++i) {
        t.SetRecNo(1 + static_cast<int>(rng() % 120));
        t.Edit();
        fill();
        t.Post();
      }
    }
  }
}

// First leaves a view that nothing reads unbuilt until its first use; it
// must then be the view First would have built, positioned on its first
// row, also when rows changed through another cursor in between.
TEST(ViewConsistency, ViewsBuiltAtFirstUseEqualViewsBuiltAtFirst) {
  TCustomMemTable t;
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftString, "Naz", 20);
  t.CreateField(ftInteger, "Qty");
  t.Open();
  const char* names[] = {"čaj", "Čaj", "ahoj", "žába", "", "x"};
  std::mt19937 rng(31);
  auto fill = [&] {
    t.FieldByName("Naz").SetAsString(names[rng() % std::size(names)]);
    if (rng() % 4) t.FieldByName("Qty").SetAsInteger(static_cast<int>(rng() % 7));
    else t.FieldByName("Qty").Clear();
  };
  for (int i = 0; i < 200; ++i) {
    t.Append();
    fill();
    t.Post();
  }
  t.SetLogChanges(true);
  for (const char* index : {"Naz;ID", "Qty:D;Naz:N", "Qty;ID:D", ""}) {
    SCOPED_TRACE(index);
    for (bool editFirst : {false, true}) {
      TCustomMemTable lazy;
      lazy.CloneCursor(t);
      lazy.Last();  // built and away from the start before the index changes
      lazy.SetIndexFieldNames(index);
      lazy.First();
      if (editFirst) {
        for (int i = 0; i < 30; ++i) {
          t.SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(t.RecordCount())));
          if (i % 5 == 4) {
            t.Delete();
            continue;
          }
          if (i % 3 == 2) t.Append();
          else t.Edit();
          fill();
          t.Post();
        }
      }
      TCustomMemTable built;
      built.CloneCursor(t);
      built.SetIndexFieldNames(index);
      built.First();
      ASSERT_FALSE(built.Eof());
      // The unbuilt view's first use: its first row, at the start.
      EXPECT_EQ(lazy.RecNo(), 1);
      EXPECT_TRUE(lazy.Bof());
      EXPECT_EQ(lazy.FieldByName("ID").AsInteger(), built.FieldByName("ID").AsInteger());
      EXPECT_EQ(Order(lazy), Order(built));
      if (*index == 'Q')
        for (int q = -1; q < 8; ++q) {
          const std::vector<Variant> key = {q < 0 ? Variant() : Variant(q)};
          ASSERT_EQ(lazy.FindKey(key), built.FindKey(key)) << q;
          EXPECT_EQ(lazy.RecNo(), built.RecNo()) << q;
        }
    }
  }
}

// Where positioning runs a handler, or the rows a view holds depend on one,
// First builds the view at once, as the handler expects.
TEST(ViewConsistency, FirstRunsHandlersOnTheFirstRowAtOnce) {
  TCustomMemTable t;
  t.CreateField(ftInteger, "Qty");
  t.CreateField(ftInteger, "Calc", 0, fkInternalCalc);
  t.Open();
  for (int q : {3, 1, 2}) {
    t.Append();
    t.FieldByName("Qty").SetAsInteger(q);
    t.Post();
  }
  TCustomMemTable calc;
  calc.CloneCursor(t);
  calc.SetIndexFieldNames("Qty");
  std::vector<int> calculated;
  calc.SetOnCalcFields([&](TCustomMemTable& c) { calculated.push_back(c.FieldByName("Qty").AsInteger()); });
  calculated.clear();
  calc.First();
  EXPECT_EQ(calculated, std::vector<int>{1});

  TCustomMemTable filtered;
  filtered.CloneCursor(t);
  filtered.SetIndexFieldNames("Qty");
  int limit = 2;
  filtered.SetOnFilterRecord([&](TCustomMemTable& f) { return f.FieldByName("Qty").AsInteger() >= limit; });
  filtered.SetFiltered(true);
  filtered.First();
  limit = 0;  // a later change of what the handler sees does not change the view First built
  EXPECT_EQ(filtered.RecordCount(), 2);
  EXPECT_EQ(filtered.FieldByName("Qty").AsInteger(), 2);
}

// Calculated values change without notice: setting an index over them again
// sorts by their values now, while an index over stored values keeps its view.
TEST(ViewConsistency, SettingAnIndexOverCalculatedValuesAgainSortsAgain) {
  TCustomMemTable t;
  t.CreateField(ftInteger, "ID");
  t.CreateField(ftInteger, "Calc", 0, fkInternalCalc);
  t.Open();
  for (int id = 1; id <= 5; ++id) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(id);
    t.Post();
  }
  int sign = 1;
  t.SetOnCalcFields([&](TCustomMemTable& c) { c.FieldByName("Calc").SetAsInteger(sign * c.FieldByName("ID").AsInteger()); });
  TCustomMemTable view;
  view.CloneCursor(t);
  auto calculateAll = [&] {
    t.First();
    while (t.DoNext()) {
    }
  };
  calculateAll();
  view.SetIndexFieldNames("Calc");
  EXPECT_EQ(Order(view), (std::vector<int>{1, 2, 3, 4, 5}));
  sign = -1;
  calculateAll();
  view.SetIndexFieldNames("Calc");
  EXPECT_EQ(Order(view), (std::vector<int>{5, 4, 3, 2, 1}));

  view.SetIndexFieldNames("ID:D");
  view.Last();
  view.SetIndexFieldNames("ID:D");
  EXPECT_EQ(view.FieldByName("ID").AsInteger(), 1);  // still on its row
  EXPECT_EQ(Order(view), (std::vector<int>{5, 4, 3, 2, 1}));
}

} // namespace
} // namespace tonvel
