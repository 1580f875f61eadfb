// The demo server's services as the client sees them, over HTTPS on
// 127.0.0.1 through the client's own channel and proxies.

#include "DemoServerFixture.h"
#include "StreamProbe.h"
#include "remote/channel/HttpGet.h"
#include "remote/channel/TransportError.h"
#include "remote/contracts/ContractHelpers.h"

#include <algorithm>
#include <set>
#include <filesystem>

namespace tonvel::testing {
namespace {

// Uses the fixture unchanged: the tiny data, the default scenario and a fresh server for each
// test.
class DemoServerTest : public DemoServerFixture {};

// Returns the parameter with the given id as text, converting integer values with to_string. An id
// with no item gives "<absent>", so a missing parameter fails the comparison instead of crashing.
std::string param(const tvRTServerInfo& info, std::int32_t id) {
  for (const tvRTParamItem& p : info.ParamList)
    if (p.ParamID == id) return p.ParamValue.isText() ? p.ParamValue.text() : std::to_string(p.ParamValue.asInt64());
  return "<absent>";
}

// The CA file must lie in the "tls" subfolder of the data folder. A login through the fixture
// client, which trusts that file, must then report a verified connection.
TEST_F(DemoServerTest, FirstStartCreatesTheCaWhichTheClientChannelTrusts) {
  EXPECT_TRUE(std::filesystem::exists(server().caFile()));
  EXPECT_EQ(server().caFile().parent_path(), dataFolder() / "tls");
  EXPECT_EQ(server().b2bUrl().rfind("https://127.0.0.1:", 0), 0u);
  EXPECT_NE(server().b2bUrl().find("/TonvelTARVO/bin"), std::string::npos);
  EXPECT_NE(server().docUrl().find("/TonvelDocServer/bin"), std::string::npos);

  client().login("demo", "demo");
  EXPECT_TRUE(client().b2bChannel().lastConnectionVerified());
}

// The folder holds the CA's private key and the customers' orders: nobody
// else on the machine reads them, also when they were left open before.
TEST_F(DemoServerTest, TheDataFolderAndTheOrdersAreTheServersUsersAlone) {
  namespace fs = std::filesystem;
  // Masks the status with fs::perms::all, so only the permission bits are compared.
  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  const fs::path orders = dataFolder() / "orders.sqlite";
  // The first round checks the modes after the fixture's start, widens both to group and other
  // read, and restarts. The second round checks that the restart narrowed them back to the owner
  // alone. The widening in the last round is not checked again.
  for (const char* start : {"first start", "restart after the modes were widened"}) {
    SCOPED_TRACE(start);
    EXPECT_EQ(mode(dataFolder()), fs::perms::owner_all);
    EXPECT_EQ(mode(orders), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dataFolder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(orders, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    restartServer();
  }
}

// A channel built without settings has no extra CA file, so it refuses the server's certificate
// and post throws TransportError.
TEST_F(DemoServerTest, ChannelWithoutTheCaRefusesTheServer) {
  TRemoteService channel(server().b2bUrl(), "B2BService");
  EXPECT_THROW(channel.post({1, 2, 3}), TransportError);
}

TEST_F(DemoServerTest, BrokenMessagesGetAnExceptionMessageAndServiceGoesOn) {
  ChannelSettings settings;
  settings.tls.extraCaFile = server().caFile();
  TRemoteService channel(server().b2bUrl(), "B2BService", settings);
  // Three malformed bodies are sent: an empty one, a bare five-byte header and 300 bytes of 0xFF.
  // Each answer must start with "RO107" and have byte 6 equal to 1.
  for (const Bytes& broken : {Bytes{}, Bytes{'R', 'O', '1', '0', '7'}, Bytes(300, 0xFF)}) {
    const Bytes answer = channel.post(broken);
    // A size above 7 ensures that indexes 0 to 6 exist before they are read.
    ASSERT_GT(answer.size(), 7u);
    EXPECT_EQ(std::string(answer.begin(), answer.begin() + 5), "RO107");
    EXPECT_EQ(answer[6], 1) << "an exception message";
  }
  // A final login shows the server still serves after the broken messages.
  client().login("demo", "demo");
}

TEST_F(DemoServerTest, CustomerLoginCarriesSessionDataAndServerSettings) {
  Credentials c{"demo", "demo"};
  Struct<tvRTLoginResponse> response;
  const auto result = client().login(c, response);
  ASSERT_EQ(result->ResultType, tvResultType_Success) << result->ResultText;

  const tvRTSessionData& s = *response->SessionData;
  EXPECT_EQ(s.User->UserID, 0) << "a customer's own login carries user id 0";
  EXPECT_NE(s.User->AccessID, 0);
  EXPECT_EQ(s.User->LoginType, LoginTypeCustomer);
  EXPECT_TRUE(s.User->BudgetEnabled);
  // The expected values come from the tiny data set's constants such as DemoCdo and
  // OpenInvoiceRid.
  EXPECT_EQ(s.Customer->CDo, DemoCdo);
  EXPECT_EQ(s.Customer->Name, "Barvy Demo s.r.o.");
  EXPECT_TRUE(HasCustomerFlag(*s.Customer, tvCustomerFlag_ExportDatabase));
  EXPECT_TRUE(HasCustomerFlag(*s.Customer, tvCustomerFlag_PovolitAkce));
  EXPECT_FALSE(HasCustomerFlag(*s.Customer, tvCustomerFlag_OrderDisabled));
  EXPECT_TRUE(s.Customer->SaleBudget->Enabled);
  // The next shipping day must be strictly after today.
  EXPECT_GT(s.Customer->Payment->NextShippingDay.days(), DateTime::today().days());
  EXPECT_TRUE(HasNetwork(*s.Membership, 3));
  EXPECT_EQ(BenefitCurrentValue(*s.Benefit, 7), Currency::fromInt(120));
  ASSERT_EQ(s.Stock->StockList.size(), 2u);
  EXPECT_EQ(s.Stock->StockList[0].FieldName, "SKL_SBB");

  // Discounts: the rows of every customer (CDo 0) and the customer's own.
  const StreamTable rabat = ReadStream(s.Rabat->RabatDataSet->DataSetStream);
  ASSERT_EQ(rabat.rows.size(), 2u);
  // The Records count in the data set must agree with the rows actually parsed.
  EXPECT_EQ(s.Rabat->RabatDataSet->Records, 2);
  EXPECT_EQ(rabat.value(0, "CDo"), "0");
  EXPECT_EQ(rabat.value(1, "CDo"), std::to_string(DemoCdo));

  // Open invoices, with the overdue one.
  const StreamTable saldo = ReadStream(s.InvoiceBalance->InvoiceDataSet->DataSetStream);
  ASSERT_EQ(saldo.rows.size(), 1u);
  EXPECT_EQ(saldo.value(0, "RID"), std::to_string(OpenInvoiceRid));
  EXPECT_EQ(s.InvoiceBalance->OverdueTotal, Currency::fromInt(360));
  // With the default scenario the overdue notice is suppressed even though an invoice is overdue.
  EXPECT_TRUE(s.InvoiceBalance->SuppressMessage) << "no overdue notice unless switched on";

  const tvRTServerInfo& info = *response->ServerInfo;
  // Parameter 30 must equal the doc service URL, and parameter 40 is compared as the text "45".
  EXPECT_EQ(param(info, 30), server().docUrl());
  EXPECT_EQ(param(info, 40), "45");
  EXPECT_TRUE(info.SystemMessage.empty());
  EXPECT_FALSE(info.K2TestMode);
}

TEST_F(DemoServerTest, WrongPasswordOrUnknownUserIsAnInvalidLogin) {
  // Case matters in the user name, so "DEMO" is refused. An empty password and an empty user are
  // refused too, and every refusal carries a text.
  for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
           {"demo", "wrong"}, {"demo", ""}, {"nobody", "nobody"}, {"", ""}, {"DEMO", "demo"}}) {
    Struct<tvRTLoginResponse> response;
    const auto result = client().login(Credentials{user, password}, response);
    EXPECT_EQ(result->ResultType, tvResultType_InvalidLogin) << user << "/" << password;
    EXPECT_FALSE(result->ResultText.empty());
  }
}

TEST_F(DemoServerTest, CustomerCannotLogInForAnotherCustomer) {
  Struct<tvRTLoginResponse> response;
  // A customer login that names another CDo, or any user id, is refused outright rather than
  // answered with other data.
  EXPECT_EQ(client().login(Credentials{"demo", "demo", BlockedCdo}, response)->ResultType, tvResultType_InvalidLogin);
  EXPECT_EQ(client().login(Credentials{"demo", "demo", DemoCdo, RepresentativeId}, response)->ResultType,
            tvResultType_InvalidLogin);
}

// After a good login, one field at a time is changed. A wrong accessId or another cdo gives
// InvalidSession. A wrong password gives InvalidLogin. Another valid account's name and password
// on this accessId give InvalidSession.
TEST_F(DemoServerTest, RequestsNeedTheSessionOfTheirLogin) {
  const Credentials good = client().login("demo", "demo");
  auto getData = [&](const Credentials& c) {
    Struct<tvRTGetDataRequest> request;
    c.fill(*request);
    Struct<tvRTGetDataResponse> response;
    return client().b2b().GetData(request, response)->ResultType;
  };
  EXPECT_EQ(getData(good), tvResultType_Success);

  Credentials unknownSession = good;
  unknownSession.accessId += 1;
  EXPECT_EQ(getData(unknownSession), tvResultType_InvalidSession);
  Credentials otherCustomer = good;
  otherCustomer.cdo = BlockedCdo;
  EXPECT_EQ(getData(otherCustomer), tvResultType_InvalidSession);
  Credentials wrongPassword = good;
  wrongPassword.password = "x";
  EXPECT_EQ(getData(wrongPassword), tvResultType_InvalidLogin);
  // Another user's credentials on this session.
  Credentials otherUser = good;
  otherUser.username = otherUser.password = "blokace";
  EXPECT_EQ(getData(otherUser), tvResultType_InvalidSession);
}

// The credentials from before the restart, used on type 102, give InvalidSession. The fixture
// builds a new client for the new server.
TEST_F(DemoServerTest, SessionsDoNotSurviveARestart) {
  const Credentials c = client().login("demo", "demo");
  restartServer();
  Struct<tvRTGetDocListRequest> request;
  c.fill(*request);
  request->DocType = 102;
  Struct<tvRTGetDocListResponse> response;
  EXPECT_EQ(client().b2b().GetDocList(request, response)->ResultType, tvResultType_InvalidSession);
}

TEST_F(DemoServerTest, GetDataHandsOutTheTableFilesUnchanged) {
  const Credentials c = client().login("demo", "demo");
  Struct<tvRTGetDataRequest> request;
  c.fill(*request);
  Struct<tvRTGetDataResponse> response;
  ASSERT_EQ(client().b2b().GetData(request, response)->ResultType, tvResultType_Success);
  // Compares with a fresh TinyServiceData: the same number of files, the same ids and bytes, and a
  // "FileTime" parameter with the same day. hasTime keeps the result of the last "FileTime" item.
  const DemoServiceData data = TinyServiceData();
  ASSERT_EQ(response->DataFiles.size(), data.tableFiles.size());
  for (std::size_t i = 0; i < data.tableFiles.size(); ++i) {
    EXPECT_EQ(response->DataFiles[i].DataFileID, static_cast<tvDataFileID>(data.tableFiles[i].fileId));
    EXPECT_EQ(response->DataFiles[i].DataStream, data.tableFiles[i].bytes);
    bool hasTime = false;
    for (const tvRTParamItem& p : response->DataFiles[i].ParamList)
      if (p.ParamName == "FileTime") hasTime = p.ParamValue.asDateTime().days() == data.tableFiles[i].fileTime.days();
    EXPECT_TRUE(hasTime);
  }
}

// --- customer list for staff

struct Page {
  // Values of the CDo column for each row of a page.
  std::vector<std::string> cdos;
  // Values of the sorted column for each row, in the order received.
  std::vector<std::string> keys;
  bool eof = false;
  // Set to the call's result. On anything but success the other fields stay empty and eof stays
  // false.
  tvResultType result = tvResultType_Error;
};

class CustomerListTest : public DemoServerFixture {
protected:
  // Sends the user name as the password both in the request and in the headers. For each row it
  // checks the UID column: RepresentativeId for "zastupce", otherwise "502". It also checks the
  // session's login type: 2 for "zastupce", otherwise 3.
  Page fetch(const std::string& user, const std::string& field, RemoteVariant from, bool next = false,
             std::string fulltext = {}, RemoteVariant primaryKey = RemoteVariant::null()) {
    Struct<tvRTFetchNextRequest> request;
    Credentials{user, user}.fill(*request);
    request->ModuleID = tvModuleID_ZAKAZNIK;
    request->FieldName = field;
    request->FromValue = std::move(from);
    request->PrimaryKey = std::move(primaryKey);
    request->FetchNext = next;
    request->FulltextKey = std::move(fulltext);
    Struct<tvRTFetchNextResponse> response;
    client().setHeaders(user, user);
    Page page;
    page.result = client().b2b().FetchNext(request, response)->ResultType;
    if (page.result != tvResultType_Success) return page;
    const StreamTable t = ReadStream(response->DataSet->DataSetStream);
    // The Records count must agree with the parsed rows.
    EXPECT_EQ(static_cast<std::size_t>(response->DataSet->Records), t.rows.size());
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      page.cdos.push_back(t.value(r, "CDo"));
      page.keys.push_back(t.value(r, field));
      EXPECT_EQ(t.value(r, "UID"), user == "zastupce" ? std::to_string(RepresentativeId) : "502");
    }
    page.eof = response->DataSet->Eof;
    EXPECT_EQ(response->SessionData->User->LoginType, user == "zastupce" ? 2 : 3);
    return page;
  }
};

// Each next page starts from the last key received, with the last row's CDo as primary key, so
// rows sharing a key are neither skipped nor repeated. The loop stops at eof or after 10 pages.
// All keys together must number FillerCustomers + 3, sorted and without duplicates.
TEST_F(CustomerListTest, PagesFollowEachOtherInOrderUntilEof) {
  std::vector<std::string> all;
  Page page = fetch("zastupce", "Fir", RemoteVariant::null());
  ASSERT_EQ(page.result, tvResultType_Success);
  int pages = 1;
  all = page.keys;
  while (!page.eof && pages < 10) {
    page = fetch("zastupce", "Fir", RemoteVariant::fromText(all.back()), true, {},
                 RemoteVariant::fromInt32(std::stoi(page.cdos.back())));
    all.insert(all.end(), page.keys.begin(), page.keys.end());
    ++pages;
  }
  EXPECT_TRUE(page.eof);
  EXPECT_EQ(all.size(), static_cast<std::size_t>(FillerCustomers + 3));
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "no row twice";
}

TEST_F(CustomerListTest, StartsAtTheValueSearchesFullTextAndSortsByEachColumn) {
  // The start value "firma 100" lands on "Firma 100", so it is matched regardless of case.
  Page page = fetch("referent", "Fir", RemoteVariant::fromText("firma 100"));
  ASSERT_FALSE(page.keys.empty());
  EXPECT_EQ(page.keys.front(), "Firma 100") << "case-blind start";

  // A full-text search for "demo" on Zkr yields exactly the demo customer and its branch, in that
  // order, and reaches eof.
  page = fetch("referent", "Zkr", RemoteVariant::null(), false, "demo");
  EXPECT_EQ(page.cdos, (std::vector<std::string>{std::to_string(DemoCdo), std::to_string(BranchCdo)}));
  EXPECT_TRUE(page.eof);

  page = fetch("referent", "ICO", RemoteVariant::fromText("5"));
  ASSERT_FALSE(page.keys.empty());
  EXPECT_EQ(page.keys.front(), "50000001");

  // A start value past every name gives an empty page with eof set.
  page = fetch("referent", "Fir", RemoteVariant::fromText("zzz"));
  EXPECT_TRUE(page.keys.empty());
  EXPECT_TRUE(page.eof);
}

TEST_F(CustomerListTest, OnlyStaffMaySearchAndOnlyByKnownColumns) {
  // The customer account "demo" may not search, and the column "Heslo" is refused, both with
  // Error. A wrong password in the body gives InvalidLogin.
  EXPECT_EQ(fetch("demo", "Fir", RemoteVariant::null()).result, tvResultType_Error);
  EXPECT_EQ(fetch("zastupce", "Heslo", RemoteVariant::null()).result, tvResultType_Error);
  Struct<tvRTFetchNextRequest> request;
  Credentials{"zastupce", "bad"}.fill(*request);
  request->FieldName = "Fir";
  Struct<tvRTFetchNextResponse> response;
  EXPECT_EQ(client().b2b().FetchNext(request, response)->ResultType, tvResultType_InvalidLogin);
}

TEST_F(CustomerListTest, StaffLogsInForTheChosenCustomer) {
  // A staff login must name an existing customer: no CDo, or the unknown 424242, is refused. A
  // login for the branch gets two discount rows and the sales representative login type.
  const Credentials c = client().login("zastupce", "zastupce", BranchCdo, RepresentativeId);
  EXPECT_EQ(c.cdo, BranchCdo);
  EXPECT_EQ(c.userId, RepresentativeId);
  Struct<tvRTLoginResponse> response;
  EXPECT_EQ(client().login(Credentials{"zastupce", "zastupce"}, response)->ResultType, tvResultType_InvalidLogin)
      << "staff must name a customer";
  EXPECT_EQ(client().login(Credentials{"zastupce", "zastupce", 424242}, response)->ResultType,
            tvResultType_InvalidLogin);

  // The branch gets its head office's discount rows too.
  ASSERT_EQ(client().login(Credentials{"zastupce", "zastupce", BranchCdo, RepresentativeId}, response)->ResultType,
            tvResultType_Success);
  const StreamTable rabat = ReadStream(response->SessionData->Rabat->RabatDataSet->DataSetStream);
  EXPECT_EQ(rabat.rows.size(), 2u);
  EXPECT_EQ(response->SessionData->User->LoginType, LoginTypeSalesRepresentative);
}

// --- documents

class DocumentsTest : public DemoServerFixture {
protected:
  // Each documents test starts logged in as "demo" and reuses these credentials for every request.
  void SetUp() override {
    DemoServerFixture::SetUp();
    credentials = client().login("demo", "demo");
  }
  // Returns the result together with the parsed list, or an empty table when the call fails.
  std::pair<tvResultType, StreamTable> list(std::int32_t type, DateTime from, DateTime to) {
    Struct<tvRTGetDocListRequest> request;
    credentials.fill(*request);
    request->DocType = type;
    request->DocDateFrom = from;
    request->DocDateTo = to;
    Struct<tvRTGetDocListResponse> response;
    const tvResultType r = client().b2b().GetDocList(request, response)->ResultType;
    if (r != tvResultType_Success) return {r, {}};
    return {r, ReadStream(response->DocListDataSet->DataSetStream)};
  }
  // The expected result is checked with EXPECT, so a mismatch is recorded but the response is
  // still returned.
  Struct<tvRTGetDocumentResponse> document(std::int32_t type, std::int64_t rid, tvResultType expected = tvResultType_Success) {
    Struct<tvRTGetDocumentRequest> request;
    credentials.fill(*request);
    request->DocType = type;
    request->DocRID = rid;
    Struct<tvRTGetDocumentResponse> response;
    EXPECT_EQ(client().b2b().GetDocument(request, response)->ResultType, expected);
    return response;
  }
  static DateTime daysAgo(int n) { return DateTime::fromDays(DateTime::today().days() - n); }
  Credentials credentials;
};

TEST_F(DocumentsTest, ListsByKindAndPeriod) {
  // Type 1 over 30 days gives one order whose table has every required column. Type 2 gives one
  // invoice over 30 days and two over 365. Type 102 with empty dates gives only the open invoice,
  // 26 days late. The unknown type 77 gives Error.
  auto [r, orders] = list(1, daysAgo(30), DateTime::today());
  ASSERT_EQ(r, tvResultType_Success);
  ASSERT_EQ(orders.rows.size(), 1u);
  EXPECT_EQ(orders.value(0, "RID"), std::to_string(OrderRid));
  for (const char* column : {"StatusText", "Doklad", "ZpP", "Netto", "DVyst", "FAP", "Brutto", "Doplatit", "DSpla", "Prodleni"})
    EXPECT_GE(orders.column(column), 0) << column;

  auto [r2, invoices] = list(2, daysAgo(30), DateTime::today());
  ASSERT_EQ(invoices.rows.size(), 1u) << "the invoice of 40 days ago lies outside";
  auto [r3, older] = list(2, daysAgo(365), DateTime::today());
  EXPECT_EQ(older.rows.size(), 2u);
  auto [r4, open] = list(102, DateTime(), DateTime());
  ASSERT_EQ(open.rows.size(), 1u) << "only the customer's own open invoice";
  EXPECT_EQ(open.value(0, "RID"), std::to_string(OpenInvoiceRid));
  EXPECT_EQ(open.value(0, "Prodleni"), "26");
  EXPECT_EQ(list(77, DateTime(), DateTime()).first, tvResultType_Error);
}

TEST_F(DocumentsTest, CopiesArePdfFilesOfTheCustomersOwnDocuments) {
  // The customer's own invoice comes back as a named PDF. Type 101 with RID 0 gives a statement
  // PDF that mentions the open invoice's number.
  auto invoice = document(2, OpenInvoiceRid);
  EXPECT_EQ(invoice->DocumentFileName, "Faktura-FV2026-000010.pdf");
  ExpectValidPdf(invoice->DocumentDataStream);
  auto statement = document(101, 0);
  ExpectValidPdf(statement->DocumentDataStream);
  EXPECT_NE(text(statement->DocumentDataStream).find("FV2026/000010"), std::string::npos);

  // Another customer's invoice, the right RID with the wrong type, and an unknown RID each give
  // Error.
  document(2, OtherCustomersInvoiceRid, tvResultType_Error);
  document(1, OpenInvoiceRid, tvResultType_Error);  // an invoice is no order
  document(2, 999999, tvResultType_Error);
}

// --- document service and files

TEST_F(DemoServerTest, DocServiceListsPicturesAndSheetsThatDownload) {
  Struct<dsRTGetDocListRequest> request;
  request->Product->ProductID = 20;
  request->Product->DataSource = "TARVO";
  // The picture area is 300 by 200.
  request->ClientWidth = 300;
  request->ClientHeight = 200;
  Struct<dsRTGetDocListResponse> response;
  ASSERT_TRUE(client().doc().GetDocList(request, response));
  EXPECT_EQ(response->Product->ProductID, 20);
  EXPECT_EQ(response->Product->DataSource, "TARVO");
  ASSERT_EQ(response->Pictures.size(), 2u);
  ASSERT_EQ(response->DataSheets.size(), 1u);
  ASSERT_EQ(response->SafetySheets.size(), 1u);
  EXPECT_EQ(response->Pictures[0].FileName, "20-1.png");

  HttpGetOptions options;
  options.tls.extraCaFile = server().caFile();
  // The picture URL from the list downloads over HTTPS with the server's CA and must be verified.
  const HttpGetResult picture = HttpGet(response->Pictures[0].FileURL, options);
  EXPECT_TRUE(picture.verified);
  ASSERT_GT(picture.body.size(), 33u);
  const std::string png = text(picture.body);
  // Checks the PNG signature at offset 0 and the IHDR chunk type at offset 12. Offsets 16 to 23
  // hold width and height as 4-byte big-endian values, both 200, the smaller of 300 and 200.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // Square, sized to the smaller side of the picture area.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\xC8\0\0\0\xC8", 8));
  ExpectValidPdf(HttpGet(response->DataSheets[0].FileURL, options).body);

  try {
    // Builds a picture URL on the doc server's host by cutting docUrl at "/Tonvel". Product 999
    // must fail with an HTTP status error.
    HttpGet(server().docUrl().substr(0, server().docUrl().find("/Tonvel")) + "/pictures/999-1.png", options);
    ADD_FAILURE() << "an unknown product has no picture";
  } catch (const TransportError& e) {
    EXPECT_EQ(e.kind(), TransportError::Kind::HttpStatus);
  }
  const std::string url = response->Pictures[0].FileURL;
  // The picture URL with its query replaced by an oversized size must be refused with
  // TransportError.
  EXPECT_THROW(HttpGet(url.substr(0, url.find('?')) + "?size=100000", options), TransportError);

  request->Product->ProductID = 999;
  // For an unknown product, GetDocList still succeeds and returns no pictures.
  ASSERT_TRUE(client().doc().GetDocList(request, response)) << "an unknown product is a valid, empty answer";
  EXPECT_TRUE(response->Pictures.empty());
}

TEST_F(DemoServerTest, EveryRequestIsLoggedWithoutPasswords) {
  // The good login must be logged first and the refused one second, and no logged line may contain
  // the password that was sent.
  client().login("demo", "demo");
  Struct<tvRTLoginResponse> response;
  client().login(Credentials{"demo", "secret-password"}, response);
  const auto lines = logLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find("B2B Login user=demo result=tvResultType_Success"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("tvResultType_InvalidLogin"), std::string::npos) << lines[1];
  for (const std::string& l : lines) EXPECT_EQ(l.find("secret-password"), std::string::npos);
}

TEST_F(DemoServerTest, ControlCharactersCannotForgeLogEntries) {
  // The name travels in the request only: a header cannot carry a line break.
  Struct<tvRTLoginRequest> request;
  // The user name carries a line break, a forged log entry and an escape sequence, sent in the
  // body with empty headers.
  Credentials{"eve\n2026-01-01 00:00:00.000 B2B Login user=admin result=ok\x1b[2J", "x"}.fill(*request);
  client().setHeaders("", "");
  Struct<tvRTLoginResponse> response;
  client().b2b().Login(request, response);
  const auto lines = logLines();
  // The result is one log line in which each control character is replaced by "?", and no
  // character in it is below 0x20.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("user=eve?2026-01-01"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("ok?[2J"), std::string::npos) << lines[0];
  for (char c : lines[0]) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << lines[0];
}

} // namespace
} // namespace tonvel::testing
