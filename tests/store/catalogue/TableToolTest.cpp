// tonvel-tool table build / table dump, run as the built program.

#include "common/TestTempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>

namespace tonvel {
namespace {

// One run of the tool: its exit code, or -1 when it did not exit normally, plus the captured
// standard output and error text.
struct RunResult {
  int code = -1;
  std::string out, err;
};

// Wraps an argument in single quotes for the shell. Each single quote inside becomes '\'' , which
// closes the quote, adds an escaped quote and reopens it, so any argument reaches the tool as one
// word.
std::string quoteArg(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A small CSV reader for the tool's output. Quotes may wrap commas and line breaks, a doubled
// quote inside quotes is one quote, and carriage returns outside quotes are dropped. For example,
// "a,b\n1,2\n" gives two rows of two cells once the empty row after the last newline is removed.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote inside a quoted cell is one literal quote; the index moves past the second
      // quote.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
      else if (c == '"') quoted = false;
      else cell += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n') {
      rows.back().push_back(std::move(cell));
      cell.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      cell += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

class TableToolTest : public ::testing::Test {
protected:
  // Runs the built tool through the shell with the test keys file and sends stdout and stderr to
  // files in the temporary folder, then reads both back. Each run overwrites the previous run's
  // files.
  RunResult run(const std::vector<std::string>& args) {
    std::string cmd = quoteArg(std::string(TONVEL_BIN_DIR) + "/tonvel-tool") + " --keys " + quoteArg(TONVEL_KEYS_FILE);
    for (const auto& a : args) cmd += " " + quoteArg(a);
    const std::string out = dir_.dir() + "stdout", err = dir_.dir() + "stderr";
    cmd += " >" + quoteArg(out) + " 2>" + quoteArg(err);
    const int status = std::system(cmd.c_str());
    RunResult r;
    // A shell that did not exit normally, for example after a signal, gives -1, so no check for 0,
    // 1 or 2 can pass by chance.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = test::ReadFileBytes(out);
    r.err = test::ReadFileBytes(err);
    return r;
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_.dir() + name;
    // Binary mode writes line breaks exactly as given, with no newline translation.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Builds `csv` into a table of `table`, dumps it and checks that every
  // cell of the CSV comes back exactly.
  void expectRoundTrip(const std::string& table, const std::string& key, const std::string& csv) {
    const std::string in = write(table + ".csv", csv), out = dir_.dir() + table;
    const RunResult built = run({"table", "build", "--table", table, "--key", key, in, out});
    ASSERT_EQ(built.code, 0) << built.err;
    const RunResult dumped = run({"table", "dump", "--key", key, out});
    ASSERT_EQ(dumped.code, 0) << dumped.err;

    // Both sides go through the same reader, so the dump may quote differently from the input as
    // long as the cells match.
    const auto want = parseCsv(csv), got = parseCsv(dumped.out);
    ASSERT_EQ(got.size(), want.size());
    std::map<std::string, size_t> column;
    // Dump columns are found by header name, so the dump may reorder or add columns; only columns
    // named in the input are compared.
    for (size_t i = 0; i < got[0].size(); ++i) column[got[0][i]] = i;
    // Row 0 is the header. Each later cell must equal the input text exactly, so number and date
    // formats must come back as written.
    for (size_t r = 1; r < want.size(); ++r)
      for (size_t c = 0; c < want[0].size(); ++c) {
        ASSERT_TRUE(column.count(want[0][c])) << want[0][c];
        EXPECT_EQ(got[r][column[want[0][c]]], want[r][c]) << "row " << r << " column " << want[0][c];
      }
  }

  test::TempDir dir_;
};

TEST_F(TableToolTest, BuildThenDumpGivesTheValuesBack) {
  // Covers a doubled quote and a comma inside quoted cells, accented upper-case text, a quoted
  // line break, an amount with fifteen integer digits and four decimals, and empty cells that must
  // stay empty.
  expectRoundTrip("Product", "ProductKey",
                  "Cis,Naz,Zkr1,Hmotnost,DPH,CenaV1,CenaMin,FlagNewP,FlagVypr,SKL_SBB,Mnoz\n"
                  "1,\"Lak \"\"Extra\"\", bílý\",ŽLUŤOUČKÝ,0.5000,20.0000,12.3456,-0.0001,true,false,5,2.0000\n"
                  "2,Barva na dřevo – ořech,\"a,b\",0.0000,10.0000,922337203685477.5807,0.0000,false,true,0,\n"
                  "3,\"Dvě\nřádky\",,,,,,,,,\n");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so RID must travel as an
  // integer. The second row tries negative and low-end values.
  expectRoundTrip("ProdSaleItem", "ProdSaleKey",
                  "RID,Cis,Qty,Price,TypAkce,IsSleva,DatumOd,DatumDo\n"
                  "9007199254740993,1,10,1.2500,2,true,2024-02-29,2099-12-31\n"
                  "-1,2,0,0.0000,-32768,false,1899-12-30,1900-01-01\n");
  expectRoundTrip("OrderHistory", "LocalOrderKey",
                  "ID,Created,OrderNumber,Description\n"
                  "1,2024-03-05 14:07:09,OBJ/2024/1,Objednávka 'první'\n");
}

TEST_F(TableToolTest, DumpAsJsonNamesFieldsAndTypes) {
  const std::string in = write("s.csv", "CDo,Body,Zkr,Naz\n12,3,ZKR,\"Výrobce \"\"A\"\"\"\n");
  // This build uses --password instead of a named --key, and the dump must accept the same one.
  ASSERT_EQ(run({"table", "build", "--table", "Supplier", "--password", "tajné", in, dir_.dir() + "Supplier"}).code, 0);
  const RunResult r = run({"table", "dump", "--password", "tajné", dir_.dir() + "Supplier", "--format", "json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // JSON lists fields with name and type and keys rows by field name. Integers stay numbers, and
  // each doubled quote of the CSV becomes one quote.
  const auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc["fields"].size(), 4u);
  EXPECT_EQ(doc["fields"][0], (nlohmann::json{{"name", "CDo"}, {"type", "ftInteger"}}));
  EXPECT_EQ(doc["fields"][3]["type"], "ftString");
  ASSERT_EQ(doc["rows"].size(), 1u);
  EXPECT_EQ(doc["rows"][0]["CDo"], 12);
  EXPECT_EQ(doc["rows"][0]["Naz"], "Výrobce \"A\"");

  // A wrong password makes the tool exit with 1 and print the decryption message.
  const RunResult wrong = run({"table", "dump", "--password", "jiné", dir_.dir() + "Supplier"});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("Stream Decryption Error!"), std::string::npos) << wrong.err;
}

// Profiles keep the password the user chose to save; a dump on a support
// person's screen shows it only when asked for.
TEST_F(TableToolTest, DumpMasksSavedPasswordsUnlessAsked) {
  // Two profiles: one with a saved password and one with an empty Password cell.
  const std::string in = write("u.csv", "CDo,UserID,Username,Password\n12,0,novak,tajne-heslo\n13,0,svoboda,\n");
  const std::string table = dir_.dir() + "User";
  ASSERT_EQ(run({"table", "build", "--table", "User", "--password", "x", in, table}).code, 0);
  struct Case {
    std::vector<std::string> extra;
    std::string saved;  // what the first profile's password reads as
  };
  // Without a flag, the saved password reads as eight asterisks; with --show-secrets, it reads as
  // saved.
  const Case cases[] = {{{}, "********"}, {{"--show-secrets"}, "tajne-heslo"}};
  for (const Case& c : cases) {
    for (const std::string format : {"csv", "json"}) {
      SCOPED_TRACE(format + (c.extra.empty() ? "" : " " + c.extra[0]));
      std::vector<std::string> args = {"table", "dump", "--password", "x", table, "--format", format};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      const RunResult r = run(args);
      ASSERT_EQ(r.code, 0) << r.err;
      if (c.extra.empty()) {
        // When masked, the secret must appear nowhere in the output, not just in its own column.
        EXPECT_EQ(r.out.find("tajne-heslo"), std::string::npos) << r.out;
      }
      // In JSON mode, empty stays an empty string, because the second profile is checked there as
      // null instead.
      std::string saved, empty;
      if (format == "csv") {
        const auto rows = parseCsv(r.out);
        ASSERT_EQ(rows.size(), 3u);
        const auto column = std::find(rows[0].begin(), rows[0].end(), "Password") - rows[0].begin();
        saved = rows[1][static_cast<size_t>(column)];
        empty = rows[2][static_cast<size_t>(column)];
      } else {
        const auto doc = nlohmann::json::parse(r.out);
        saved = doc["rows"][0]["Password"];
        EXPECT_TRUE(doc["rows"][1]["Password"].is_null());
      }
      EXPECT_EQ(saved, c.saved);
      EXPECT_EQ(empty, "") << "no saved password is not masked into one";
    }
  }
}

TEST_F(TableToolTest, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* what;
    const char* table;
    const char* csv;
    const char* expected;  // part of the message
  };
  const Case cases[] = {
      {"unknown column", "Product", "Cis,Bogus\n1,2\n", "line 1: unknown column \"Bogus\""},
      {"column twice", "Product", "Cis,Naz,Cis\n", "line 1: column \"Cis\" given twice"},
      {"bad whole number", "Product", "Cis,Naz\n1,a\nx,b\n", "line 3, column Cis: not a whole number"},
      {"bad amount", "Product", "Cis,CenaV1\n1,12.3x\n", "line 2, column CenaV1: not an amount"},
      {"bad boolean", "Product", "Cis,FlagNewP\n1,ano\n", "line 2, column FlagNewP: not a boolean"},
      {"too few values", "Product", "Cis,Naz\n1,a\n2\n", "line 3: 1 values where the header names 2"},
      {"impossible date", "ProdSaleItem", "RID,DatumOd\n1,2024-02-30\n", "line 2, column DatumOd: not a date"},
      {"text too long", "Product", "Cis,Zkr1\n1,0123456789012345678901234567890\n", "line 2, column Zkr1: text longer than 30"},
      {"out of range", "ProdSaleItem", "RID,TypAkce\n1,40000\n", "line 2, column TypAkce"},
      {"after a quoted line break", "Product", "Cis,Naz\n1,\"a\nb\"\n2,\"c\"x\n", "line 4"},
      {"quote not closed", "Product", "Cis,Naz\n1,a\n2,\"open\n", "line 3: quote not closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = write("bad.csv", c.csv), out = dir_.dir() + "out";
    const RunResult r = run({"table", "build", "--table", c.table, "--password", "x", in, out});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // An unknown table name gives exit code 2, distinct from the 1 of a bad input.
  const RunResult unknown = run({"table", "build", "--table", "Nothing", "--password", "x", "a", "b"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("Unknown table: Nothing"), std::string::npos);
}

} // namespace
} // namespace tonvel
