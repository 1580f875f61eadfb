/*
 * Tests TMainDM::ExportDatabase, which writes the product table to a delimited file. SetUp puts
 * three products in vtProduct, filters it to Cis < 3 and sorts it by name descending. Every export
 * therefore holds LAK-2 before ABC-1, and X-3 never appears. Each test calls Export and then
 * checks some of these: the exact bytes of the file, the single dialog shown, and that the
 * progress window was closed as often as it was shown. The failure tests also check that the
 * target file is not created or keeps its old content, and that no ".tmp" file is left behind.
 */
#include "client/core/TMainDM.h"

#include "client/ClientTestSupport.h"
#include "common/ProgressSink.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the byte order mark and the CRLF line ends reach the comparison
// unchanged.
std::string ReadBytes(const std::string& fileName) {
  std::ifstream f(fileName, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Counts the calls to show and close, so a test can check that every window that opened was closed
// again. Progress reports are ignored.
class CountingProgress final : public ProgressSink {
public:
  void show(bool) override { ++shown; }
  void close() override { ++closed; }
  void received(int64_t, int64_t) override {}
  int shown = 0, closed = 0;
};

// The expected output for line type 31 in the CZ format: ';' between columns, ',' for decimals,
// every value quoted, inner quotes doubled and CRLF after each line. The tab stored in product 1's
// name comes out as one space. Prices lose their trailing zeros ("4.5" becomes "4,5") but keep up
// to four decimals ("4,1235"). Product 2 has no EAN, so that field is an empty quoted value.
const char* const Header31CZ =
    "\"EAN\";\"Zkr2\";\"Naz\";\"Disp\";\"Paleta\";\"Baleni\";\"Cena1\";\"Cena2\";\"Cena\";\"DPH\"\r\n";
const char* const Line1CZ =
    "\"8590000000011\";\"ABC-1\";\"Farba \"\"Biela\"\" mat\";\"12\";\"48\";\"6\";\"4,5\";\"3,25\";\"4,1235\";\"20\"\r\n";
const char* const Line2CZ = "\"\";\"LAK-2\";\"Lak čierny\";\"0\";\"0\";\"1\";\"10\";\"9,9\";\"9,5\";\"20\"\r\n";
// The same rows in the US format: ',' between columns and '.' for decimals.
const char* const Line1US =
    "\"8590000000011\",\"ABC-1\",\"Farba \"\"Biela\"\" mat\",\"12\",\"48\",\"6\",\"4.5\",\"3.25\",\"4.1235\",\"20\"\r\n";
const char* const Line2US = "\"\",\"LAK-2\",\"Lak čierny\",\"0\",\"0\",\"1\",\"10\",\"9.9\",\"9.5\",\"20\"\r\n";

class DatabaseExportTest : public test::ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    dm = std::make_unique<TMainDM>();
    dm->Progress = progress;
    // Without this permission, ExportDatabase refuses the export;
    // WithoutThePermissionNothingHappens switches it off.
    dm->Session.ExportDatabase = true;
    // The rows carry their prices as written here; the tests that need a
    // pricing handler install their own.
    dm->Handlers.CalcFields = nullptr;
    AddProduct(1, "8590000000011", "ABC-1", "Farba \"Biela\"\tmat", "12", 48, 6, "4.5", "3.25", "4.1235", "20");
    AddProduct(2, nullptr, "LAK-2", "Lak čierny", "0", 0, 1, "10", "9.9", "9.5", "20");
    AddProduct(3, "8590000000035", "X-3", "Zzz riedidlo", "1", 1, 1, "1", "1", "1", "20");
    // The goods window shows products 1 and 2, by name descending.
    dm->vtProduct.SetFilter("Cis < 3");
    dm->vtProduct.SetIndexFieldNames("Naz:D");
    dm->vtProduct.First();
  }

  // A null ean leaves EAN unset, so it is exported as "". Prices are parsed from '.'-decimal text
  // no matter which format the export later uses.
  void AddProduct(int32_t cis, const char* ean, const char* zkr2, const char* naz, const char* disp, int32_t paleta,
                  int32_t baleni, const char* cena1, const char* cena2, const char* cena, const char* dph) {
    TMemTable& t = dm->vtProduct;
    t.Append();
    t.FieldByName("Cis").SetAsInteger(cis);
    if (ean) t.FieldByName("EAN").SetAsString(ean);
    t.FieldByName("Zkr2").SetAsString(zkr2);
    t.FieldByName("Naz").SetAsString(naz);
    t.FieldByName("Disp").SetAsCurrency(Currency::parse(disp));
    t.FieldByName("Paleta").SetAsInteger(paleta);
    t.FieldByName("Baleni").SetAsInteger(baleni);
    t.FieldByName("Cena1").SetAsCurrency(Currency::parse(cena1));
    t.FieldByName("Cena2").SetAsCurrency(Currency::parse(cena2));
    t.FieldByName("Cena").SetAsCurrency(Currency::parse(cena));
    t.FieldByName("DPH").SetAsCurrency(Currency::parse(dph));
    t.Post();
  }

  // Defaults to line type 31 and export type 30. The remaining fixed argument is passed to
  // ExportDatabase as it is.
  bool Export(int32_t format, bool header, bool forceUTF, const std::string& fileName, int32_t lineType = 31,
              int32_t exportType = 30) {
    return dm->ExportDatabase(exportType, format, 301, lineType, header, forceUTF, fileName);
  }

  // Expects exactly one error dialog with the fixed texts for a failed save. An empty detail skips
  // the exact comparison, but the detail must still be non-empty.
  void ExpectErrorDialog(const std::string& detail) {
    ASSERT_EQ(dialogs->count(), 1u);
    const DialogMessage m = dialogs->last();
    EXPECT_EQ(m.kind, DialogKind::Error);
    EXPECT_EQ(m.instruction, "Uložení souboru se nezdařilo!");
    EXPECT_EQ(m.content, "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo nastala jiná chyba.");
    if (!detail.empty()) {
      EXPECT_EQ(m.detail, detail);
    }
    EXPECT_FALSE(m.detail.empty());
    EXPECT_EQ(m.footerLine, "Reakce na událost: Export databáze");
    EXPECT_EQ(progress->shown, progress->closed) << "the progress window is closed again";
  }

  // The same object is handed to dm->Progress in SetUp, so these counters see the export's own
  // calls.
  std::shared_ptr<CountingProgress> progress = std::make_shared<CountingProgress>();
  std::unique_ptr<TMainDM> dm;
};

// Runs four exports on one fixture: formats 1, 2 and 3 are US, CZ and SK. forceUTF writes UTF-8
// with a byte order mark, and without it the text is written in the single-byte code page. A
// header is written only when asked for. Each export opens and closes the progress window once, so
// both counters reach 4.
TEST_F(DatabaseExportTest, WritesTheShownRowsInTheirOrderWithEachFormatAndEncoding) {
  struct Case {
    const char* name;
    int32_t format;
    bool header;
    bool forceUTF;
    std::string expectedBytes;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"CzUtf8WithHeader", 2, true, true, bom + Header31CZ + Line2CZ + Line1CZ},
      {"SkUtf8", 3, false, true, bom + Line2CZ + Line1CZ},
      {"UsUtf8WithHeader", 1, true, true,
       bom + "\"EAN\",\"Zkr2\",\"Naz\",\"Disp\",\"Paleta\",\"Baleni\",\"Cena1\",\"Cena2\",\"Cena\",\"DPH\"\r\n" +
           Line2US + Line1US},
      // Windows-1250 without a mark: "č" is the single byte E8.
      {"CzAnsi", 2, false, false,
       std::string("\"\";\"LAK-2\";\"Lak \xE8" "ierny\";\"0\";\"0\";\"1\";\"10\";\"9,9\";\"9,5\";\"20\"\r\n") + Line1CZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared each round, so the count of one below refers to this export only.
    dialogs->clear();
    const std::string fileName = home + "/export/" + c.name + ".csv";
    ASSERT_TRUE(Export(c.format, c.header, c.forceUTF, fileName));
    EXPECT_EQ(ReadBytes(fileName), c.expectedBytes);
    ASSERT_EQ(dialogs->count(), 1u);
    const DialogMessage m = dialogs->last();
    EXPECT_EQ(m.kind, DialogKind::Info);
    EXPECT_EQ(m.instruction, "Databáze byla úspěšně exportována!");
    EXPECT_EQ(m.content, "Výsledný soubor se nachází v cestě, kterou jste zadali.");
    EXPECT_EQ(m.detail,
              "Export můžete kdykoli opakovat, nebo použít jiný formát či změnit oddělovače pro lepší kompatibilitu.");
    EXPECT_EQ(m.footerLine, "Reakce na událost: Export databáze");
  }
  EXPECT_EQ(progress->shown, 4);
  EXPECT_EQ(progress->closed, 4);
  // The export walks all the rows, yet afterwards product 2 is still the current one, and both
  // tables have their controls enabled again.
  EXPECT_EQ(dm->vtProduct.FieldByName("Cis").AsInteger(), 2) << "the goods window keeps its current product";
  EXPECT_FALSE(dm->vtProduct.ControlsDisabled());
  EXPECT_FALSE(dm->vtProductOrder.ControlsDisabled());
}

// The handler sets Cena to half of Cena1: 10 × 0.5 = 5 for LAK-2 and 4.5 × 0.5 = 2.25 for ABC-1.
// These replace the stored 9.5 and 4.1235, which shows the export fetches each row through the
// handler.
TEST_F(DatabaseExportTest, PricesComeFromThePricingHandlerOnEachRow) {
  // The stored prices are stale: the handler prices every row as it is fetched.
  dm->Handlers.CalcFields = [](TCustomMemTable& t) {
    t.FieldByName("Cena").SetAsCurrency(t.FieldByName("Cena1").AsCurrency() * Currency::parse("0.5"));
  };
  const std::string fileName = home + "/priced.csv";
  ASSERT_TRUE(Export(2, false, true, fileName));
  const std::string text = ReadBytes(fileName);
  EXPECT_NE(text.find("\"10\";\"9,9\";\"5\";\"20\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"4,5\";\"3,25\";\"2,25\";\"20\"\r\n"), std::string::npos) << text;
}

TEST_F(DatabaseExportTest, ReplacesAnExistingFileWhole) {
  const std::string fileName = home + "/old.csv";
  // The old file is 5000 bytes, longer than the export, so any leftover tail would break the byte
  // comparison.
  std::ofstream(fileName, std::ios::binary) << std::string(5000, 'x');
  ASSERT_TRUE(Export(2, false, true, fileName));
  EXPECT_EQ(ReadBytes(fileName), std::string("\xEF\xBB\xBF") + Line2CZ + Line1CZ);
}

TEST_F(DatabaseExportTest, WithoutThePermissionNothingHappens) {
  dm->Session.ExportDatabase = false;
  const std::string fileName = home + "/denied.csv";
  // The permission is checked before anything else: Export returns false, no file appears and the
  // progress window is never shown.
  EXPECT_FALSE(Export(2, true, true, fileName));
  EXPECT_FALSE(fs::exists(fileName));
  ASSERT_EQ(dialogs->count(), 1u);
  const DialogMessage m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Error);
  EXPECT_EQ(m.instruction, "Pro tuto operaci nemáte oprávnění!");
  EXPECT_EQ(m.content, "Operace nebude provedena, protože k ní nemáte povolen přístup.");
  EXPECT_EQ(progress->shown, 0);
}

TEST_F(DatabaseExportTest, InvalidFormatOrLineTypeIsReported) {
  struct Case {
    int32_t format;
    int32_t lineType;
    const char* detail;
  };
  // Formats outside 1–3 are refused, and so are line types 21 and 0. Line type 21 exists for
  // orders but cannot be used for this export. Either error comes before any file is created.
  const Case cases[] = {
      {0, 31, "ExportDatabase - Invalid ExportFormat!"},
      {4, 31, "ExportDatabase - Invalid ExportFormat!"},
      {2, 21, "ExportDatabase - Invalid ExportLineType!"},
      {2, 0, "ExportDatabase - Invalid ExportLineType!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail + std::to_string(c.format) + "/" + std::to_string(c.lineType));
    dialogs->clear();
    const std::string fileName = home + "/invalid.csv";
    EXPECT_FALSE(Export(c.format, true, true, fileName, c.lineType));
    EXPECT_FALSE(fs::exists(fileName));
    ExpectErrorDialog(c.detail);
  }
}

TEST_F(DatabaseExportTest, AnotherExportTypeWritesNothing) {
  const std::string fileName = home + "/sub/none.csv";
  // An export type other than 30 still returns true, but it writes no file. Only the target's
  // folder is created.
  EXPECT_TRUE(Export(2, true, true, fileName, 31, 20));
  EXPECT_FALSE(fs::exists(fileName));
  EXPECT_TRUE(fs::is_directory(home + "/sub")) << "the folder is made ready all the same";
}

TEST_F(DatabaseExportTest, UnwritablePlacesAreReportedAndLeaveNoFiles) {
  std::ofstream(home + "/blocker") << "a file where a folder would be";
  fs::create_directory(home + "/folder");
  // The targets are: a path below a regular file, an existing folder named with and without a
  // trailing slash, and an empty name. Each one must fail with the save-error dialog.
  for (const std::string& fileName : {home + "/blocker/sub/out.csv", home + "/folder", home + "/folder/", std::string()}) {
    SCOPED_TRACE(fileName);
    dialogs->clear();
    EXPECT_FALSE(Export(2, true, true, fileName));
    ExpectErrorDialog({});
  }
  // The failed attempts leave the blocking file and the folder as they were.
  EXPECT_TRUE(fs::is_directory(home + "/folder"));
  EXPECT_EQ(ReadBytes(home + "/blocker"), "a file where a folder would be");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(home)) names.push_back(e.path().filename().string());
  for (const std::string& n : names) EXPECT_EQ(n.find(".tmp"), std::string::npos) << "temporary file left: " << n;
}

// Product 1 is the second row exported, so the handler throws after the header and LAK-2 have been
// produced. Its message becomes the dialog's detail. The partial output must never replace the old
// file, and no temporary file may remain.
TEST_F(DatabaseExportTest, AFailureMidwayKeepsTheOldFile) {
  const std::string fileName = home + "/kept.csv";
  std::ofstream(fileName, std::ios::binary) << "old content";
  dm->Handlers.CalcFields = [](TCustomMemTable& t) {
    if (t.FieldByName("Cis").AsInteger() == 1) throw std::runtime_error("pricing failed");
  };
  EXPECT_FALSE(Export(2, true, true, fileName));
  ExpectErrorDialog("pricing failed");
  EXPECT_EQ(ReadBytes(fileName), "old content");
  for (const auto& e : fs::directory_iterator(home))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // The controls are enabled again even when the export stops on an exception.
  EXPECT_FALSE(dm->vtProduct.ControlsDisabled());
  EXPECT_FALSE(dm->vtProductOrder.ControlsDisabled());
}

} // namespace
} // namespace tonvel
