// The goods database download against a scripted ordering service on
// 127.0.0.1 that hands out the demo distributor's real table files, and
// the positioning helpers of the product tables.
#include "client/ScriptedOrderingService.h"

#include "common/AppPaths.h"
#include "store/catalogue/TableFile.h"
#include "demo-server/data/DemoDataset.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

// Pairs each data file id with the file name used in the DB folder and in EncryptedFiles().
// serve() adds items in this array's order, which puts Product before Supplier in an answer.
const std::pair<tvDataFileID, const char*> FileIds[] = {
    {tvDataFileID_AltUnit, "AltUnit"},         {tvDataFileID_Barcode, "Barcode"},
    {tvDataFileID_Product, "Product"},         {tvDataFileID_ProdSale, "ProdSale"},
    {tvDataFileID_ProdSaleItem, "ProdSaleItem"}, {tvDataFileID_ProdText, "ProdText"},
    {tvDataFileID_Supplier, "Supplier"},       {tvDataFileID_ActionSet, "ActionSet"},
    {tvDataFileID_ActionSetItem, "ActionSetItem"}, {tvDataFileID_ActionSetSale, "ActionSetSale"},
    {tvDataFileID_GoodsFree, "GoodsFree"},     {tvDataFileID_GoodsFreeItem, "GoodsFreeItem"},
    {tvDataFileID_GoodsFreeGift, "GoodsFreeGift"},
};

// Reads the whole file as binary; a missing file gives empty Bytes.
Bytes readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

const DemoDataset& demoData() {
  // Fixed seed, so the files served are identical on every run.
  static const DemoDataset data(DemoDatasetOptions{20260101, DemoDataset::MinProducts, {}});
  return data;
}

// Another distributor's data: the same tables, other content.
const DemoDataset& otherData() {
  // A different seed gives the same tables with other content, so a replaced file can be told
  // apart by its bytes.
  static const DemoDataset data(DemoDatasetOptions{7, DemoDataset::MinProducts, {}});
  return data;
}

class DataDownloadTest : public test::OrderingServiceFixture {
protected:
  // The server answers with `files` (name -> bytes), in the table order above.
  void serve(std::map<std::string, Bytes> files) {
    // Captures files by value, so the handler outlives this call. DataFiles is created even for an
    // empty map, so serve({}) sends an empty list. Names absent from the map are skipped.
    service.onGetData = [files](const tvRTGetDataRequest&, tvRTGetDataResponse& response) {
      response.DataFiles.create();
      for (const auto& [id, name] : FileIds) {
        auto it = files.find(name);
        if (it == files.end()) continue;
        tvRTDataFileItem& item = response.DataFiles.add();
        item.DataFileID = id;
        item.DataStream = it->second;
      }
      return test::Success();
    };
  }
  static std::string dbFile(const std::string& name) { return Paths().DBDir + name; }
};

TEST_F(DataDownloadTest, AllThirteenFilesAreWrittenAndTheTablesReopened) {
  const auto& files = demoData().EncryptedFiles();
  ASSERT_EQ(files.size(), 13u);
  serve(files);
  // A fresh fixture has no product data, so the counts below can only come from the download.
  ASSERT_TRUE(dm->vtProduct.IsEmpty());

  ASSERT_TRUE(dm->ProcessGetData());
  EXPECT_EQ(dialogs->count(), 0u) << "the empty cart's recalculation stays quiet after a download";
  EXPECT_EQ(dm->Operation, "Přepočet objednávky") << "the download ends with the cart recalculated online";
  // Each stored file is byte-identical to what was sent: the client keeps the encrypted form.
  for (const auto& [name, bytes] : files) EXPECT_EQ(readFile(dbFile(name)), bytes) << name;
  EXPECT_EQ(dm->vtProduct.RecordCount(), DemoDataset::MinProducts);
  EXPECT_FALSE(dm->vtAltUnit.IsEmpty());
  EXPECT_FALSE(dm->vtActionSet.IsEmpty());
  EXPECT_EQ(dm->vtProductLink.RecordCount(), DemoDataset::MinProducts) << "views follow the reopened product table";
  EXPECT_GT(dm->ProductFileTime.days(), 0.0);

  ASSERT_EQ(service.dataRequests.size(), 1u);
  const tvRTGetDataRequest& request = service.dataRequests[0];
  EXPECT_FALSE(request.CreateNewSession);
  // An absent DataFileIDs asks for every table.
  EXPECT_FALSE(request.DataFileIDs.present()) << "no selection: every table";
  EXPECT_EQ(request.Username, "demo");
  EXPECT_EQ(request.CDo, 1001);
}

TEST_F(DataDownloadTest, DamagedFileInTheAnswerLeavesThePreviousFilesIntact) {
  const auto& good = demoData().EncryptedFiles();
  serve(good);
  ASSERT_TRUE(dm->ProcessGetData());

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"altered byte", [](Bytes& b) { b[b.size() / 2] ^= 0x5a; }},
      {"cut short", [](Bytes& b) { b.resize(b.size() / 3); }},
      {"empty", [](Bytes& b) { b.clear(); }},
      {"another table's key", [&](Bytes& b) { b = good.at("Supplier"); }},
  };
  for (const Case& c : cases) {
    dialogs->clear();
    // Each case starts from the good set, changing only AltUnit and Product.
    auto answer = good;
    // A good AltUnit of other content comes first: nothing of a refused
    // answer is written.
    answer["AltUnit"] = otherData().EncryptedFiles().at("AltUnit");
    // Product is damaged while AltUnit is valid but different. AltUnit keeping its earlier bytes
    // shows that the whole answer is checked before any file is written.
    c.damage(answer["Product"]);
    serve(answer);

    EXPECT_FALSE(dm->ProcessGetData()) << c.what;
    ASSERT_EQ(dialogs->count(), 1u) << c.what;
    EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!") << c.what;
    // The detail names the table that failed.
    EXPECT_NE(dialogs->last().detail.find("Product"), std::string::npos) << dialogs->last().detail;
    EXPECT_EQ(readFile(dbFile("Product")), good.at("Product")) << c.what;
    EXPECT_EQ(readFile(dbFile("AltUnit")), good.at("AltUnit")) << c.what;
    // vtProduct still holds the earlier data after the refusal.
    EXPECT_EQ(dm->vtProduct.RecordCount(), DemoDataset::MinProducts) << c.what;
  }
}

TEST_F(DataDownloadTest, ASetStoppedHalfWayKeepsTheOldProductFileAndIsStale) {
  const auto& good = demoData().EncryptedFiles();
  serve(good);
  ASSERT_TRUE(dm->ProcessGetData());

  // Supplier cannot be replaced (a folder with content holds its name);
  // Product comes before it in the answer.
  fs::remove(dbFile("Supplier"));
  // The file cannot be replaced while a non-empty folder has its name.
  fs::create_directories(dbFile("Supplier") + "/locked");
  serve(otherData().EncryptedFiles());
  EXPECT_FALSE(dm->ProcessGetData());
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_NE(dialogs->last().detail.find("Supplier"), std::string::npos) << dialogs->last().detail;
  // Product keeps its previous bytes even though it precedes Supplier in the answer.
  EXPECT_EQ(readFile(dbFile("Product")), good.at("Product")) << "the product file is replaced last";
  // Product was written earlier in this test, yet its time must be before today: the failed set
  // leaves it dated back so the data counts as stale.
  EXPECT_LT(FileModificationTime(dbFile("Product")).days(), DateTime::today().days())
      << "the next login downloads the whole set again";
  // Any temporary file left from replacing would carry an extension.
  for (const auto& entry : fs::directory_iterator(Paths().DBDir))
    EXPECT_EQ(entry.path().extension(), "") << "no temporary file left: " << entry.path();

  // The next start finds the data stale.
  fs::remove_all(dbFile("Supplier"));
  // A new data module stands for the next program start, reading the files' times afresh.
  dm.reset();
  dm = std::make_unique<TMainDM>();
  // Even with a data life of 600 the dated-back product file makes the data stale.
  dm->GlobalConfig->fClientDataLife = 600;
  EXPECT_FALSE(dm->IsProductDataFresh(DateTime::now()));
}

TEST_F(DataDownloadTest, PartialAndEmptyAnswersReplaceOnlyWhatTheyCarry) {
  const auto& good = demoData().EncryptedFiles();
  serve(good);
  ASSERT_TRUE(dm->ProcessGetData());
  // The write time of Product is the baseline for showing the empty answer touched nothing.
  const fs::file_time_type before = fs::last_write_time(dbFile("Product"));

  serve({});
  EXPECT_TRUE(dm->ProcessGetData()) << "an answer without files is still a success";
  EXPECT_EQ(fs::last_write_time(dbFile("Product")), before);
  EXPECT_EQ(dm->vtProduct.RecordCount(), DemoDataset::MinProducts);

  // Two items for the same table: the later one wins.
  auto twoSuppliers = [&](Bytes earlier, Bytes later) {
    // Sends two items under Supplier's id, earlier first, with no other tables.
    service.onGetData = [earlier, later](const tvRTGetDataRequest&, tvRTGetDataResponse& response) {
      response.DataFiles.create();
      for (const Bytes* b : {&earlier, &later}) {
        tvRTDataFileItem& item = response.DataFiles.add();
        item.DataFileID = tvDataFileID_Supplier;
        item.DataStream = *b;
      }
      return test::Success();
    };
  };
  twoSuppliers(good.at("Supplier"), otherData().EncryptedFiles().at("Supplier"));
  EXPECT_TRUE(dm->ProcessGetData());
  EXPECT_EQ(readFile(dbFile("Supplier")), otherData().EncryptedFiles().at("Supplier"));

  // ProdText's bytes under Supplier's id do not decode with Supplier's key.
  twoSuppliers(good.at("Supplier"), good.at("ProdText"));
  // The whole answer is refused, so Supplier keeps the bytes from the previous success.
  EXPECT_FALSE(dm->ProcessGetData());
  EXPECT_EQ(readFile(dbFile("Supplier")), otherData().EncryptedFiles().at("Supplier"));
  Bytes damaged = good.at("Supplier");
  // One bit flipped in the middle is enough to fail the check.
  damaged[damaged.size() / 2] ^= 1;
  twoSuppliers(damaged, good.at("Supplier"));
  EXPECT_FALSE(dm->ProcessGetData()) << "a damaged earlier item is refused even when a good one follows";
}

// An error result that also carries a file item: the item must be ignored and no file written.
TEST_F(DataDownloadTest, RefusalTouchesNoFile) {
  serve(demoData().EncryptedFiles());
  ASSERT_TRUE(dm->ProcessGetData());
  const Bytes before = readFile(dbFile("Product"));

  service.onGetData = [](const tvRTGetDataRequest&, tvRTGetDataResponse& response) {
    response.DataFiles.create();
    response.DataFiles.add().DataFileID = tvDataFileID_Product;  // empty stream
    Struct<tvRTServiceResult> r;
    r->ResultType = tvResultType_Error;
    r->ResultText = "Databáze se právě aktualizuje.";
    return r;
  };
  EXPECT_FALSE(dm->ProcessGetData());
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().detail, "Databáze se právě aktualizuje.");
  EXPECT_EQ(readFile(dbFile("Product")), before);
}

TEST_F(DataDownloadTest, OperationsNeedAnOnlineLogin) {
  struct Case {
    const char* operation;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"Aktualizace databáze", [&] { return dm->ProcessGetData(); }},
      {"Načtení seznamu dokladů", [&] { return dm->ProcessGetDocList(1, DateTime::today(), DateTime::today()); }},
      {"Požadavek na dokument", [&] { return dm->ProcessGetDocument(2, 0, 42); }},
  };
  // Only LoggedIn is cleared; each operation must stop at its own check before sending.
  dm->LoggedIn = false;
  for (const Case& c : cases) {
    dialogs->clear();
    EXPECT_FALSE(c.run()) << c.operation;
    ASSERT_EQ(dialogs->count(), 1u) << c.operation;
    const auto m = dialogs->last();
    EXPECT_EQ(m.kind, DialogKind::Warning);
    EXPECT_EQ(m.instruction, "Uživatel není přihlášen!");
    EXPECT_EQ(m.content, "Pro tuto operaci je vyžadováno přihlášení.");
    // The footer names the operation being run.
    EXPECT_EQ(m.footerLine, std::string("Reakce na událost: ") + c.operation);
  }
  EXPECT_TRUE(server->requests().empty()) << "nothing is sent without a login";
}

TEST_F(DataDownloadTest, ProductTablesArePositionedByNumber) {
  serve(demoData().EncryptedFiles());
  ASSERT_TRUE(dm->ProcessGetData());
  dm->vtProduct.Last();
  const int32_t last = dm->vtProduct.FieldByName("Cis").AsInteger();
  dm->vtProduct.First();
  const int32_t first = dm->vtProduct.FieldByName("Cis").AsInteger();

  // Moves vtProduct to the row with that Cis and loads it into Zbo.
  EXPECT_TRUE(dm->SyncProduct(last, true));
  EXPECT_EQ(dm->vtProduct.FieldByName("Cis").AsInteger(), last);
  EXPECT_EQ(dm->Zbo.Cis, last);
  // Zbo is cleared so the next check shows that SyncProduct loads it again.
  dm->Zbo.Reset();
  EXPECT_FALSE(dm->SyncProduct(-7, true));
  EXPECT_EQ(dm->vtProduct.FieldByName("Cis").AsInteger(), last) << "an unknown number leaves the position";
  // On a miss the cursor stays on the last row, and Zbo is loaded from that row.
  EXPECT_EQ(dm->Zbo.Cis, last) << "the record is loaded also when not found";

  // The link view: the pricing handler runs only when asked for, and both
  // tables get their handlers back.
  int calcRuns = 0;
  // The counter shows when the pricing handler runs for the link view.
  dm->Handlers.CalcFields = [&](TCustomMemTable&) { ++calcRuns; };
  // Preconditions: vtProduct has a calc handler and vtProductLink has none.
  ASSERT_TRUE(dm->vtProduct.OnCalcFields());
  ASSERT_FALSE(dm->vtProductLink.OnCalcFields());
  // Third argument false: the row is found without pricing.
  EXPECT_TRUE(dm->SyncProductLink(first, false, false, false));
  EXPECT_EQ(calcRuns, 0);
  EXPECT_EQ(dm->vtProductLink.FieldByName("Cis").AsInteger(), first);
  // Third argument true: the handler is lent to vtProductLink for the search.
  EXPECT_TRUE(dm->SyncProductLink(last, false, true, false));
  EXPECT_GT(calcRuns, 0) << "the pricing handler runs for the row found";
  EXPECT_TRUE(dm->vtProduct.OnCalcFields()) << "vtProduct keeps its handler";
  EXPECT_FALSE(dm->vtProductLink.OnCalcFields()) << "vtProductLink gets back what it had";

  calcRuns = 0;
  // Already on that row: no search, so no pricing.
  EXPECT_TRUE(dm->SyncProductLink(last, false, true, false));
  EXPECT_EQ(calcRuns, 0) << "already there: no search";
  // Fourth argument true forces the search even when the row is current.
  EXPECT_TRUE(dm->SyncProductLink(last, false, true, true));
  EXPECT_GT(calcRuns, 0) << "forced: searched again";
  // An unknown number fails even when forced.
  EXPECT_FALSE(dm->SyncProductLink(-7, false, false, true));
}

} // namespace
} // namespace tonvel
