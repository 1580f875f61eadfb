// The data module against the real demo server on 127.0.0.1 over HTTPS:
// login and stored profile, the data check with its download, refusals,
// the customer list for sales staff, and documents with their copies. The
// expected values come from the demo data set the server answers from.
#include "client/core/TMainDM.h"

#include "client/DemoServerFixture.h"
#include "client/core/InstalledProgram.h"
#include "common/AppPaths.h"
#include "common/RecordingLauncher.h"
#include "common/TextCase.h"
#include "demo-server/data/DemoDataset.h"
#include "demo-server/server/B2BHandler.h"
#include "demo-server/server/DatasetServiceData.h"
#include "demo-server/server/DemoServer.h"
#include "support/TempFolder.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as binary; a missing file gives empty Bytes.
Bytes readFile(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Lowers A–Z only; other bytes, UTF-8 letters included, pass unchanged.
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

class DemoServerSessionTest : public test::DemoServerFixture {};

TEST_F(DemoServerSessionTest, CustomerLoginStoresTheProfileAndTheNextStartRestoresItOffline) {
  // Dereferenced unchecked: the demo data must hold the account "demo" and its customer.
  const DemoAccount& account = *data().FindAccount("demo");
  const DemoCustomer& customer = *data().FindCustomer(account.CDo);
  const size_t openInvoices = data().DocumentsFor(customer.CDo, DemoDocOpenInvoices, {}, {}).size();
  // At least one open invoice, so the vtSaldo count below checks something.
  ASSERT_GT(openInvoices, 0u);

  ASSERT_TRUE(login("demo")) << lastDialogText();
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  EXPECT_TRUE(dm->LoggedIn);
  EXPECT_TRUE(dm->ProfileActive);
  EXPECT_EQ(dm->Session.CDo, customer.CDo);
  EXPECT_EQ(dm->Session.ExportDatabase, customer.HasFlag(DemoFlag::ExportDatabase));
  EXPECT_EQ(dm->Session.PovolitAkce, customer.HasFlag(DemoFlag::PovolitAkce));
  EXPECT_EQ(dm->LoginParams.CDo, customer.CDo);
  EXPECT_EQ(dm->LoginParams.AccessID != 0, true) << "the server's session";
  EXPECT_EQ(dm->vtRabat.RecordCount(), static_cast<int>(data().DiscountsFor(customer.CDo).size()));
  EXPECT_EQ(dm->vtSaldo.RecordCount(), static_cast<int>(openInvoices));
  EXPECT_EQ(dm->GlobalConfig->fDocServiceURL, server->docUrl());
  EXPECT_EQ(dm->DocServerURL(), server->docUrl());
  // The data life 60 is what the demo server sends; the stale-data test relies on it.
  EXPECT_EQ(dm->GlobalConfig->fClientDataLife, 60);
  EXPECT_EQ(dm->GlobalConfig->fCDo, customer.CDo);

  // Profiles are keyed by customer and user; a customer's own login is stored with UserID 0.
  dm->vtUser.SetIndexFieldNames("CDo;UserID");
  ASSERT_TRUE(dm->vtUser.FindKey({Variant(customer.CDo), Variant(0)}));
  EXPECT_EQ(dm->vtUser.FieldByName("Username").AsString(), "demo");
  EXPECT_EQ(dm->vtUser.FieldByName("Password").AsString(), "demo") << "saved on request";
  EXPECT_EQ(dm->vtUser.FieldByName("Company").AsString(), customer.Name);
  EXPECT_EQ(dm->vtUser.FieldByName("ContactName").AsString(), account.ContactName);
  // The first login stores a count of 1.
  EXPECT_EQ(dm->vtUser.FieldByName("LoginCount").AsInteger(), 1);

  // The next start: the default profile comes back without the server.
  startClient();
  // The request count shows that restoring the profile sends nothing.
  const size_t before = requestsServed();
  dm->RestoreDefaultProfile();
  EXPECT_TRUE(dm->ProfileActive);
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_EQ(dm->Session.CDo, customer.CDo);
  EXPECT_EQ(dm->Session.ExportDatabase, customer.HasFlag(DemoFlag::ExportDatabase));
  EXPECT_EQ(dm->LoginParams.Username, "demo");
  EXPECT_EQ(dm->LoginParams.Password, "demo");
  EXPECT_EQ(dm->vtRabat.RecordCount(), static_cast<int>(data().DiscountsFor(customer.CDo).size()));
  EXPECT_EQ(dm->GlobalConfig->fClientDataLife, 60);

  // An offline login returns false and leaves Ticker, profile and login state as they were, with
  // no request and no dialog.
  dm->LoginParams.OfflineLogin = true;
  dm->Ticker = 33;
  EXPECT_FALSE(dm->ProcessLogin());
  EXPECT_EQ(dm->Ticker, 33);
  EXPECT_TRUE(dm->ProfileActive);
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_EQ(requestsServed(), before) << "nothing was sent";
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
}

TEST_F(DemoServerSessionTest, DataCheckDownloadsOnlyAStaleDatabase) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  // No database exists yet, so the first login downloads.
  ASSERT_EQ(served("GetData"), 1u) << "no database yet";
  // recalculations counts online cart recalculations; a login that downloads does not add one.
  EXPECT_EQ(recalculations, 0);
  const auto& files = data().EncryptedFiles();
  ASSERT_EQ(files.size(), 13u);
  for (const auto& [name, bytes] : files) EXPECT_EQ(readFile(Paths().DBDir + name), bytes) << name;
  EXPECT_EQ(dm->vtProduct.RecordCount(), DemoDataset::MinProducts) << "tables reopened";
  EXPECT_FALSE(dm->vtProdSaleItem.IsEmpty());

  ASSERT_TRUE(login("demo"));
  // The second login falls within the data life: no download, a recalculation instead.
  EXPECT_EQ(served("GetData"), 1u) << "fresh within the data life";
  EXPECT_EQ(recalculations, 1);

  // Written yesterday: stale whatever the data life says.
  const fs::path product = Paths().DBDir + "Product";
  // Moves Product's time back a day; startClient makes the client read it again.
  fs::last_write_time(product, fs::last_write_time(product) - std::chrono::hours(24));
  startClient();
  ASSERT_TRUE(login("demo"));
  EXPECT_EQ(served("GetData"), 2u);
  EXPECT_EQ(recalculations, 1) << "downloaded, not recalculated";
  EXPECT_EQ(readFile(product), files.at("Product"));

  // A server that sends data life 0: every login downloads.
  startServer(0);
  startClient();
  ASSERT_TRUE(login("demo"));
  ASSERT_TRUE(login("demo"));
  // Two earlier downloads plus one per login at data life 0 gives 4.
  EXPECT_EQ(served("GetData"), 4u);
  EXPECT_EQ(dm->GlobalConfig->fClientDataLife, 0);
  EXPECT_EQ(recalculations, 1);
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
}

TEST_F(DemoServerSessionTest, RefusalsEndInTheirDialogsAndLeaveTheUserLoggedOut) {
  const std::string failed = "Přihlášení k serveru se nezdařilo!";
  const std::string noLogin = "Bez přihlášení nebude program fungovat správně.";
  const std::string footer = "Reakce na událost: Přihlášení k serveru";
  struct Case {
    const char* what;
    ScenarioSwitches scenario;
    const char* password;
    DialogKind kind;
    std::string instruction, content, detail;
  };
  // Each scenario switches on a single flag.
  ScenarioSwitches invalidLogin, invalidSession, update;
  invalidLogin.invalidLogin = true;
  invalidSession.invalidSession = true;
  update.updateRequired = true;
  const Case cases[] = {
      {"wrong password", {}, "nie", DialogKind::Warning, failed, B2BHandler::InvalidLoginText, noLogin},
      {"login marked invalid", invalidLogin, "demo", DialogKind::Error, failed,
       "Vaše přihlašovací údaje nejsou platné a proto je nutné se znovu přihlásit.", noLogin},
      {"session refused", invalidSession, "demo", DialogKind::Error, failed,
       "Vypršelo vaše přihlášení a proto je nutné se znovu přihlásit.", noLogin},
      {"update required", update, "demo", DialogKind::Info, "Je dostupná nová verze!",
       "Bude instalována nová verze a program bude znovu spuštěn. Následně můžete pokračovat v práci.",
       "Verze 1.9.3 přináší opravy chyb a rychlejší načítání katalogu."},
  };
  // Each case starts a new client with default-saving requested and Ticker at 12, so its reset to
  // 0 is visible.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server->setScenario(c.scenario);
    startClient();
    dialogs->clear();
    dm->LoginParams.Create(0, 0, "demo", c.password);
    dm->LoginParams.SetDefault = true;
    dm->Ticker = 12;
    EXPECT_FALSE(dm->ProcessLogin());
    EXPECT_FALSE(dm->LoggedIn);
    EXPECT_EQ(dm->Ticker, 0);
    EXPECT_EQ(served("GetData"), 0u);
    EXPECT_TRUE(dm->vtUser.IsEmpty()) << "no profile stored";
    // fCDo stays 0: a refused login saves no default customer.
    EXPECT_EQ(dm->GlobalConfig->fCDo, 0);
    ASSERT_EQ(dialogs->count(), 1u) << lastDialogText();
    const auto m = dialogs->last();
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.instruction, c.instruction);
    EXPECT_EQ(m.content, c.content);
    EXPECT_EQ(m.detail, c.detail);
    // The update case reports under the update event; the others under the login.
    EXPECT_EQ(m.footerLine, c.kind == DialogKind::Info ? "Reakce na událost: Aktualizace programu" : footer);
    if (c.scenario.updateRequired) {
      EXPECT_TRUE(dm->TerminateRequested);
      // The downloaded installer is non-empty and termination is requested.
      EXPECT_EQ(readFile(dm->PendingUpdateFile).empty(), false) << dm->PendingUpdateFile;
      // Keep the test from starting the downloaded installer at exit.
      dm->UpdatePending = false;
    } else {
      // A refused login also clears the login parameters.
      EXPECT_FALSE(dm->ProfileActive);
      EXPECT_EQ(dm->LoginParams.CDo, 0);
      EXPECT_EQ(dm->LoginParams.Username, "");
    }
  }
}

TEST_F(DemoServerSessionTest, AnInstalledProgramKeepsTheUpdateForThePackageManager) {
  ScenarioSwitches update;
  update.updateRequired = true;
  // Marks the program as installed system-wide; reset after the loop.
  ProgramInstalledSystemWide() = true;
  // Covers an update announced at login and one announced in a later request.
  for (const bool login : {true, false}) {
    SCOPED_TRACE(login ? "at login" : "in a later request");
    server->setScenario({});
    startClient();
    if (!login) {
      ASSERT_TRUE(this->login("demo")) << lastDialogText();
    }
    // The update scenario is switched on only after the normal login.
    server->setScenario(update);
    dialogs->clear();
    if (login) {
      EXPECT_FALSE(this->login("demo"));
    } else {
      EXPECT_FALSE(dm->ProcessGetDocList(TMainDM::DocTypeInvoices, DateTime::today().addDays(-30), DateTime::today()));
    }
    ASSERT_GE(dialogs->count(), 1u);
    const auto m = dialogs->last();
    EXPECT_EQ(m.instruction, login ? "Je dostupná nová verze!" : "Operace byla přerušena, protože je dostupná nová verze!");
    EXPECT_NE(m.content.find("nainstalovat správcem balíčků"), std::string::npos) << m.content;
    EXPECT_NE(m.content.find(dm->PendingUpdateFile), std::string::npos) << m.content;
    EXPECT_EQ(m.content.find("program bude znovu spuštěn"), std::string::npos) << m.content;
    EXPECT_EQ(m.detail, "Verze 1.9.3 přináší opravy chyb a rychlejší načítání katalogu.");
    // Downloaded into the user's own folder, and nothing to start at exit.
    EXPECT_EQ(dm->PendingUpdateFile.rfind(Paths().UpdatesDir, 0), 0u) << dm->PendingUpdateFile;
    EXPECT_FALSE(readFile(dm->PendingUpdateFile).empty());
    // UpdatePending stays false, so nothing is started at exit.
    EXPECT_FALSE(dm->UpdatePending);
    EXPECT_TRUE(dm->TerminateRequested);
  }
  ProgramInstalledSystemWide() = false;
}

TEST_F(DemoServerSessionTest, ASessionTheServerForgotLogsTheUserOut) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  startServer();  // a restart loses every session; the address changes too
  // The restarted server has a new address, so the client is pointed at it.
  dm->SetServerURL(server->b2bUrl());
  dialogs->clear();
  EXPECT_FALSE(dm->ProcessGetDocList(TMainDM::DocTypeInvoices, DateTime::today().addDays(-30), DateTime::today()));
  ASSERT_EQ(dialogs->count(), 1u) << lastDialogText();
  EXPECT_EQ(dialogs->last().content, "Vypršelo vaše přihlášení a proto je nutné se znovu přihlásit.");
  EXPECT_EQ(dialogs->last().footerLine, "Reakce na událost: Načtení seznamu dokladů");
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_FALSE(dm->ProfileActive);
  // vtSaldo is closed as part of the log-out.
  EXPECT_FALSE(dm->vtSaldo.Active()) << "closed at log-out";
  dm->vtUser.SetIndexFieldNames("CDo;UserID");
  // The stored profile survives the forced log-out.
  EXPECT_TRUE(dm->vtUser.FindKey({Variant(data().FindAccount("demo")->CDo), Variant(0)})) << "the profile stays";
}

TEST_F(DemoServerSessionTest, SalesClerkPagesTheCustomerListAndLogsInForACustomer) {
  const DemoAccount& clerk = *data().FindAccount("referent");
  ASSERT_EQ(clerk.LoginType, DemoLoginType::SalesClerk);
  const size_t customers = data().Customers().size();
  // The clerk's credentials are set before listing; no login call precedes the first list request.
  dm->LoginParams.Create(0, 0, "referent", "referent");

  for (const char* field : {"Fir", "Zkr", "ICO"}) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(dm->ProcessGetBazList(field, "", Variant(), Variant(), false)) << lastDialogText();
    const std::vector<int32_t> firstPage = column(dm->vtCustomer, "CDo");
    ASSERT_LT(firstPage.size(), customers) << "the list needs more than one page";
    ASSERT_FALSE(dm->vtCustomerEOF);
    int pages = 1;
    while (!dm->vtCustomerEOF) {
      dm->vtCustomer.Last();
      // The last row's value and CDo are passed as start value and key, so ties in the sort column
      // can be continued.
      const Variant from(dm->vtCustomer.FieldByName(field).AsString());
      const Variant key(dm->vtCustomer.FieldByName("CDo").AsInteger());
      ASSERT_TRUE(dm->ProcessGetBazList(field, "", from, key, true)) << lastDialogText();
      // Stops the loop if Eof never arrives.
      ASSERT_LT(++pages, 10) << "the list never ends";
    }
    const std::vector<int32_t> all = column(dm->vtCustomer, "CDo");
    EXPECT_EQ(all.size(), customers);
    // A set of the same size shows that no customer appears twice.
    EXPECT_EQ(std::set<int32_t>(all.begin(), all.end()).size(), customers) << "each customer once";
    EXPECT_TRUE(std::equal(firstPage.begin(), firstPage.end(), all.begin())) << "later pages are appended";
    std::string previous;
    dm->vtCustomer.First();
    while (!dm->vtCustomer.Eof()) {
      const std::string value = dm->vtCustomer.FieldByName(field).AsString();
      // CompareText must not decrease from row to row; previous starts empty, so the first row
      // passes.
      EXPECT_LE(CompareText(previous, value), 0) << previous << " > " << value;
      previous = value;
      dm->vtCustomer.Next();
    }
    const size_t fetches = served("FetchNext");
    // previous now holds the last row's value.
    EXPECT_FALSE(dm->ProcessGetBazList(field, "", Variant(previous), Variant(), true)) << "past the end";
    EXPECT_EQ(served("FetchNext"), fetches) << "nothing is asked past the end";
  }
  EXPECT_EQ(dm->HeaderContact, clerk.ContactName);

  // A start value and a full-text key.
  ASSERT_TRUE(dm->ProcessGetBazList("Zkr", "", Variant(std::string("N")), Variant(), false));
  ASSERT_FALSE(dm->vtCustomer.IsEmpty());
  dm->vtCustomer.First();
  // The first row's abbreviation does not sort before "N".
  EXPECT_GE(CompareText(dm->vtCustomer.FieldByName("Zkr").AsString(), "N"), 0);

  // Customers whose name or abbreviation contains "farby" in any ASCII case, so the server's
  // search covers both fields.
  std::set<int32_t> expected;
  for (const DemoCustomer& c : data().Customers())
    if (lowerAscii(c.Name).find("farby") != std::string::npos || lowerAscii(c.Abbr).find("farby") != std::string::npos)
      expected.insert(c.CDo);
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(dm->ProcessGetBazList("Fir", "farby", Variant(), Variant(), false));
  // Pages to the end as the clerk's list does, each follow-up passing the last name and CDo.
  while (!dm->vtCustomerEOF) {
    dm->vtCustomer.Last();
    ASSERT_TRUE(dm->ProcessGetBazList("Fir", "farby", Variant(dm->vtCustomer.FieldByName("Fir").AsString()),
                                      Variant(dm->vtCustomer.FieldByName("CDo").AsInteger()), true));
  }
  const std::vector<int32_t> found = column(dm->vtCustomer, "CDo");
  EXPECT_EQ(std::set<int32_t>(found.begin(), found.end()), expected);

  // The clerk logs in for the first customer found; the clerk's own
  // credentials are never kept in that customer's profile.
  dm->vtCustomer.First();
  const int32_t cdo = dm->vtCustomer.FieldByName("CDo").AsInteger();
  // The customer row carries the clerk's UserID; the test checks it against the account.
  const int64_t uid = dm->vtCustomer.FieldByName("UID").AsLargeInt();
  EXPECT_EQ(uid, clerk.UserID);
  // The clerk logs in on behalf of cdo using the UID from the list.
  ASSERT_TRUE(login("referent", cdo, uid)) << lastDialogText();
  EXPECT_EQ(dm->Session.CDo, cdo);
  EXPECT_EQ(dm->LoginParams.UserID, clerk.UserID);
  dm->vtUser.SetIndexFieldNames("CDo;UserID");
  // The profile is stored under the customer's CDo and the clerk's UserID.
  ASSERT_TRUE(dm->vtUser.FindKey({Variant(cdo), Variant(static_cast<long long>(uid))}));
  EXPECT_EQ(dm->vtUser.FieldByName("Username").AsString(), "");
  EXPECT_EQ(dm->vtUser.FieldByName("Password").AsString(), "");
  EXPECT_EQ(dm->vtUser.FieldByName("Company").AsString(), data().FindCustomer(cdo)->Name);
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
}

TEST_F(DemoServerSessionTest, DocumentListsOpenInvoicesAndCopies) {
  const int32_t cdo = data().FindAccount("demo")->CDo;
  ASSERT_TRUE(login("demo")) << lastDialogText();
  const DateTime today = DateTime::today();
  const DateTime from = today.addDays(-365);

  // For each type, the listed RIDs must equal the demo documents of the past year.
  for (int32_t type : {TMainDM::DocTypeOrders, TMainDM::DocTypeInvoices}) {
    SCOPED_TRACE(type);
    std::set<int64_t> expected;
    for (const DemoDocument* d : data().DocumentsFor(cdo, type, from, today)) expected.insert(d->RID);
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(dm->ProcessGetDocList(type, from, today)) << lastDialogText();
    std::set<int64_t> listed;
    dm->vtDocList.First();
    while (!dm->vtDocList.Eof()) {
      listed.insert(dm->vtDocList.FieldByName("RID").AsLargeInt());
      dm->vtDocList.Next();
    }
    EXPECT_EQ(listed, expected);
  }

  std::set<int64_t> open;
  for (const DemoDocument* d : data().DocumentsFor(cdo, DemoDocOpenInvoices, {}, {})) open.insert(d->RID);
  // Open invoices take no period and fill vtSaldo rather than vtDocList.
  ASSERT_TRUE(dm->ProcessGetDocList(TMainDM::DocTypeOpenInvoices, DateTime(), DateTime()));
  EXPECT_EQ(dm->vtSaldo.RecordCount(), static_cast<int>(open.size()));
  dm->vtSaldo.First();
  const int64_t rid = dm->vtSaldo.FieldByName("RID").AsLargeInt();
  EXPECT_EQ(open.count(rid), 1u);

  // A printed copy of that invoice lands in the user's private folder under
  // the temporary folder and is opened.
  ASSERT_TRUE(dm->ProcessGetDocument(TMainDM::DocTypeInvoices, 0, rid)) << lastDialogText();
  ASSERT_EQ(launcher->opened().size(), 1u);
  const fs::path copy = launcher->opened()[0];
  // The folder name carries the effective user id, so users sharing the temporary folder do not
  // mix copies.
  EXPECT_EQ(copy.parent_path(), temp.path() / ("tonvel-documents-" + std::to_string(::geteuid())));
  const Bytes pdf = readFile(copy);
  ASSERT_GE(pdf.size(), 5u);
  // The copy starts with the PDF signature "%PDF-".
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
  EXPECT_EQ(copy.filename().string().rfind("Faktura-", 0), 0u) << copy.filename();
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();

  // A period without documents.
  EXPECT_FALSE(dm->ProcessGetDocList(TMainDM::DocTypeOrders, today.addDays(1), today.addDays(30)));
  ASSERT_EQ(dialogs->count(), 1u);
  const auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Info);
  EXPECT_EQ(m.instruction, "Nebyl nalezen žádný doklad!");
  EXPECT_EQ(m.content, "V tomto období nebyl nalezen žádný doklad.");
  EXPECT_EQ(m.detail, "Upravte období Od-Do a zkuste načíst seznam dokladů znovu.");
  EXPECT_EQ(m.footerLine, "Reakce na událost: Načtení seznamu dokladů");
  EXPECT_TRUE(dm->vtDocList.IsEmpty());
}

} // namespace
} // namespace tonvel
