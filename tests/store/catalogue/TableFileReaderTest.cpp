/*
 * Tests TableFileReader, which is given a list of table files with passwords and a worker count,
 * reads them ahead, and hands each file's rows out once through Take. writeFiles saves small
 * password-protected tables whose rows are easy to predict, and numbers loads taken rows into a
 * fresh TMemTable to compare with expected. The tests vary the worker count, including zero, and
 * the order of takes. They check that a spoiled file throws the same error as a direct
 * ReadTableFile, that unlisted or repeated names are refused, that a reader left with files
 * untaken can be destroyed, and that LoadRows refuses rows never read.
 */
#include "store/catalogue/TableFileReader.h"

#include "common/TestTempDir.h"
#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"
#include "store/TMemTable.h"
#include "store/catalogue/TableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tonvel {
namespace {

// Password for every good file; the spoiling cases use a different one.
constexpr std::string_view Password = "heslo";

class TableFileReaderTest : public ::testing::Test {
protected:
  void SetUp() override { BuildTableKeys(TONVEL_KEYS_FILE); }

  // Files 0..count-1; file i has i * 100 + 1 rows numbered from i * 1000.
  std::vector<TableFileReader::File> writeFiles(int count) {
    std::vector<TableFileReader::File> files;
    for (int i = 0; i < count; ++i) {
      TMemTable t;
      t.CreateField(ftInteger, "N");
      t.CreateField(ftString, "Text", 20);
      t.Open();
      // r runs up to i * 100 inclusive: file 0 has one row, file 2 has 201 rows numbered 2000 to
      // 2200.
      for (int r = 0; r <= i * 100; ++r) {
        t.Append();
        t.FieldByName("N").SetAsInteger(i * 1000 + r);
        t.FieldByName("Text").SetAsString("řádek " + std::to_string(r));
        t.Post();
      }
      files.push_back({dir_.dir() + "table" + std::to_string(i), std::string(Password)});
      SaveTableFile(t, files.back().fileName, Password);
    }
    return files;
  }

  // The fresh table has no fields of its own, so field N comes with the loaded rows.
  static std::vector<int> numbers(TLoadedRows rows) {
    TMemTable t;
    t.LoadRows(std::move(rows));
    std::vector<int> out;
    TField& n = t.FieldByName("N");
    t.First();
    while (t.DoNext()) out.push_back(n.AsInteger());
    return out;
  }

  static std::vector<int> expected(int file) {
    std::vector<int> out;
    for (int r = 0; r <= file * 100; ++r) out.push_back(file * 1000 + r);
    return out;
  }

  // What reading `fileName` alone throws, as "type: message".
  static std::string errorOf(const std::function<void()>& read) {
    try {
      read();
    } catch (const StreamDecryptionError& e) {
      return std::string("decryption: ") + e.what();
    } catch (const ETableFormatError& e) {
      return std::string("format: ") + e.what();
    } catch (const std::runtime_error& e) {
      return std::string("runtime: ") + e.what();
    }
    return "none";
  }

  test::TempDir dir_;
};

// Whatever the number of workers and the order files are taken in, each
// file gives its own rows.
TEST_F(TableFileReaderTest, EveryFileGivesItsRowsWhateverTheWorkersAndOrder) {
  const auto files = writeFiles(6);
  // Zero workers is one of the counts tried.
  for (unsigned workers : {0u, 1u, 3u, 8u}) {
    for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4, 5}, std::vector<int>{5, 0, 4, 1, 3, 2}}) {
      SCOPED_TRACE(::testing::Message() << workers << " workers, first taken " << order[0]);
      TableFileReader reader(files, workers);
      // The second order takes the last file first, before earlier files.
      for (int i : order) EXPECT_EQ(numbers(reader.Take(files[static_cast<size_t>(i)].fileName)), expected(i));
    }
  }
}

// A bad file among good ones: taking it throws what reading it alone
// throws; the files before and after it still give their rows.
TEST_F(TableFileReaderTest, ABadFileThrowsItsOwnErrorAndSparesTheOthers) {
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> spoil;
  };
  const Case cases[] = {
      {"missing", [](const std::string& f) { std::filesystem::remove(f); }},
      {"truncated", [](const std::string& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
      {"another password",
       [](const std::string& f) {
         TMemTable t;
         t.CreateField(ftInteger, "N");
         t.Open();
         SaveTableFile(t, f, "jiné heslo");
       }},
      {"damaged content",
       [](const std::string& f) { WriteFileAtomically(f, EncryptStream(Bytes{'T', 'V', 'T', 'B', 2, 0, 9, 9}, Password)); }},
  };
  for (const Case& c : cases) {
    for (unsigned workers : {0u, 2u}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << workers << " workers");
      const auto files = writeFiles(4);
      c.spoil(files[2].fileName);
      // Reading the spoiled file directly gives the reference text, which must be a real error.
      const std::string alone = errorOf([&] { ReadTableFile(files[2].fileName, Password); });
      ASSERT_NE(alone, "none");
      TableFileReader reader(files, workers);
      EXPECT_EQ(numbers(reader.Take(files[0].fileName)), expected(0));
      EXPECT_EQ(numbers(reader.Take(files[1].fileName)), expected(1));
      EXPECT_EQ(errorOf([&] { reader.Take(files[2].fileName); }), alone);
      EXPECT_EQ(numbers(reader.Take(files[3].fileName)), expected(3));
    }
  }
}

TEST_F(TableFileReaderTest, AFileNotListedOrTakenTwiceIsRefused) {
  const auto files = writeFiles(2);
  TableFileReader reader(files, 1);
  // An unlisted name throws, and the reader still serves listed files afterwards.
  EXPECT_THROW(reader.Take(dir_.dir() + "other"), std::invalid_argument);
  EXPECT_EQ(numbers(reader.Take(files[1].fileName)), expected(1));
  // A second Take of the same file is refused.
  EXPECT_THROW(reader.Take(files[1].fileName), std::invalid_argument);
}

// Leaving with files not taken (the caller threw) stops the workers.
TEST_F(TableFileReaderTest, FilesNotTakenAreDroppedOnLeaving) {
  const auto files = writeFiles(5);
  for (unsigned workers : {1u, 3u}) {
    // Destroyed with four files not taken; the test passes if leaving the scope returns.
    TableFileReader reader(files, workers);
    EXPECT_EQ(numbers(reader.Take(files[0].fileName)), expected(0));
  }
  // WorkersForMachine never exceeds 3.
  EXPECT_LE(TableFileReader::WorkersForMachine(), 3u);
}

// Rows never read cannot be given to a table, and the table keeps its own.
TEST_F(TableFileReaderTest, EmptyRowsAreRefusedAndTheTableKeepsItsRows) {
  const auto files = writeFiles(2);
  TMemTable t;
  LoadTableFile(t, files[1].fileName, Password);
  // Default-constructed rows throw EMemTableError, and the table keeps the 101 rows of file 1.
  EXPECT_THROW(t.LoadRows(TLoadedRows()), EMemTableError);
  EXPECT_EQ(t.RecordCount(), 101);
}

} // namespace
} // namespace tonvel
