/*
 * Runs the demo server and the headless client as separate programs and predicts what the client's
 * database export should contain. A fixture starts the server on ports it picks itself, reads the
 * B2B address and CA file from its output, and exportDb then runs the client with them in its own
 * home folder. Because the server gets the same seed and product count, demoData rebuilds the very
 * tables it serves, in process, and products and saleItems read them into plain structs.
 * parseExport turns the written CSV into a header and rows keyed by column name, and discounted
 * does the money arithmetic on its own.
 */
#pragma once
// Shared by the tests of the unattended database export: the demo server
// program in the background on free ports, the client run headless against
// it, the generated data the server serves (read here to know what to
// expect) and a reader of the written file.
#include "ProcessRunner.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "crypto/TableKeys.h"
#include "demo-server/data/DemoDataset.h"
#include "store/TMemTable.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tonvel::test {

namespace fs = std::filesystem;

// Seed and product count must match the switches given to the server in startServer, or demoData
// would describe a different data set.
constexpr uint64_t Seed = 20260101;
constexpr int Products = DemoDataset::MinProducts;
// The client's warehouse and its stock column.
constexpr int32_t OwnStock = 10;

inline const DemoDataset& demoData() {
  // A function-local static, so the data set is built once, on first use, and is shared by every
  // test in the process.
  static const DemoDataset data(DemoDatasetOptions{Seed, Products, {}});
  return data;
}

inline std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty string, not an error, so todaysLog still works
  // when no log has been written.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// --- money, worked out here rather than by the client's pricing

inline int64_t roundHalfEven(int64_t num, int64_t den) {
  // C++ division truncates toward zero. The branch below turns this into floor division with 0 <=
  // r < den, which requires den > 0. For -25/10 this gives q=-3, r=5.
  int64_t q = num / den, r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  // Rounds up above one half, and at exactly one half only when q is odd. For example 25/10 stays
  // 2, 35/10 becomes 4, and -25/10 goes from -3 to -2.
  if (2 * r > den || (2 * r == den && (q & 1))) ++q;
  return static_cast<int64_t>(q);
}

// `price` less `percent` per cent, rounded once to a ten-thousandth (ties to
// even); a negative percentage is a markup: the price divided by
// (1 + percent/100).
inline Currency discounted(Currency price, Currency percent) {
  // Example: 100.0000 (raw 1000000) less 5 % (raw 50000) gives 1000000*950000/1000000 = 950000, or
  // 95.0000. A zero percentage takes the second branch and returns the price unchanged. With -25 %
  // the price is divided by 0.75, so 100 becomes 133.3333.
  constexpr int64_t hundred = 1000000;  // 100 % in ten-thousandths
  if (percent.raw() > 0)
    return Currency::fromRaw(roundHalfEven(price.raw() * (hundred - percent.raw()), hundred));
  return Currency::fromRaw(roundHalfEven(price.raw() * hundred, hundred + percent.raw()));
}

// --- the served tables

struct Product {
  // Stock is read from the SKL_SBB column, the stock of the own warehouse.
  int32_t Cis = 0, Kod = 0, CDo = 0, Znacka = 0, Baleni = 0, Paleta = 0, Stock = 0;
  Currency V1, V3, V12, SPD, DPH;
  std::string Zkr2, Naz;
};

struct SaleItem {
  int32_t Cis = 0, CDo = 0, CSkl = 0, Qty = 0, Type = 0, SlevaCDS = 0;
  Currency Price, MinValue;
  bool IsSleva = false;
  // Kept as a day count so it compares directly with DateTime::today().days().
  double DatumDo = 0;
};

template <class Row>
std::vector<Row> readTable(const std::string& name, const std::function<Row(TMemTable&)>& read) {
  TMemTable t;
  t.LoadFromBytes(demoData().TableBytes(name));
  std::vector<Row> rows;
  t.First();
  while (!t.Eof()) {
    rows.push_back(read(t));
    t.Next();
  }
  return rows;
}

inline std::vector<Product> products() {
  return readTable<Product>("Product", [](TMemTable& t) {
    Product p;
    p.Cis = t.FieldByName("Cis").AsInteger();
    p.Kod = t.FieldByName("Kod").AsInteger();
    p.CDo = t.FieldByName("CDo").AsInteger();
    p.Znacka = t.FieldByName("Znacka").AsInteger();
    p.Baleni = t.FieldByName("Baleni").AsInteger();
    p.Paleta = t.FieldByName("Paleta").AsInteger();
    p.Stock = t.FieldByName("SKL_SBB").AsInteger();
    p.V1 = t.FieldByName("CenaV1").AsCurrency();
    p.V3 = t.FieldByName("CenaV3").AsCurrency();
    p.V12 = t.FieldByName("CenaV12").AsCurrency();
    p.SPD = t.FieldByName("CenaSPD").AsCurrency();
    p.DPH = t.FieldByName("DPH").AsCurrency();
    p.Zkr2 = t.FieldByName("Zkr2").AsString();
    p.Naz = t.FieldByName("Naz").AsString();
    return p;
  });
}

// Items are grouped by product number, in table order. A product without items has no key, which
// callers must check for with find.
inline std::map<int32_t, std::vector<SaleItem>> saleItems() {
  std::map<int32_t, std::vector<SaleItem>> byProduct;
  for (const SaleItem& i : readTable<SaleItem>("ProdSaleItem", [](TMemTable& t) {
         SaleItem i;
         i.Cis = t.FieldByName("Cis").AsInteger();
         i.CDo = t.FieldByName("CDo").AsInteger();
         i.CSkl = t.FieldByName("CSkl").AsInteger();
         i.Qty = t.FieldByName("Qty").AsInteger();
         i.Type = t.FieldByName("TypAkce").AsInteger();
         i.SlevaCDS = t.FieldByName("SlevaCDS").AsInteger();
         i.Price = t.FieldByName("Price").AsCurrency();
         i.MinValue = t.FieldByName("MinValue").AsCurrency();
         i.IsSleva = t.FieldByName("IsSleva").AsBoolean();
         i.DatumDo = t.FieldByName("DatumDo").AsDateTime().days();
         return i;
       }))
    byProduct[i.Cis].push_back(i);
  return byProduct;
}

// What the default goods filter shows: in stock in the own warehouse except
// brand "I" (10), plus every product of the base assortment brands.
inline bool shownByDefault(const Product& p) {
  static const std::set<int32_t> base{1, 2, 3, 4, 5, 9, 11, 12, 15};
  // A base-brand product is shown even with no stock. Brand 10 is not in the base set, so it is
  // shown only if it has stock and is not brand 10, which means never.
  return (p.Stock > 0 && p.Znacka != 10) || base.count(p.Znacka) > 0;
}

// --- the written file

inline std::vector<std::string> splitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  // The loop runs while i <= size, so a trailing comma adds a final empty field. "a," gives
  // ["a",""] and an empty line gives [""].
  while (i <= line.size()) {
    std::string value;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          // Inside quotes, a doubled quote stands for one quote character. Any text between the
          // closing quote and the next comma is still added to the field by the loop below.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += line[i++];
      }
    }
    while (i < line.size() && line[i] != ',') value += line[i++];
    fields.push_back(value);
    ++i;
  }
  return fields;
}

struct ExportFile {
  bool bom = false;
  bool crlfOnly = true;
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
};

inline ExportFile parseExport(std::string text) {
  ExportFile f;
  // rfind at position 0 tests only for the prefix.
  f.bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
  if (f.bom) text.erase(0, 3);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    // A last piece without a closing CR LF clears crlfOnly. A file that ends with CR LF leaves no
    // empty trailing line, because the loop stops when start reaches the end.
    if (end == std::string::npos) {
      f.crlfOnly = false;
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& l : lines)
    if (l.find('\n') != std::string::npos || l.find('\r') != std::string::npos) f.crlfOnly = false;
  if (lines.empty()) return f;
  f.header = splitCsvLine(lines[0]);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> values = splitCsvLine(lines[i]);
    std::map<std::string, std::string> row;
    for (size_t c = 0; c < values.size() && c < f.header.size(); ++c) row[f.header[c]] = values[c];
    // Extra values are dropped and missing columns are simply absent. The "?columns" key, which a
    // real header cannot produce, records the count that was found.
    if (values.size() != f.header.size()) row["?columns"] = std::to_string(values.size());
    f.rows.push_back(std::move(row));
  }
  return f;
}

class ExportDbTest : public ::testing::Test {
protected:
  // The table keys are built once per suite, before any fixture reads demoData tables.
  static void SetUpTestSuite() { BuildTableKeys(TONVEL_KEYS_FILE); }

  void SetUp() override {
    // The name includes the process id, and remove_all clears anything left by an earlier run with
    // the same id.
    root = fs::temp_directory_path() / ("tonvel-exportdb-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    startServer(serverScenario());
  }
  // The demo server on the test's data folder, with `switches` besides the
  // data set's; a running one is stopped first.
  void startServer(const std::vector<std::string>& switches) {
    if (server) {
      EXPECT_EQ(server->stop(SIGTERM, std::chrono::seconds(60)), 0);
    }
    // Port 0 lets the server choose free ports, which it then reports on its output.
    std::vector<std::string> args{"--data", (root / "server").string(), "--b2b-port", "0", "--doc-port", "0",
                                  "--products", std::to_string(Products), "--seed", std::to_string(Seed)};
    args.insert(args.end(), switches.begin(), switches.end());
    server = std::make_unique<BackgroundProgram>(BinPath("tonvel-demo-server"), args);
    b2bUrl.clear();
    caFile.clear();
    // Lines are read until both the B2B and the CA line have been seen, in either order, and any
    // other lines are ignored. Each read waits up to 120 seconds.
    while (b2bUrl.empty() || caFile.empty()) {
      const std::optional<std::string> line = server->readLine(std::chrono::seconds(120));
      ASSERT_TRUE(line.has_value()) << "the demo server did not say where it listens";
      if (line->rfind("B2B ", 0) == 0) b2bUrl = line->substr(4);
      if (line->rfind("CA ", 0) == 0) caFile = line->substr(3);
    }
  }
  // Scenario switches the demo server starts with.
  virtual std::vector<std::string> serverScenario() const { return {}; }

  void TearDown() override {
    if (server) {
      EXPECT_EQ(server->stop(SIGTERM, std::chrono::seconds(60)), 0) << "the server ends on SIGTERM";
    }
    server.reset();
    fs::remove_all(root);
  }

  ProcessResult exportDb(const std::string& username, const std::string& password, const fs::path& file,
                         std::vector<std::string> options = {"DataFormat=US", "ExportHeader=1", "Encoding=UTF8"}) {
    std::vector<std::string> args{"Batch",       "ServerURL=" + b2bUrl, "CAFile=" + caFile, "Username=" + username,
                                  "Export-DB", "FileName=" + file.string()};
    args.insert(args.end(), options.begin(), options.end());
    // The password is passed through TONVEL_PASSWORD rather than as an argument, and each test's
    // client uses the home folder under root.
    return RunProgram(BinPath("tonvel-client"), args,
                      {{"TONVEL_HOME", (root / "home").string()}, {"TONVEL_PASSWORD", password}});
  }
  std::string todaysLog() {
    // The log file is named after today's date.
    return readText(root / "home" / "Log" / (DateTime::today().format("yyyy-mm-dd") + ".txt"));
  }

  // The unattended export of the customer `demo`, checked for its form;
  // the rows by short code, with the product each shows.
  void exportDemo(ExportFile& csv, std::map<std::string, const Product*>& shown) {
    const fs::path file = root / "out" / "export-db.csv";
    const ProcessResult run = exportDb("demo", "demo", file);
    ASSERT_EQ(run.exitCode, 0) << run.err << todaysLog();
    ASSERT_TRUE(fs::exists(file)) << todaysLog();
    EXPECT_NE(todaysLog().find(file.string()), std::string::npos) << "the result is logged:\n" << todaysLog();

    csv = parseExport(readText(file));
    EXPECT_TRUE(csv.bom) << "UTF-8 with its byte-order mark";
    EXPECT_TRUE(csv.crlfOnly) << "every line ends with CR LF";
    ASSERT_EQ(csv.header, (std::vector<std::string>{"EAN", "Zkr2", "Naz", "Disp", "Paleta", "Baleni", "Cena1",
                                                    "Cena2", "Cena", "DPH"}));
    // shown stores pointers into allProducts, a member that lives as long as the fixture, so the
    // map must not outlive it.
    for (const Product& p : allProducts) {
      if (shownByDefault(p)) {
        // A short code that repeats among the shown products fails the test, since rows are
        // matched to products by Zkr2.
        ASSERT_TRUE(shown.emplace(p.Zkr2, &p).second) << "short codes identify the rows: " << p.Zkr2;
      }
    }
    ASSERT_FALSE(shown.empty());
    ASSERT_LT(shown.size(), allProducts.size()) << "the default filter hides something";
    ASSERT_EQ(csv.rows.size(), shown.size());
    for (const auto& row : csv.rows) {
      ASSERT_EQ(row.count("?columns"), 0u) << "a line with a wrong column count";
      ASSERT_EQ(shown.count(row.at("Zkr2")), 1u) << "an exported row the filter hides: " << row.at("Zkr2");
    }
  }

  // Filled when the fixture is constructed, before SetUp, from the in-process data set.
  const std::vector<Product> allProducts = products();
  fs::path root;
  std::unique_ptr<BackgroundProgram> server;
  std::string b2bUrl;
  std::string caFile;
};

} // namespace tonvel::test
