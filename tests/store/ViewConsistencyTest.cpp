// Views kept up to date row by row must equal views built from scratch:
// random edits, inserts and deletes through one cursor, checked against
// fresh clones with the same index and filter.

#include <gtest/gtest.h>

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

} // namespace
} // namespace tonvel
