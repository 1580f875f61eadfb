// Orders in and out of delimited text files: the exported bytes, the import
// with its questions and error log, and the preview that merges the same.
#include "client/CatalogueTestSupport.h"

#include "client/catalogue/PriceFlags.h"
#include "client/orders/ImportErrorLog.h"
#include "client/orders/ItemQuantity.h"
#include "client/orders/PreviewedMerge.h"
#include "common/TonvelError.h"
#include "common/AnsiText.h"
#include "common/AppPaths.h"
#include "common/MessagePresenter.h"
#include "common/RecordingLauncher.h"

#include <filesystem>

namespace tonvel {
namespace {

namespace fs = std::filesystem;
using test::C;

// Each test starts from three catalogue products, each with one barcode. Product 1 comes packed by
// 6, costs 4.5 and has quotes in its name, so the tests cover package rounding, decimal commas and
// quote escaping. Products 2 and 3 are single pieces costing 20 and 30.
class OrderImportExportTest : public test::CatalogueFixture {
protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    addProduct({.Cis = 1, .Baleni = 6, .CenaV1 = "4.5", .Naz = "Farba \"Biela\" 5 l"});
    addProduct({.Cis = 2, .CenaV1 = "20", .Naz = "Riedidlo"});
    addProduct({.Cis = 3, .CenaV1 = "30", .Naz = "Lak"});
    addBarcode(1, 0, "8580000000011");
    addBarcode(2, 0, "8580000000028");
    addBarcode(3, 0, "8580000000035");
    // The launcher records what the client opens, for example the import error log, so nothing is
    // started during a test.
    dm->AppLauncher = launcher;
    // The import file sits in the test's home folder and each test writes it before importing.
    file = fs::path(home) / "in.csv";
  }
  // Counts the lines in the cart itself, not the catalogue rows.
  int cartLines() { return dm->vtProductOrder.RecordCount(); }
  // Exports to a fixed file and returns its text, so repeated calls in one test overwrite the same
  // file. The first argument stays 20 in every call.
  std::string exported(int32_t source, int32_t lineType, int32_t format = FormatCZ, bool header = false) {
    const fs::path out = fs::path(home) / "out.csv";
    // On failure, the message shows the detail of the last dialog.
    EXPECT_TRUE(dm->ExportOrder(20, format, source, lineType, header, false, out.string())) << dialogs->last().detail;
    // Without the UTF-8 option the file is in the ANSI code page.
    return FromAnsi(test::ReadText(out));
  }

  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  fs::path file;
};

TEST_F(OrderImportExportTest, TheCartExportedInEachLineFormat) {
  // Product 1 with 12 pieces is a whole number of its 6-piece packages.
  order(1, 12);
  // The export is run on the cart only after it has been recalculated.
  dm->RecalcOrder(false, false, true);
  // Line type 21 writes only the barcode and the quantity, each quoted and ending in CRLF.
  EXPECT_EQ(exported(201, 21), "\"8580000000011\";\"12\"\r\n");
  // Line type 23 adds the code, name, price and a last column. Quotes inside the name are doubled
  // and the CZ format writes 4.5 as 4,5 with semicolons between fields.
  EXPECT_EQ(exported(201, 23),
            "\"Z2-1\";\"12\";\"8580000000011\";\"Farba \"\"Biela\"\" 5 l\";\"4,5\";\"20\"\r\n");
  // The US format separates fields with commas. The header option adds a row naming the two
  // columns.
  EXPECT_EQ(exported(201, 21, FormatUS, true), "\"EAN\",\"Mnoz\"\r\n\"8580000000011\",\"12\"\r\n");
  EXPECT_EQ(dialogs->last().instruction, "Objednávka byla úspěšně exportována!");
}

// Sources 202 and 203 read a saved order through the backup index and the history index. Here both
// point to the same file, so both must give the same bytes.
TEST_F(OrderImportExportTest, SavedOrdersExportTheirOwnValuesAndEmptyColumnsForAProductGone) {
  test::WriteText(fs::path(Paths().OrdersDir) / "d.txt",
            R"({"orderItems":{"ownsObjects":true,"listHelper":[
                {"itemID":3,"itemEAN":"8580000000035","itemQty":2,"itemName":"Lak starý","itemPrice":28},
                {"itemID":99,"itemEAN":"111","itemQty":1,"itemName":"Zmiznutý","itemPrice":5}]}})");
  // The saved file is found only through an index row naming it, so each index gets one.
  for (TMemTable* index : {&dm->vtBackup, &dm->vtHistory}) {
    index->Append();
    index->FieldByName("FileName").SetAsString("d.txt");
    index->Post();
  }
  // The file's own name, quantity and price are used, for example "Lak starý" at 28, not the
  // catalogue's. Product 99 is no longer in the catalogue, so its code and last column stay empty.
  const std::string expected = "\"Z2-3\";\"2\";\"8580000000035\";\"Lak starý\";\"28\";\"20\"\r\n"
                               "\"\";\"1\";\"111\";\"Zmiznutý\";\"5\";\"\"\r\n";
  EXPECT_EQ(exported(202, 23), expected);
  EXPECT_EQ(exported(203, 23), expected);

  // Broken JSON makes loading the saved order fail. The export then reports a failed save, with
  // the load step named in the detail.
  test::WriteText(fs::path(Paths().OrdersDir) / "d.txt", "not json");
  EXPECT_FALSE(dm->ExportOrder(20, FormatCZ, 202, 23, false, false, (fs::path(home) / "x.csv").string()));
  EXPECT_EQ(dialogs->last().instruction, "Uložení souboru se nezdařilo!");
  EXPECT_TRUE(dialogs->last().detail.starts_with("Load Order Data - ")) << dialogs->last().detail;
}

// The cart holds product 2 with 5 pieces. The file has a header line but the header option is off,
// so that line is treated as data. It also mixes quoted and bare fields, has a blank line, ends
// one line with LF alone and contains an unknown key.
TEST_F(OrderImportExportTest, ImportAsksForProductsInTheCartAndLogsUnknownLines) {
  order(2, 5);
  test::WriteText(file, "\"EAN\";\"Mnoz\"\r\n"
                  "\"8580000000011\";\"3\"\r\n"
                  "8580000000011;2\r\n"
                  "\r\n"
                  "\"8580000000028\";\"0\"\n"
                  "\"0000\";\"1\"\r\n");
  // The first line adds 3 pieces of product 1 without asking. The second line finds it in the
  // cart, asks, and Yes makes it 3 + 2 = 5.
  dialogs->queueAnswer(DialogResultYes);  // product 1 again: add
  // The zero for product 2 asks too; keeping leaves its 5 pieces.
  dialogs->queueAnswer(7);                // product 2 with 0: keep
  // An import does not attach the cart to any saved draft, so the current backup ID stays 0.
  ASSERT_TRUE(dm->ImportOrder(10, FormatCZ, 11, false, file.string()));
  EXPECT_EQ(cur(1, "Mnoz"), C("5"));
  EXPECT_EQ(cur(2, "Mnoz"), C("5"));
  EXPECT_EQ(dm->CurrentBackupID, 0);

  const auto messages = dialogs->messages();
  // Two questions and one closing warning. The blank line produces no message.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].content,
            "Položka [Farba \"Biela\" 5 l] s množstvím 3 již v košíku existuje. Přejete si povýšit její množství o 2?");
  EXPECT_EQ(messages[2].instruction, "Některé položky nebyly importovány!");
  ASSERT_EQ(launcher->opened().size(), 1u);
  // The error log is written in the ANSI code page and opened once through the launcher when lines
  // were refused.
  const std::string log = FromAnsi(test::ReadText(launcher->opened()[0]));
  EXPECT_TRUE(log.starts_with("Tonvel Client TARVO - Chybový protokol pro import objednávky ze souboru \"" +
                              file.string() + "\"\r\nTyp importu: CSV, Formát řádku: "))
      << log;
  // The log's head names the file, the import type, the line format and whether a header was
  // expected.
  EXPECT_NE(log.find(", Obsahuje záhlaví: NE\r\n"), std::string::npos);
  EXPECT_NE(log.find(" >> Položka nebyla podle klíče nalezena - záznam [\"EAN\";\"Mnoz\"] nebyl zpracován!\r\n"),
            std::string::npos)
      << "the header line without the header option";
  EXPECT_NE(log.find("záznam [\"0000\";\"1\"] nebyl zpracován!"), std::string::npos);
  // The opened log is the ErrorLog.txt in the orders folder.
  EXPECT_EQ(test::ReadText(fs::path(Paths().OrdersDir) / "ErrorLog.txt"), ToAnsi(log)) << "written in the ANSI code page";
}

// A zero for a product already in the cart asks the question, but neither answer changes the 4
// pieces. With no positive quantity taken, ImportOrder returns false.
TEST_F(OrderImportExportTest, ZeroForAProductInTheCartKeepsItsQuantityEitherWay) {
  for (int answer : {DialogResultYes, 7}) {
    SCOPED_TRACE(answer);
    dm->ResetOrderData();
    order(3, 4);
    // Line type 12 keys lines by product code such as Z2-3, where type 11 keys them by barcode.
    test::WriteText(file, "Z2-3;0\r\n");
    dialogs->queueAnswer(answer);
    EXPECT_FALSE(dm->ImportOrder(10, FormatCZ, 12, false, file.string())) << "nothing positive was taken";
    EXPECT_EQ(cur(3, "Mnoz"), C("4"));
  }
}

TEST_F(OrderImportExportTest, BadFormatsAndFilesAreReportedAndKeepTheCart) {
  order(3, 4);
  test::WriteText(file, "Z2-1;1\r\n");
  // Format 9 is refused before the file is read.
  EXPECT_FALSE(dm->ImportOrder(10, 9, 12, false, file.string()));
  EXPECT_EQ(dialogs->last().detail, "ImportOrder - Invalid ImportFormat!");
  // Line type 21 is valid for export but refused by import.
  EXPECT_FALSE(dm->ImportOrder(10, FormatCZ, 21, false, file.string()));
  EXPECT_EQ(dialogs->last().detail, "ImportOrder - Invalid ImportLineType!");
  // A missing file gives the load-failed message. In all three cases the cart keeps product 3 at 4
  // pieces.
  EXPECT_FALSE(dm->ImportOrder(10, FormatCZ, 12, false, (fs::path(home) / "none.csv").string()));
  EXPECT_EQ(dialogs->last().instruction, "Načtení souboru se nezdařilo!");
  EXPECT_EQ(cur(3, "Mnoz"), C("4"));
}

// With whole packages only, the preview shows the rounded quantity but the cart keeps the quantity
// as typed until sending. The preview asks nothing and changes nothing; applying it with true
// answers every duplicate as Yes.
TEST_F(OrderImportExportTest, ThePreviewReportsEveryLineAndAppliesAsYesEverywhere) {
  dm->Session.JenUcelenaBaleni = true;
  order(2, 5);
  // The file starts with a UTF-8 byte-order mark that must not spoil the first key.
  test::WriteText(file, "\xEF\xBB\xBF"
                  "8580000000011;7\n"   // rounded to 12 when sent
                  "8580000000028;1\n"   // already in the cart
                  "1234;1\n"            // unknown
                  ";3\n"                // no key
                  "8580000000035;x\n"   // not a number
                  "8580000000011;2\n"   // product 1 again
                  "8580000000035;1.000\n");  // a thousands separator is no number
  const TMergePreview preview = dm->PreviewImportFile(FormatCZ, 11, false, file.string());
  ASSERT_EQ(preview.Lines.size(), 7u);
  const auto& l = preview.Lines;
  EXPECT_EQ(l[0].Status, TMergeLineStatus::mlsMerge);
  EXPECT_EQ(l[0].Naz, "Farba \"Biela\" 5 l");
  EXPECT_EQ(l[0].Price, C("4.5"));
  // 7 pieces of a 6-piece package round up to 12.
  EXPECT_EQ(l[0].Rounded, C("12"));
  EXPECT_TRUE(l[1].Duplicate);
  EXPECT_EQ(l[1].InCart, C("5"));
  // Product 2 has 5 in the cart, so adding 1 gives 6 and keeping gives 5.
  EXPECT_EQ(l[1].AfterAdd, C("6"));
  EXPECT_EQ(l[1].AfterKeep, C("5"));
  EXPECT_EQ(l[2].Status, TMergeLineStatus::mlsUnknownKey);
  EXPECT_EQ(l[3].Status, TMergeLineStatus::mlsEmptyKey);
  EXPECT_EQ(l[4].Status, TMergeLineStatus::mlsBadQuantity);
  EXPECT_TRUE(l[5].Duplicate) << "the first line put it there";
  EXPECT_EQ(l[5].AfterAdd, C("9"));
  EXPECT_EQ(l[6].Status, TMergeLineStatus::mlsBadQuantity);
  // LineNo counts file lines from 1, so the last of seven lines is 7.
  EXPECT_EQ(l[6].LineNo, 7);
  EXPECT_EQ(preview.Skipped(), 4);
  EXPECT_EQ(cartLines(), 1) << "nothing merged yet";
  EXPECT_EQ(dialogs->count(), 0u);

  // Three lines are applied: products 1 and 2, then product 1 again.
  EXPECT_EQ(dm->ApplyMergePreview(preview, true), 3);
  EXPECT_EQ(dialogs->count(), 0u) << "one decision for all duplicates";
  const Currency p1 = cur(1, "Mnoz"), p2 = cur(2, "Mnoz");

  // The question-per-line import answered Yes everywhere gives the same cart.
  dm->ResetOrderData();
  order(2, 5);
  dialogs->setDefaultAnswer(DialogResultYes);
  // The question-asking import, answered Yes by default, must reach the same quantities as the
  // preview: 9 pieces of product 1 and 6 of product 2.
  dm->ImportOrder(10, FormatCZ, 11, false, file.string());
  EXPECT_EQ(cur(1, "Mnoz"), p1);
  EXPECT_EQ(cur(2, "Mnoz"), p2);
  EXPECT_EQ(p1, C("9"));
}

// A cart line holds whole pieces up to the quantity dialog's largest
// number; every entry refuses the rest with its reason and goes on.
TEST_F(OrderImportExportTest, QuantitiesTheCartCannotHoldAreRefusedAtEveryEntry) {
  // One quantity run through three ways in: the preview, the import that asks, and loading a saved
  // order. The import file writes decimals with a comma and the JSON with a dot.
  struct Case {
    const char* name;
    const char* csv;   // the quantity in an import file (CZ)
    const char* json;  // the same in a saved order file
    int32_t inCart;    // product 2 in the cart before
    TMergeLineStatus status;
    const char* after;  // product 2 in the cart after
    const char* reason;
  };
  // The limits, worked through: 9999990 + 9 = 9999999 is accepted, but 9999990 + 10 exceeds it and
  // leaves 9999990. A fraction added to a line of 3 leaves 3. Zero counts as a merged line even
  // though it adds nothing.
  const Case cases[] = {
      {"whole", "4", "4", 0, TMergeLineStatus::mlsMerge, "4", ""},
      {"fraction", "2,5", "2.5", 0, TMergeLineStatus::mlsFractionQty, "0", "Množství položky není celé číslo"},
      {"fraction to a line", "0,5", "0.5", 3, TMergeLineStatus::mlsFractionQty, "3",
       "Množství položky není celé číslo"},
      {"zero", "0", "0", 0, TMergeLineStatus::mlsMerge, "0", ""},
      {"negative", "-3", "-3", 5, TMergeLineStatus::mlsNegativeQty, "5", "Množství položky je záporné"},
      {"largest", "9999999", "9999999", 0, TMergeLineStatus::mlsMerge, "9999999", ""},
      {"beyond", "10000000", "10000000", 0, TMergeLineStatus::mlsQtyTooLarge, "0",
       "Množství položky je větší než 9\xC2\xA0" "999\xC2\xA0" "999"},
      {"beyond 32 bits", "2000000000", "2000000000", 0, TMergeLineStatus::mlsQtyTooLarge, "0",
       "Množství položky je větší než 9\xC2\xA0" "999\xC2\xA0" "999"},
      {"sum at the limit", "9", "9", 9999990, TMergeLineStatus::mlsMerge, "9999999", ""},
      {"sum beyond", "10", "10", 9999990, TMergeLineStatus::mlsSumTooLarge, "9999990",
       "Množství položky by v košíku přesáhlo 9\xC2\xA0" "999\xC2\xA0" "999"},
  };
  const fs::path saved = fs::path(Paths().OrdersDir) / "saved.txt";
  // Empties the cart and, for a positive count, orders product 2. It clears the dialog record and
  // answers Yes to every question, so a duplicate adds to the line.
  const auto freshCart = [&](int32_t inCart) {
    dm->ResetOrderData();
    if (inCart > 0) order(2, inCart);
    dialogs->clear();
    dialogs->setDefaultAnswer(DialogResultYes);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whether a line was taken depends on its preview status alone, so a zero quantity counts as
    // taken.
    const bool taken = c.status == TMergeLineStatus::mlsMerge;
    // The preview, as the window and the unattended job show it; the line
    // after it is taken either way.
    freshCart(c.inCart);
    // The second line, product 3 with 1 piece, checks that a refused line does not stop the rest.
    test::WriteText(file, std::string("8580000000028;") + c.csv + "\r\n8580000000035;1\r\n");
    const TMergePreview preview = dm->PreviewImportFile(FormatCZ, 11, false, file.string());
    ASSERT_EQ(preview.Lines.size(), 2u);
    EXPECT_EQ(preview.Lines[0].Status, c.status);
    EXPECT_EQ(TMergePreview::ReasonText(preview.Lines[0]), c.reason);
    // Applying counts both lines, or only product 3 when product 2 was refused.
    EXPECT_EQ(dm->ApplyMergePreview(preview, true), taken ? 2 : 1);
    EXPECT_EQ(cur(2, "Mnoz"), C(c.after));
    EXPECT_EQ(cur(3, "Mnoz"), C("1"));

    // The import that asks line by line.
    freshCart(c.inCart);
    dm->ImportOrder(10, FormatCZ, 11, false, file.string());
    EXPECT_EQ(cur(2, "Mnoz"), C(c.after));
    EXPECT_EQ(cur(3, "Mnoz"), C("1"));
    const std::string log = FromAnsi(test::ReadText(fs::path(Paths().OrdersDir) / "ErrorLog.txt"));
    if (!taken) {
      // A refused line is logged with its reason, followed by the raw record as the file held it.
      EXPECT_NE(log.find(std::string(" >> ") + c.reason + " - záznam [8580000000028;"), std::string::npos) << log;
    }
    // Removed so that each case reads only the log its own import wrote.
    fs::remove(fs::path(Paths().OrdersDir) / "ErrorLog.txt");

    // A saved order (a draft, the archive, the automatic backup).
    freshCart(c.inCart);
    // The same quantity as a JSON number in a saved order.
    test::WriteText(saved, std::string(R"({"orderItems":{"ownsObjects":true,"listHelper":[)"
                                       R"({"itemID":2,"itemName":"Riedidlo","itemQty":)") +
                               c.json + R"(,"itemPrice":20},{"itemID":3,"itemName":"Lak","itemQty":1,"itemPrice":30}]}})");
    // Saved orders are named relative to the orders folder.
    EXPECT_EQ(dm->PreviewOrderFile("saved.txt").Lines[0].Status, c.status);
    TOrderType type;
    std::string desc;
    // Loading succeeds even when one line is refused. The refusal goes to a dialog naming the
    // product, its quantity and the same reason text as the log.
    EXPECT_TRUE(dm->LoadOrderData("saved.txt", type, desc));
    EXPECT_EQ(cur(2, "Mnoz"), C(c.after));
    EXPECT_EQ(cur(3, "Mnoz"), C("1"));
    if (!taken) {
      ASSERT_GT(dialogs->count(), 0u);
      EXPECT_EQ(dialogs->last().instruction, "Položka nebyla přidána!");
      EXPECT_NE(dialogs->last().content.find(std::string("[Riedidlo] s množstvím ")), std::string::npos)
          << dialogs->last().content;
      EXPECT_NE(dialogs->last().content.find(c.reason), std::string::npos) << dialogs->last().content;
    }
  }
}

// One valid line followed by 1000 unknown keys. The log lists the first MaxLines refused records
// and then one line counting the rest. Its 700 means MaxLines is 1000 - 700 = 300.
TEST_F(OrderImportExportTest, LongErrorLogsCountTheRestAndHugeFilesAreRefused) {
  order(3, 4);
  std::string text = "8580000000028;2\r\n";
  // The keys run from 00000 to 0000999; none is a barcode in the catalogue.
  for (int i = 0; i < 1000; ++i) text += "0000" + std::to_string(i) + ";1\r\n";
  test::WriteText(file, text);
  const fs::path errorLog = fs::path(Paths().OrdersDir) / "ErrorLog.txt";
  const auto logLines = [&] {
    const std::string log = FromAnsi(test::ReadText(errorLog));
    // Splits on CRLF; text after the last CRLF is not returned.
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(log.substr(at, end - at));
    return lines;
  };
  const std::string rest = "... a dalších 700 záznamů nebylo zpracováno (jednotlivě se již nevypisují).";
  ASSERT_TRUE(dm->ImportOrder(10, FormatCZ, 11, false, file.string()));
  EXPECT_EQ(cur(2, "Mnoz"), C("2"));
  std::vector<std::string> lines = logLines();
  // Two head lines, the listed records, then the count line.
  ASSERT_EQ(lines.size(), 2u + TImportErrorLog::MaxLines + 1) << "head, the first records, the count of the rest";
  EXPECT_NE(lines[2].find("záznam [00000;1]"), std::string::npos) << lines[2];
  EXPECT_EQ(lines.back(), rest);

  fs::remove(errorLog);
  dm->ResetOrderData();
  // The preview-first import, with its callback answering true, writes the same shortened log.
  ASSERT_TRUE(ImportOrderPreviewed(*dm, 10, FormatCZ, 11, false, file.string(),
                                   [](const TMergePreview&) { return std::optional<bool>(true); }));
  lines = logLines();
  ASSERT_EQ(lines.size(), 2u + TImportErrorLog::MaxLines + 1);
  EXPECT_EQ(lines.back(), rest);

  // A file far beyond any order is not read at all.
  order(3, 4);
  // The message gives 4194305 bytes, so the limit MaxImportFileBytes is 4194304, the 4 MB named in
  // the message.
  test::WriteText(file, std::string(MaxImportFileBytes + 1, '1'));
  // The preview throws; the import catches the same failure, reports it and leaves the cart with 4
  // pieces.
  EXPECT_THROW(dm->PreviewImportFile(FormatCZ, 11, false, file.string()), TonvelError);
  EXPECT_FALSE(dm->ImportOrder(10, FormatCZ, 11, false, file.string()));
  EXPECT_EQ(dialogs->last().instruction, "Načtení souboru se nezdařilo!");
  EXPECT_EQ(dialogs->last().detail, "Soubor \"" + file.string() + "\" je příliš velký (4194305 bajtů), import "
                                    "objednávky přijímá soubory nejvýše do 4 MB.");
  EXPECT_EQ(cur(3, "Mnoz"), C("4"));
}

// The totals count in 64 bits; the order's piece counts travel in 32 bits,
// so a cart beyond them is refused before anything is sent.
TEST_F(OrderImportExportTest, APieceCountBeyondTheWireIsRefusedNotWrapped) {
  // 215 lines of MaxItemQty pieces each. 215 × 9999999 = 2149999785 pieces, which is more than a
  // signed 32-bit count can hold (2147483647).
  for (int32_t cis = 10; cis < 10 + 215; ++cis) {
    addProduct({.Cis = cis, .CenaV1 = "1", .Naz = "Tmel"});
    order(cis, MaxItemQty);
  }
  dm->RefreshTotal(true);
  // The total keeps the full 64-bit sum instead of wrapping.
  EXPECT_EQ(dm->Totals.ItemsQtySum, int64_t(215) * MaxItemQty);
  dm->Operation = "Odeslání objednávky";
  EXPECT_FALSE(dm->CheckOrder(true));
  EXPECT_EQ(dialogs->last().instruction, "Objednávku nelze odeslat!");
  // The refusal quotes the exact piece count.
  EXPECT_NE(dialogs->last().content.find("2\xC2\xA0" "149\xC2\xA0" "999\xC2\xA0" "785 kusů"), std::string::npos)
      << dialogs->last().content;

  // Removing product 10's line leaves 214 × 9999999 = 2139999786 pieces. That fits in 32 bits, so
  // the check passes without a dialog.
  dm->vtProduct.Locate("Cis", {Variant(10)});
  dm->DeleteItem(false);
  dm->RefreshTotal(true);
  dialogs->clear();
  EXPECT_TRUE(dm->CheckOrder(true)) << "214 lines fit";
  EXPECT_EQ(dialogs->count(), 0u);
}

// A saved order priced product 2 at 18 while the catalogue now says 20. It also lists product 99,
// which is gone from the catalogue.
TEST_F(OrderImportExportTest, TheSavedOrderPreviewShowsPriceChangesAndProductsGone) {
  test::WriteText(fs::path(Paths().OrdersDir) / "sent.txt",
            R"({"orderItems":{"ownsObjects":true,"listHelper":[
                {"itemID":2,"itemQty":3,"itemName":"Riedidlo","itemPrice":18},
                {"itemID":99,"itemQty":1,"itemName":"Zmiznutý","itemPrice":5}]}})");
  const TMergePreview preview = dm->PreviewOrderFile("sent.txt");
  ASSERT_EQ(preview.Lines.size(), 2u);
  EXPECT_EQ(preview.Lines[0].Price, C("20"));
  EXPECT_EQ(preview.Lines[0].StoredPrice, C("18"));
  EXPECT_EQ(preview.Lines[1].Status, TMergeLineStatus::mlsProductGone);
  EXPECT_EQ(preview.Lines[1].Naz, "Zmiznutý");
  // Only product 2 is applied. The missing product is shown in the preview, under its stored name,
  // but not merged.
  EXPECT_EQ(dm->ApplyMergePreview(preview, true), 1);
  EXPECT_EQ(cur(2, "Mnoz"), C("3"));
  EXPECT_EQ(cur(2, "Cena"), C("20")) << "today's price, not the stored one";
}

} // namespace
} // namespace tonvel
