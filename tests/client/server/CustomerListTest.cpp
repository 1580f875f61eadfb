// The customer list for sales staff, paged from a scripted ordering service
// on 127.0.0.1 over the demo distributor's customers.
#include "client/ScriptedOrderingService.h"

#include "demo-server/data/DemoTables.h"

#include <algorithm>

namespace tonvel {
namespace {

// Built once per process from a fixed seed, so every page the scripted service hands out comes
// from the same customers.
const DemoDataset& demoData() {
  static const DemoDataset data(DemoDatasetOptions{20260101, DemoDataset::MinProducts, {}});
  return data;
}

// Maps the client's column name to the customer field the rows are ordered by; any other name,
// "Fir" included, sorts by Name.
const std::string& sortKey(const DemoCustomer& c, const std::string& field) {
  if (field == "Zkr") return c.Abbr;
  if (field == "ICO") return c.ICO;
  return c.Name;
}

// Pages of `pageSize` customers in the order of the requested column,
// starting at FromValue or filtered by the full-text key; a following page
// continues where the last one ended.
class CustomerPages {
public:
  // The first test asserts more than two pages' worth of customers, so a full load takes at least
  // three requests.
  static constexpr size_t pageSize = 7;
  // Index into rows where the following page starts; reset to 0 by each first request.
  size_t next = 0;
  // Points into demoData()'s customers, which live for the whole process, so the pointers stay
  // valid across pages.
  std::vector<const DemoCustomer*> rows;

  // A first request (FetchNext false) rebuilds, filters and sorts rows. A follow-up only takes the
  // next slice and ignores FromValue and FulltextKey. With 20 rows: 0–6, 7–13, then 14–19 with Eof
  // set. Each answer also fills the session user, which the client shows in its header.
  Struct<tvRTServiceResult> answer(const tvRTFetchNextRequest& rq, tvRTFetchNextResponse& rs) {
    if (!rq.FetchNext) {
      rows.clear();
      for (const DemoCustomer& c : demoData().Customers()) {
        // The full-text key is a case-sensitive substring test on Name only, whatever the sort
        // column.
        if (!rq.FulltextKey.empty() && c.Name.find(rq.FulltextKey) == std::string::npos) continue;
        // FromValue filters only when it holds text; a null value keeps every row, otherwise rows
        // whose key sorts below it are dropped.
        if (rq.FromValue.isText() && sortKey(c, rq.FieldName) < rq.FromValue.text()) continue;
        rows.push_back(&c);
      }
      // stable_sort keeps the demo order among equal keys, so the client's rows can be compared
      // with rows position by position.
      std::stable_sort(rows.begin(), rows.end(), [&](const DemoCustomer* a, const DemoCustomer* b) {
        return sortKey(*a, rq.FieldName) < sortKey(*b, rq.FieldName);
      });
      next = 0;
    }
    // Clamped to rows.size(): a request after the end yields an empty page with Eof set.
    const size_t end = std::min(rows.size(), next + pageSize);
    std::vector<const DemoCustomer*> page(rows.begin() + static_cast<std::ptrdiff_t>(next),
                                          rows.begin() + static_cast<std::ptrdiff_t>(end));
    next = end;
    tvRTDataSet& set = *rs.DataSet;
    set.DataSetStream = MakeCustomerListBytes(demoData(), page, 77);
    set.Records = static_cast<int32_t>(page.size());
    // Eof is set on the page that reaches the last row, and on an empty result.
    set.Eof = end >= rows.size();
    tvRTUser& user = *rs.SessionData->User;
    // The tests expect the client to show LoginType 2 as "obchodní zástupce".
    user.LoginType = 2;
    user.ContactName = "Jana Obchodní";
    return test::Success();
  }
};

class CustomerListTest : public test::OrderingServiceFixture {
protected:
  void SetUp() override {
    OrderingServiceFixture::SetUp();
    dm->LoggedIn = dm->ProfileActive = false;  // the list is searched during the login
    // Routes each FetchNext to the one pages object, so rows and next persist between the requests
    // of a test.
    service.onFetchNext = [this](const tvRTFetchNextRequest& rq, tvRTFetchNextResponse& rs) {
      return pages.answer(rq, rs);
    };
  }
  // Collects CDo from first row to Eof, in table order; moves the vtCustomer cursor as a side
  // effect.
  std::vector<int32_t> loaded() {
    std::vector<int32_t> cdo;
    dm->vtCustomer.First();
    while (!dm->vtCustomer.Eof()) {
      cdo.push_back(dm->vtCustomer.FieldByName("CDo").AsInteger());
      dm->vtCustomer.Next();
    }
    return cdo;
  }
  // Loads pages until the server reports the end, as the login window does.
  bool loadToEnd(const std::string& field, const std::string& fulltext, const Variant& from) {
    // The first request has FetchNext false. Each later one passes the last row's value in the
    // sort column as FromValue, until the client sets vtCustomerEOF from a page's Eof.
    if (!dm->ProcessGetBazList(field, fulltext, from, Variant(), false)) return false;
    while (!dm->vtCustomerEOF) {
      dm->vtCustomer.Last();
      const Variant last = dm->vtCustomer.FieldByName(field).Value();
      if (!dm->ProcessGetBazList(field, fulltext, last, Variant(), true)) return false;
    }
    return true;
  }
  // CDo in the service's sorted order, for comparison with loaded().
  static std::vector<int32_t> numbers(const std::vector<const DemoCustomer*>& rows) {
    std::vector<int32_t> cdo;
    for (const DemoCustomer* c : rows) cdo.push_back(c->CDo);
    return cdo;
  }

  CustomerPages pages;
};

// For each column: pages append in server order, only the first request is a fresh one with a null
// FromValue, and a follow-up after the end fails without sending anything.
TEST_F(CustomerListTest, PagesAppendInServerOrderForEverySortColumn) {
  ASSERT_GT(demoData().Customers().size(), 2 * CustomerPages::pageSize);
  for (const std::string field : {"Fir", "Zkr", "ICO"}) {
    // Cleared so request indices count from this column's first page.
    service.fetchRequests.clear();
    ASSERT_TRUE(loadToEnd(field, "", Variant())) << field;
    EXPECT_EQ(loaded(), numbers(pages.rows)) << field;
    EXPECT_TRUE(dm->vtCustomerEOF);
    ASSERT_GT(service.fetchRequests.size(), 2u) << field;
    for (size_t i = 0; i < service.fetchRequests.size(); ++i) {
      const tvRTFetchNextRequest& rq = service.fetchRequests[i];
      EXPECT_EQ(rq.FieldName, field);
      EXPECT_EQ(rq.FetchNext, i > 0);
      EXPECT_EQ(rq.ModuleID, tvModuleID_ZAKAZNIK);
      EXPECT_FALSE(rq.CreateNewSession);
      EXPECT_EQ(rq.Username, "demo");
      EXPECT_TRUE(rq.PrimaryKey.isNull());
      EXPECT_EQ(rq.FromValue.isNull(), i == 0) << "a following page starts from the last row's value";
    }
    EXPECT_EQ(dm->HeaderLoginType, "obchodní zástupce");
    EXPECT_EQ(dm->HeaderContact, "Jana Obchodní");

    // The request count before the extra call proves that a call past the end sends nothing.
    const size_t sent = server->requests().size();
    EXPECT_FALSE(dm->ProcessGetBazList(field, "", Variant(), Variant(), true)) << "nothing follows the end";
    EXPECT_EQ(server->requests().size(), sent);
  }
}

TEST_F(CustomerListTest, SearchesByStartValueAndFullText) {
  // The middle customer is the start value, so the list must begin at that name rather than at the
  // first customer.
  const DemoCustomer& middle = demoData().Customers()[demoData().Customers().size() / 2];
  ASSERT_TRUE(loadToEnd("Fir", "", Variant(middle.Name)));
  EXPECT_EQ(loaded(), numbers(pages.rows));
  EXPECT_EQ(service.fetchRequests.front().FromValue.text(), middle.Name);
  ASSERT_FALSE(loaded().empty());
  dm->vtCustomer.First();
  EXPECT_EQ(dm->vtCustomer.FieldByName("Fir").AsString(), pages.rows.front()->Name);

  // The first three bytes of that name, so at least the middle customer matches. CustomerPages
  // searches Name only, which is why each row's Fir is checked below.
  const std::string key = middle.Name.substr(0, 3);
  ASSERT_TRUE(loadToEnd("Zkr", key, Variant()));
  EXPECT_EQ(service.fetchRequests.back().FulltextKey, key);
  const auto found = loaded();
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(found, numbers(pages.rows));
  dm->vtCustomer.First();
  while (!dm->vtCustomer.Eof()) {
    EXPECT_NE(dm->vtCustomer.FieldByName("Fir").AsString().find(key), std::string::npos);
    dm->vtCustomer.Next();
  }

  // A search that finds nothing empties the list and still succeeds.
  EXPECT_TRUE(dm->ProcessGetBazList("Fir", "žádná taková firma", Variant(), Variant(), false));
  EXPECT_TRUE(dm->vtCustomer.IsEmpty());
  EXPECT_TRUE(dm->vtCustomerEOF);
}

TEST_F(CustomerListTest, AnEmptyLastPageAndBrokenPagesKeepTheRowsLoaded) {
  // 5000000000 is beyond 32 bits, so it shows that the primary key reaches the request intact as
  // int64.
  ASSERT_TRUE(dm->ProcessGetBazList("Fir", "", Variant(), Variant(int64_t{5000000000}), false));
  EXPECT_EQ(service.fetchRequests.back().PrimaryKey.asInt64(), 5000000000);
  const auto firstPage = loaded();
  // The demo set holds more than one page, so a first request gives exactly pageSize rows.
  ASSERT_EQ(firstPage.size(), CustomerPages::pageSize);

  // Records 0 with EOF: the list is complete, its rows unchanged.
  service.onFetchNext = [](const tvRTFetchNextRequest&, tvRTFetchNextResponse& rs) {
    rs.DataSet->Records = 0;
    rs.DataSet->Eof = true;
    return test::Success();
  };
  // A follow-up is accepted because the first page left vtCustomerEOF false.
  EXPECT_TRUE(dm->ProcessGetBazList("Fir", "", Variant(), Variant(), true));
  EXPECT_TRUE(dm->vtCustomerEOF);
  EXPECT_EQ(loaded(), firstPage);

  // A page that cannot be read: the error dialog, the rows stay.
  for (bool fetchNext : {false, true}) {
    dialogs->clear();
    // EOF is cleared so that a follow-up request is allowed to go out; a failed page must leave it
    // false.
    dm->vtCustomerEOF = false;
    service.onFetchNext = [](const tvRTFetchNextRequest&, tvRTFetchNextResponse& rs) {
      rs.DataSet->Records = 3;
      // Records claims 3 but the bytes are not a table, so the client must fail while reading
      // rather than trust the count.
      rs.DataSet->DataSetStream = {'n', 'o', 't', ' ', 'a', ' ', 't', 'a', 'b', 'l', 'e'};
      return test::Success();
    };
    EXPECT_FALSE(dm->ProcessGetBazList("Fir", "", Variant(), Variant(), fetchNext));
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!");
    EXPECT_EQ(dialogs->last().footerLine, "Reakce na událost: Načtení záznamů ze serveru");
    EXPECT_EQ(loaded(), firstPage);
    EXPECT_FALSE(dm->vtCustomerEOF);
  }

  // A refusal keeps the rows as well.
  dialogs->clear();
  service.onFetchNext = [](const tvRTFetchNextRequest&, tvRTFetchNextResponse&) {
    Struct<tvRTServiceResult> r;
    r->ResultType = tvResultType_Error;
    r->ResultText = "Seznam zákazníků je určen jen obchodním zástupcům a referentům.";
    return r;
  };
  // A fresh request is refused too; the server's text becomes the dialog detail.
  EXPECT_FALSE(dm->ProcessGetBazList("Fir", "", Variant(), Variant(), false));
  EXPECT_EQ(dialogs->last().detail, "Seznam zákazníků je určen jen obchodním zástupcům a referentům.");
  EXPECT_EQ(loaded(), firstPage);
}

} // namespace
} // namespace tonvel
