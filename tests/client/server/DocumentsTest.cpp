// Document lists, open invoices and printed copies from a scripted ordering
// service on 127.0.0.1 over the demo distributor's documents.
#include "client/ScriptedOrderingService.h"

#include "client/core/AppFolders.h"
#include "client/server/DocumentCopy.h"
#include "client/server/ProductSheet.h"
#include "common/RecordingLauncher.h"
#include "demo-server/data/DemoTables.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

// Builds the demo dataset on first call and returns the same instance afterwards, so the fixture's
// customer choice and the scripted list answers read identical documents.
const DemoDataset& demoData() {
  static const DemoDataset data(DemoDatasetOptions{20260101, DemoDataset::MinProducts, {}});
  return data;
}

// A file that cannot be opened yields an empty byte vector rather than an exception, so a missing
// copy shows up as a failed comparison.
Bytes readFile(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Points TMPDIR at a per-test folder, hands the client a recording launcher and scripts the
// ordering service's document-list answer; serveCopy scripts the document answer per test.
class DocumentsTest : public test::OrderingServiceFixture {
protected:
  void SetUp() override {
    OrderingServiceFixture::SetUp();
    // The old TMPDIR is saved before it is overwritten so TearDown can restore it, or unset it if
    // there was none, for later tests in the same process.
    const char* old = std::getenv("TMPDIR");
    oldTmp = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TMPDIR", temp.path().c_str(), 1);
    // With the recording launcher the client's open requests are only recorded, never started on
    // the desktop.
    dm->AppLauncher = launcher;
    // The customer with the most documents.
    for (const DemoDocument& d : demoData().Documents()) ++perCustomer[d.CDo];
    // Counts are keyed by customer number in map order, so on a tie max_element keeps the first
    // maximum, the lowest customer number.
    cdo = std::max_element(perCustomer.begin(), perCustomer.end(),
                           [](const auto& a, const auto& b) { return a.second < b.second; })
              ->first;
    // Serves the chosen customer's documents of the requested type and period, or none while
    // emptyLists is set, and stores the row count in listed for comparison with the client's
    // table.
    service.onGetDocList = [this](const tvRTGetDocListRequest& rq, tvRTGetDocListResponse& rs) {
      auto docs = demoData().DocumentsFor(cdo, rq.DocType, rq.DocDateFrom, rq.DocDateTo);
      if (emptyLists) docs.clear();
      rs.DocListDataSet->DataSetStream = MakeDocumentTableBytes(docs, rq.DocType, demoData().Today());
      rs.DocListDataSet->Records = static_cast<int32_t>(docs.size());
      rs.DocListDataSet->Eof = true;
      listed = docs.size();
      return test::Success();
    };
  }
  void TearDown() override {
    if (oldTmp) setenv("TMPDIR", oldTmp->c_str(), 1);
    else unsetenv("TMPDIR");
    OrderingServiceFixture::TearDown();
  }
  // The lambda captures name and bytes by value, so it keeps its own copies after this call
  // returns; each call replaces the previous document answer.
  void serveCopy(std::string fileName, Bytes bytes) {
    service.onGetDocument = [fileName, bytes](const tvRTGetDocumentRequest&, tvRTGetDocumentResponse& rs) {
      rs.DocumentName = "Faktura";
      rs.DocumentFileName = fileName;
      rs.DocumentDataStream = bytes;
      return test::Success();
    };
  }

  // Where copies land: the user's private folder below the temporary one.
  fs::path copies() const { return temp.path() / ("tonvel-documents-" + std::to_string(::geteuid())); }

  testing::TempFolder temp;
  std::optional<std::string> oldTmp;
  // Shared with the client through AppLauncher in SetUp; tests read opened() to see which paths
  // the client asked to open.
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  std::map<int32_t, int> perCustomer;
  int32_t cdo = 0;
  bool emptyLists = false;
  // Row count of the most recent scripted list answer.
  size_t listed = 0;
};

// Orders and invoices land in vtDocList; open invoices land in vtSaldo.
TEST_F(DocumentsTest, ListsLandInTheirTablesWithTheCursorOnTheLastDocument) {
  const DateTime from = demoData().Today().addDays(-365);
  const DateTime to = demoData().Today();
  for (int32_t type : {TMainDM::DocTypeOrders, TMainDM::DocTypeInvoices}) {
    ASSERT_TRUE(dm->ProcessGetDocList(type, from, to)) << type;
    // At least two rows are needed, otherwise a cursor left on the first row would also equal
    // RecordCount.
    ASSERT_GT(listed, 1u) << type;
    EXPECT_EQ(dm->vtDocList.RecordCount(), static_cast<int>(listed));
    EXPECT_EQ(dm->vtDocList.RecNo(), dm->vtDocList.RecordCount()) << "the newest document is current";
    EXPECT_EQ(dm->vtDocList.FieldByName("Type").AsInteger(), type);
    EXPECT_GT(dm->vtDocList.FieldByName("RID").AsLargeInt(), 0);
    const tvRTGetDocListRequest& rq = service.docListRequests.back();
    EXPECT_EQ(rq.DocType, type);
    // Dates are compared by whole days, so a time of day in the request does not matter.
    EXPECT_EQ(rq.DocDateFrom.days(), from.days());
    EXPECT_EQ(rq.DocDateTo.days(), to.days());
    EXPECT_FALSE(rq.CreateNewSession);
  }

  // Open invoices are requested without a period, and their rows go to vtSaldo.
  ASSERT_TRUE(dm->ProcessGetDocList(TMainDM::DocTypeOpenInvoices, DateTime(), DateTime()));
  EXPECT_EQ(dm->vtSaldo.RecordCount(), static_cast<int>(listed));
  // Type still shows the invoices loaded by the last loop pass, so vtDocList was not reloaded.
  EXPECT_EQ(dm->vtDocList.FieldByName("Type").AsInteger(), TMainDM::DocTypeInvoices) << "vtDocList untouched";
  EXPECT_EQ(dialogs->count(), 0u);
}

TEST_F(DocumentsTest, EmptyListsShowTheirInformationAndReturnFalse) {
  // A filled invoice list is loaded first, so the check that the table ends empty proves the empty
  // answer cleared it.
  ASSERT_TRUE(dm->ProcessGetDocList(TMainDM::DocTypeInvoices, demoData().Today().addDays(-365), demoData().Today()));
  emptyLists = true;
  struct Case {
    int32_t type;
    TMemTable* table;
    std::string content, detail;
  };
  const Case cases[] = {
      {TMainDM::DocTypeOrders, &dm->vtDocList, "V tomto období nebyl nalezen žádný doklad.",
       "Upravte období Od-Do a zkuste načíst seznam dokladů znovu."},
      {TMainDM::DocTypeOpenInvoices, &dm->vtSaldo, "Nemáte žádné faktury ve splatnosti, ani po splatnosti.",
       "Jakmile uskutečníte další objednávku, po jejím zpracování se zde nová faktura objeví."},
  };
  for (const Case& c : cases) {
    dialogs->clear();
    // Each empty answer returns false and raises exactly one Info dialog whose content and detail
    // depend on the list type.
    EXPECT_FALSE(dm->ProcessGetDocList(c.type, DateTime(), DateTime())) << c.type;
    ASSERT_EQ(dialogs->count(), 1u) << c.type;
    const auto m = dialogs->last();
    EXPECT_EQ(m.kind, DialogKind::Info);
    EXPECT_EQ(m.instruction, "Nebyl nalezen žádný doklad!");
    EXPECT_EQ(m.content, c.content);
    EXPECT_EQ(m.detail, c.detail);
    EXPECT_EQ(m.footerLine, "Reakce na událost: Načtení seznamu dokladů");
    EXPECT_TRUE(c.table->IsEmpty()) << "the empty answer replaces the list";
  }
}

TEST_F(DocumentsTest, CopiesLandInTheTemporaryFolderAndAreOpened) {
  // The zero bytes after the header make the comparison fail if the copy were written only up to
  // the first zero byte.
  const Bytes pdf = {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 0, 1, 2};
  serveCopy("FV2026-000123.pdf", pdf);
  ASSERT_TRUE(dm->ProcessGetDocument(TMainDM::DocTypeInvoices, -1, 4711));
  const fs::path copy = copies() / "FV2026-000123.pdf";
  EXPECT_EQ(readFile(copy), pdf);
  EXPECT_EQ(launcher->opened(), std::vector<std::string>{copy.string()});
  const tvRTGetDocumentRequest& rq = service.documentRequests.back();
  EXPECT_EQ(rq.DocType, TMainDM::DocTypeInvoices);
  EXPECT_EQ(rq.DocVariant, -1);
  EXPECT_EQ(rq.DocRID, 4711);
  // Serie and number stay empty and zero; the document is named only by type, variant and RID.
  EXPECT_EQ(rq.DocSerie, "");
  EXPECT_EQ(rq.DocNumber, 0);
  EXPECT_FALSE(rq.CreateNewSession);

  // The same name again replaces the first copy.
  const Bytes statement = {'%', 'P', 'D', 'F', '-', '1', '.', '7'};
  // The second payload is 8 bytes against the first 12, so equal content after the rewrite also
  // proves the file was truncated, not just overwritten from the start.
  serveCopy("FV2026-000123.pdf", statement);
  ASSERT_TRUE(dm->ProcessGetDocument(TMainDM::DocTypeStatement, 0, 0));
  EXPECT_EQ(readFile(copy), statement);
  EXPECT_EQ(service.documentRequests.back().DocRID, 0);
  EXPECT_EQ(dialogs->count(), 0u);
}

TEST_F(DocumentsTest, ServerFileNamesCannotLeaveThePrivateFolder) {
  struct Case {
    std::string serverName, landsAs;
  };
  const Case cases[] = {
      {"../../etc/x", "x.bin"},
      {"..\\..\\Windows\\evil.pdf", "evil.pdf"},
      {"/etc/passwd", "passwd.bin"},
      {"..", "doklad.pdf"},
      {"", "doklad.pdf"},
  };
  for (const Case& c : cases) {
    serveCopy(c.serverName, {'%', 'P', 'D', 'F', '-'});
    ASSERT_TRUE(dm->ProcessGetDocument(TMainDM::DocTypeOrders, 0, 1)) << c.serverName;
    EXPECT_EQ(launcher->opened().back(), (copies() / c.landsAs).string()) << c.serverName;
    EXPECT_TRUE(fs::exists(copies() / c.landsAs)) << c.serverName;
  }
  size_t files = 0;
  // Counts every entry below temp, the copies folder included: 1 folder plus x.bin, evil.pdf,
  // passwd.bin and doklad.pdf gives 5, because the last two cases share doklad.pdf.
  for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(temp.path())) ++files;
  EXPECT_EQ(files, 5u) << "the folder with x.bin, evil.pdf, passwd.bin, doklad.pdf and nothing else";
  // Only the owner bits may be set on the copies folder, so group and others have no access.
  EXPECT_EQ(fs::status(copies()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// With a connection whose certificate was not verified, a .PDF with PDF bytes and a .jpeg are
// opened, while a .desktop, a .jar and a .pdf without PDF bytes are saved with .bin appended and
// not opened; a verified connection opens the .bin copy.
TEST_F(DocumentsTest, OnlyDocumentsAreOpenedFromAnUnverifiedServer) {
  struct Case {
    const char* what;
    bool verified;
    std::string serverName;
    Bytes content;
    std::string landsAs;
    bool opened;
  };
  const Bytes pdf = {'%', 'P', 'D', 'F', '-', '1', '.', '7'};
  const Bytes desktop = {'[', 'D', 'e', 's', 'k', 't', 'o', 'p', ']'};
  const Case cases[] = {
      {"a pdf", false, "Faktura.PDF", pdf, "Faktura.PDF", true},
      {"a picture", false, "sken.jpeg", desktop, "sken.jpeg", true},
      {"a desktop launcher", false, "Faktura.desktop", desktop, "Faktura.desktop.bin", false},
      {"a java archive", false, "Faktura.jar", desktop, "Faktura.jar.bin", false},
      {"a pdf that is none", false, "Faktura.pdf", desktop, "Faktura.pdf.bin", false},
      {"a launcher from the verified server", true, "Faktura.desktop", desktop, "Faktura.desktop.bin", true},
  };
  for (const Case& c : cases) {
    // Each case switches between the test CA and accepting an unverified certificate, and the
    // settings reach the connection only through ApplyChannelSettings.
    dm->GlobalConfig->fCaFile = c.verified ? ca->caFile().string() : "";
    dm->GlobalConfig->fAcceptUntrustedCa = !c.verified;
    dm->ApplyChannelSettings();
    dialogs->clear();
    const size_t openedBefore = launcher->opened().size();
    serveCopy(c.serverName, c.content);
    // ProcessGetDocument returns whether the copy was opened; the copy is written in every case.
    EXPECT_EQ(dm->ProcessGetDocument(TMainDM::DocTypeInvoices, 0, 5), c.opened) << c.what;
    EXPECT_EQ(readFile(copies() / c.landsAs), c.content) << c.what;
    EXPECT_EQ(launcher->opened().size(), openedBefore + (c.opened ? 1 : 0)) << c.what;
    // Cases that open end here; refused ones must show exactly one dialog naming the saved copy's
    // path.
    if (c.opened) continue;
    ASSERT_EQ(dialogs->count(), 1u) << c.what;
    EXPECT_EQ(dialogs->last().instruction, "Dokument nebyl otevřen!") << c.what;
    EXPECT_EQ(dialogs->last().detail, (copies() / c.landsAs).string()) << c.what;
  }
}

// The copies folder already exists as a symlink to another folder; the request must fail with the
// general error, write nothing through the link and open nothing.
TEST_F(DocumentsTest, AFolderThatIsALinkIsRefused) {
  fs::create_directory(temp.path() / "elsewhere");
  fs::create_directory_symlink(temp.path() / "elsewhere", copies());
  serveCopy("Faktura.pdf", {'%', 'P', 'D', 'F', '-'});
  EXPECT_FALSE(dm->ProcessGetDocument(TMainDM::DocTypeInvoices, 0, 9));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!");
  EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
  EXPECT_TRUE(launcher->opened().empty());
}

TEST_F(DocumentsTest, NoAssociatedApplicationKeepsTheCopy) {
  serveCopy("Objednavka.pdf", {'%', 'P', 'D', 'F', '-'});
  // From here every launch reports failure with this message.
  launcher->fail(true, "xdg-open: no method available");
  EXPECT_FALSE(dm->ProcessGetDocument(TMainDM::DocTypeOrders, 0, 9));
  ASSERT_EQ(dialogs->count(), 1u);
  const auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Error);
  EXPECT_EQ(m.instruction, "Dokument nelze zobrazit!");
  // Where the copy was saved, to open it by hand.
  EXPECT_EQ(m.content, "Otevření asociované aplikace se nezdařilo. Soubor je uložen zde: " +
                           launcher->opened().back());
  EXPECT_EQ(m.detail, "Ve vašem počítači není pravděpodobně nainstalován správný prohlížeč.");
  EXPECT_EQ(m.footerLine, "Reakce na událost: Otevření dokumentu");
  EXPECT_TRUE(fs::exists(copies() / "Objednavka.pdf"));

  dialogs->clear();
  // The second argument switches the alert off; with the launcher still failing the call returns
  // false and shows nothing.
  EXPECT_FALSE(dm->OpenShellDocument("https://127.0.0.1/listy.pdf", false));
  EXPECT_EQ(dialogs->count(), 0u) << "no dialog without the alert";
}

TEST_F(DocumentsTest, ACopyThatCannotBeWrittenIsNotOpened) {
  // TMPDIR names a folder that does not exist, and the test expects a general error with nothing
  // opened, so the client does not create that path.
  setenv("TMPDIR", (temp.path() / "missing" / "folder").c_str(), 1);
  serveCopy("Faktura.pdf", {'%', 'P', 'D', 'F'});
  EXPECT_FALSE(dm->ProcessGetDocument(TMainDM::DocTypeInvoices, 0, 9));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!");
  EXPECT_EQ(dialogs->last().footerLine, "Reakce na událost: Požadavek na dokument");
  EXPECT_TRUE(launcher->opened().empty());
}

// A run without a home keeps its installation in FallbackAppDir() below
// /tmp; with TMPDIR unset the copies go below /tmp too, but never into the
// installation's own folder beside DB/ and Orders/.
TEST_F(DocumentsTest, CopiesHaveAFolderOfTheirOwnBesideTheFallbackInstallation) {
  unsetenv("TMPDIR");
  // The folder is the parent of the path the PrivateFolder reports and must sit directly in /tmp,
  // apart from FallbackAppDir().
  const PrivateFolder copies = DocumentCopyFolder(TMainDM::TempFolder());
  const fs::path folder = fs::path(copies.path()).parent_path();
  EXPECT_EQ(folder.parent_path(), fs::path("/tmp"));
  EXPECT_NE(folder, fs::path(FallbackAppDir()));
  std::error_code ec;
  // The error_code overload keeps a nonempty folder or a failed removal from throwing.
  fs::remove(folder, ec);  // empty, unless a real client keeps copies there
}

// Sheet addresses come from the document service and go to the desktop
// opener, which would start whatever a file://, smb:// or other registered
// address names: only https goes there, and from a document connection
// whose certificate was not verified only when the user agrees.
TEST_F(DocumentsTest, OnlyHttpsSheetAddressesReachTheDesktop) {
  // Every non-https address is refused with one Warning showing the address, even on a verified
  // connection (third argument true); the last two cover plain http while not allowed and a
  // malformed http:/ form.
  for (const char* url : {"file:///etc/passwd", "smb://server/share/list.pdf", "/home/novak/.bashrc",
                          "javascript:alert(1)", "http://127.0.0.1/sheets/1.pdf", "http:/127.0.0.1/sheets/1.pdf"}) {
    SCOPED_TRACE(url);
    dialogs->clear();
    EXPECT_FALSE(OpenProductSheet(*dm, url, true));
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->last().kind, DialogKind::Warning);
    EXPECT_EQ(dialogs->last().instruction, "Dokument nebyl otevřen!");
    EXPECT_EQ(dialogs->last().detail, url);
  }
  EXPECT_TRUE(launcher->opened().empty());

  const std::string sheet = "https://127.0.0.1:1224/sheets/1.pdf";
  dialogs->clear();
  // Https on a verified connection opens without asking.
  EXPECT_TRUE(OpenProductSheet(*dm, sheet, true));
  EXPECT_EQ(dialogs->count(), 0u) << "a verified connection's sheet opens at once";

  // Unverified: the user sees the address and decides.
  dialogs->queueAnswer(DialogResultNo);
  // The queued No answers the Question dialog, which shows the address; nothing is opened.
  EXPECT_FALSE(OpenProductSheet(*dm, sheet, false));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().kind, DialogKind::Question);
  EXPECT_NE(dialogs->last().content.find(sheet), std::string::npos);
  dialogs->queueAnswer(DialogResultYes);
  EXPECT_TRUE(OpenProductSheet(*dm, sheet, false));
  // Two entries, from the verified call and the Yes answer, so the No call added none.
  EXPECT_EQ(launcher->opened(), (std::vector<std::string>{sheet, sheet}));

  // Plain http only where the settings allow it.
  dm->GlobalConfig->fAllowPlainHttp = true;
  // Once fAllowPlainHttp is set, a plain http address on a verified connection reaches the
  // launcher.
  EXPECT_TRUE(OpenProductSheet(*dm, "http://127.0.0.1/sheets/1.pdf", true));
}

} // namespace
} // namespace tonvel
