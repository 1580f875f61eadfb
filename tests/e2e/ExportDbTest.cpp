// The unattended database export from the command line: the client run
// headless logs in to the demo server program, downloads the goods
// database and writes the products the goods filter shows; a refused login
// or a customer without the export right ends with an error and no file.
#include "ExportDbSupport.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace tonvel::test {
namespace {

TEST_F(ExportDbTest, CustomerExportsTheProductsTheGoodsFilterShows) {
  ExportFile csv;
  std::map<std::string, const Product*> shown;
  ASSERT_NO_FATAL_FAILURE(exportDemo(csv, shown));
  for (const auto& row : csv.rows) {
    const Product& p = *shown.at(row.at("Zkr2"));
    EXPECT_EQ(row.at("Naz"), p.Naz);
    EXPECT_EQ(row.at("Baleni"), std::to_string(p.Baleni)) << p.Zkr2;
    EXPECT_EQ(row.at("Paleta"), std::to_string(p.Paleta)) << p.Zkr2;
    EXPECT_EQ(Currency::parse(row.at("DPH")), p.DPH) << p.Zkr2;
  }
}

// The second export finds the database fresh and does not download it: it
// prices and filters the data already on disk, which the first run opened
// and flagged right after its download, to the same file.
TEST_F(ExportDbTest, ExportOnFreshDataEqualsTheExportAfterADownload) {
  const fs::path downloaded = root / "out" / "downloaded.csv";
  const fs::path fresh = root / "out" / "fresh.csv";
  ASSERT_EQ(exportDb("demo", "demo", downloaded).exitCode, 0) << todaysLog();
  const auto productFile = root / "home" / "DB" / "Product";
  const auto loadedAt = fs::last_write_time(productFile);
  ASSERT_EQ(exportDb("demo", "demo", fresh).exitCode, 0) << todaysLog();
  ASSERT_EQ(fs::last_write_time(productFile), loadedAt) << "the data was fresh: nothing downloaded again";
  EXPECT_EQ(readText(fresh), readText(downloaded));
}

TEST_F(ExportDbTest, SwitchesChooseNumberFormatHeaderAndEncoding) {
  struct Case {
    std::vector<std::string> options;
    std::string begins;  // the file's first bytes
  };
  const std::string usHeader = "\"EAN\",\"Zkr2\",\"Naz\",\"Disp\",\"Paleta\",\"Baleni\",\"Cena1\",\"Cena2\",\"Cena\",\"DPH\"\r\n";
  std::string otherHeader = usHeader;
  std::replace(otherHeader.begin(), otherHeader.end(), ',', ';');
  const Case cases[] = {
      {{"DataFormat=us", "ExportHeader=1", "Encoding=UTF8"}, "\xEF\xBB\xBF" + usHeader},
      {{"DataFormat=CZ", "ExportHeader=1", "Encoding=UTF8"}, "\xEF\xBB\xBF" + otherHeader},
      {{"ExportHeader=1"}, otherHeader},
      {{"DataFormat=US", "ExportHeader=yes", "Encoding=UTF8"}, "\xEF\xBB\xBF\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    const fs::path file = root / "out" / "options.csv";
    const ProcessResult run = exportDb("demo", "demo", file, c.options);
    ASSERT_EQ(run.exitCode, 0) << todaysLog();
    const std::string text = readText(file);
    EXPECT_EQ(text.substr(0, c.begins.size()), c.begins);
    if (c.begins.size() < 6) {
      EXPECT_EQ(text.find("\"EAN\""), std::string::npos) << "no header line";
    }
  }
}

TEST_F(ExportDbTest, RefusedJobsEndWithAnErrorAndNoFile) {
  struct Case {
    const char* what;
    const char* username;
    const char* password;
    const char* logged;
  };
  const Case cases[] = {
      {"wrong password", "demo", "nie-demo", "Přihlášení k serveru se nezdařilo!"},
      {"customer without the export right", "ceny", "ceny", "Pro tuto operaci nemáte oprávnění!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = root / "out" / (std::string(c.username) + ".csv");
    const ProcessResult run = exportDb(c.username, c.password, file);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(fs::exists(file));
    const std::string log = todaysLog();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("nie-demo"), std::string::npos) << "no password in the log";
  }
}

// A download that fails leaves no database, or yesterday's: the job ends
// with an error and the last export stays byte for byte.
TEST_F(ExportDbTest, AFailedDownloadWritesNothingAndKeepsTheLastExport) {
  const fs::path file = root / "out" / "export-db.csv";
  ASSERT_EQ(exportDb("demo", "demo", file).exitCode, 0) << todaysLog();
  const std::string lastExport = readText(file);
  ASSERT_FALSE(lastExport.empty());

  ASSERT_NO_FATAL_FAILURE(startServer({"--fail-request", "GetData"}));
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"yesterday's database",
       [&] {
         for (const auto& e : fs::directory_iterator(root / "home" / "DB"))
           if (e.is_regular_file()) fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(48));
       }},
      {"no database at all", [&] { fs::remove_all(root / "home" / "DB"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    const ProcessResult run = exportDb("demo", "demo", file);
    EXPECT_EQ(run.exitCode, 1) << todaysLog();
    EXPECT_EQ(readText(file), lastExport) << "the last export is untouched";
    EXPECT_NE(todaysLog().find("Export databáze nebyl proveden, databázi zboží se nepodařilo stáhnout."),
              std::string::npos)
        << todaysLog();
  }
}

} // namespace
} // namespace tonvel::test
