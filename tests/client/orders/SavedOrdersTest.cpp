// Drafts, templates, the archive and the automatic backup: files, index
// rows, and loading them back into a cart.
#include "client/CatalogueTestSupport.h"

#include "common/AppPaths.h"
#include "common/MessagePresenter.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace tonvel {
namespace {

namespace fs = std::filesystem;
using test::C;

// Three products priced 10, 20 and 30, plus the customer 500 (CDo) that a loaded order reports.
// Product 1's name holds a double space and a tab, which dialogs show collapsed to single spaces.
class SavedOrdersTest : public test::CatalogueFixture {
protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    addProduct({.Cis = 1, .CenaV1 = "10", .Naz = "Farba  biela\t5 l"});
    addProduct({.Cis = 2, .CenaV1 = "20", .Naz = "Riedidlo"});
    addProduct({.Cis = 3, .CenaV1 = "30", .Naz = "Lak"});
    dm->LoginParams.CDo = 500;
    dm->HeaderCompany = "Farby Zvolen";
    dm->HeaderAddress = "Zvolen";
  }
  fs::path orders() const { return Paths().OrdersDir; }
  int cartLines() { return dm->vtProductOrder.RecordCount(); }
};

TEST_F(SavedOrdersTest, SavingTheSameCartTwiceKeepsOneDraftPointingToTheNewerFile) {
  order(1, 2);
  dm->SaveOrderBackup(otBackup, "Jar", false);
  ASSERT_EQ(dm->vtBackup.RecordCount(), 1);
  const int32_t id = dm->CurrentBackupID;
  const std::string first = dm->vtBackup.FieldByName("FileName").AsString();
  EXPECT_EQ(dm->vtBackup.FieldByName("OrderPrice").AsCurrency(), C("20"));
  EXPECT_EQ(dm->vtBackup.FieldByName("ItemCount").AsInteger(), 1);
  EXPECT_TRUE(first.ends_with(std::to_string(id) + ".txt"));

  // The second save must get a different file name; the pause of over a second lets its time stamp
  // differ from the first.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a new time stamp
  order(2, 1);
  dm->SaveOrderBackup(otBackup, "Jar 2", false);
  // Still one row with the same ID: this cart's draft is updated in place, its price now 2 × 10 +
  // 1 × 20 = 40, while the older file stays on disk.
  ASSERT_EQ(dm->vtBackup.RecordCount(), 1);
  EXPECT_EQ(dm->vtBackup.FieldByName("ID").AsInteger(), id);
  const std::string second = dm->vtBackup.FieldByName("FileName").AsString();
  EXPECT_NE(second, first);
  EXPECT_TRUE(fs::exists(orders() / first)) << "the older file stays";
  EXPECT_EQ(dm->vtBackup.FieldByName("OrderPrice").AsCurrency(), C("40"));

  // The index is on disk: a new start sees it.
  dm.reset();
  // A fresh TMainDM reads the index back from disk on construction, so the row and its newer file
  // name survive.
  dm = std::make_unique<TMainDM>();
  ASSERT_EQ(dm->vtBackup.RecordCount(), 1);
  EXPECT_EQ(dm->vtBackup.FieldByName("FileName").AsString(), second);
  EXPECT_EQ(dm->vtBackup.FieldByName("OrderTypeText").AsString(), "Rozpracovaná objednávka");
}

TEST_F(SavedOrdersTest, ADraftLoadsIntoAnEmptyCartAndIsContinued) {
  order(1, 2);
  order(2, 5);
  dm->SaveOrderBackup(otTemplate, "Každý týden", false);
  const int32_t id = dm->CurrentBackupID;
  dm->ResetOrder();
  EXPECT_EQ(cartLines(), 0);

  // type is in and out: it goes in as otBackup and the load overwrites it with the stored
  // otTemplate.
  TOrderType type = otBackup;
  std::string desc;
  ASSERT_TRUE(dm->LoadOrderBackup(id, type, desc));
  EXPECT_EQ(type, otTemplate);
  EXPECT_EQ(desc, "Každý týden");
  EXPECT_EQ(dm->CurrentBackupID, id);
  EXPECT_EQ(cartLines(), 2);
  EXPECT_EQ(cur(2, "Mnoz"), C("5"));
  // The loaded order carries the customer it was saved for, 500 from the fixture.
  EXPECT_EQ(dm->LoadedOrderCustomerID, 500);

  // Into a cart that already has lines, the result is a new order.
  ASSERT_TRUE(dm->LoadOrderBackup(id, type, desc));
  // The cart still holds the two lines from the first load, so this load becomes a new order and
  // the draft ID drops to 0.
  EXPECT_EQ(dm->CurrentBackupID, 0);
}

TEST_F(SavedOrdersTest, LoadingAsksOncePerProductAlreadyInTheCart) {
  order(1, 2);
  order(2, 5);
  dm->SaveOrderBackup(otBackup, "", false);
  const int32_t id = dm->CurrentBackupID;
  dm->ResetOrder();
  order(1, 3);
  order(2, 4);
  // The cart holds 3 and 4, the draft 2 and 5, so there is one question for each product in both.
  // Yes adds the draft's quantity, 3 + 2 = 5. The second answer, 7, is not DialogResultYes, and
  // the cart keeps 4.
  dialogs->queueAnswer(DialogResultYes);
  dialogs->queueAnswer(7);
  TOrderType type;
  std::string desc;
  ASSERT_TRUE(dm->LoadOrderBackup(id, type, desc));
  ASSERT_EQ(dialogs->count(), 2u);
  EXPECT_EQ(dialogs->messages()[0].instruction, "Položka již existuje!");
  EXPECT_EQ(dialogs->messages()[0].content,
            "Položka [Farba biela 5 l] s množstvím 3 již v košíku existuje. Přejete si povýšit její množství o 2?");
  EXPECT_EQ(cur(1, "Mnoz"), C("5")) << "Yes adds";
  EXPECT_EQ(cur(2, "Mnoz"), C("4")) << "No keeps the cart's quantity";
}

TEST_F(SavedOrdersTest, AMissingProductIsReportedByItsStoredNameAndTheRestLoads) {
  // A hand-written file: product 99 is not in the catalogue, product 3 is, stored at a price of 1.
  test::WriteText(orders() / "old.txt", R"({"orderID":0,"orderType":0,"orderDesc":"x","orderItems":{"ownsObjects":true,
    "listHelper":[{"itemID":99,"itemName":"Zmiznutý tovar","itemQty":1,"itemPrice":1},
                  {"itemID":3,"itemName":"Lak","itemQty":2,"itemPrice":1}]}})");
  TOrderType type;
  std::string desc;
  ASSERT_TRUE(dm->LoadOrderData("old.txt", type, desc));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().content,
            "Položka [Zmiznutý tovar] nebyla v databázi nalezena a do košíku nebude přidána!");
  // Only Lak lands; the unknown product costs one dialog and does not stop the load.
  EXPECT_EQ(cartLines(), 1);
  EXPECT_EQ(cur(3, "Cena"), C("30")) << "repriced, not the stored price";
}

TEST_F(SavedOrdersTest, ABudgetLineComesBackWithItsPriceAndSwitchesTheBudgetOn) {
  dm->Session.SaleBudgetEnabled = false;
  // itemBudget marks a budget-priced line. Loading it keeps the stored 17.25 as Cena, takes
  // OrigFinalPrice from the catalogue (20), and turns the session's budget on although it was off.
  test::WriteText(orders() / "b.txt", R"({"orderItems":{"ownsObjects":true,
    "listHelper":[{"itemID":2,"itemName":"Riedidlo","itemQty":4,"itemPrice":17.25,"itemBudget":true}]}})");
  TOrderType type;
  std::string desc;
  ASSERT_TRUE(dm->LoadOrderData("b.txt", type, desc));
  EXPECT_TRUE(dm->Session.SaleBudgetEnabled);
  EXPECT_EQ(cur(2, "Cena"), C("17.25"));
  EXPECT_EQ(cur(2, "OrigFinalPrice"), C("20"));
  EXPECT_EQ(num(2, "FinalPriceType"), fptClientBudgetPrice);
}

TEST_F(SavedOrdersTest, FilesInUtf16AreReadAndBrokenOnesRefusedWithoutTouchingTheCart) {
  // Little-endian with its byte-order mark, as Windows editors save it.
  std::string utf16 = "\xFF\xFE";
  // Each character goes out as its low byte, then its high byte; every character here fits in 16
  // bits, so no surrogate pairs are needed.
  for (char32_t ch : std::u32string(U"{\"orderDesc\":\"Ž\",\"orderItems\":{\"listHelper\":[{\"itemID\":1,\"itemQty\":2}]}}")) {
    utf16 += static_cast<char>(ch & 0xFF);
    utf16 += static_cast<char>(ch >> 8);
  }
  test::WriteText(orders() / "u16.txt", utf16);
  TOrderType type;
  std::string desc;
  ASSERT_TRUE(dm->LoadOrderData("u16.txt", type, desc)) << (dialogs->count() ? dialogs->last().detail : "");
  EXPECT_EQ(desc, "Ž");
  EXPECT_EQ(cur(1, "Mnoz"), C("2"));

  // Truncated JSON fails with the generic message, as does a missing file; after both failures the
  // cart still has the 2 from the UTF-16 file.
  test::WriteText(orders() / "broken.txt", "{\"orderItems\": [");
  EXPECT_FALSE(dm->LoadOrderData("broken.txt", type, desc));
  EXPECT_EQ(dialogs->last().instruction, "Načtení souboru se nezdařilo!");
  EXPECT_EQ(dialogs->last().content,
            "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo má vadnou strukturu.");
  EXPECT_FALSE(dm->LoadOrderData("missing.txt", type, desc));
  EXPECT_EQ(cur(1, "Mnoz"), C("2"));
  EXPECT_TRUE(fs::exists(orders() / "broken.txt")) << "never deleted";
}

TEST_F(SavedOrdersTest, AnAutomaticBackupWithQuantitiesBeyondTheCartLoadsTheRestAndStaysPut) {
  const fs::path backup = orders() / "AutoBackup.txt";
  // Product 1's quantity does not fit in 32 bits and product 2's exceeds the 9 999 999 limit. Each
  // gets its own refusal dialog, and only product 3 is loaded.
  test::WriteText(backup, R"({"orderItems":{"ownsObjects":true,"listHelper":[
    {"itemID":1,"itemName":"Farba","itemQty":3000000000,"itemPrice":10},
    {"itemID":2,"itemName":"Riedidlo","itemQty":2000000000,"itemPrice":20},
    {"itemID":3,"itemName":"Lak","itemQty":2,"itemPrice":30}]}})");
  ASSERT_TRUE(dm->LoadQuickBackup());
  EXPECT_EQ(cartLines(), 1);
  EXPECT_EQ(cur(3, "Mnoz"), C("2"));
  ASSERT_EQ(dialogs->count(), 2u);
  EXPECT_EQ(dialogs->messages()[0].instruction, "Položka nebyla přidána!");
  EXPECT_EQ(dialogs->messages()[1].content,
            "Položka [Riedidlo] s množstvím 2000000000 nebude do košíku přidána: Množství položky je větší než "
            "9\xC2\xA0" "999\xC2\xA0" "999.");
  // The recalculated totals count only the loaded line's 2 pieces.
  dm->RefreshTotal(true);
  EXPECT_EQ(dm->Totals.ItemsQtySum, 2);
}

TEST_F(SavedOrdersTest, TheArchiveNamesFilesByRowAndOrderNumberAndNeverOverwritesOne) {
  // The archive file is named as the row ID, a dash, and the order number with '/' turned into
  // '-', plus .txt. It stores type 2 and the order number.
  order(1, 1);
  dm->LastOrderNumber = "2023/0042";
  dm->SaveOrderHistory("Týždeň 12");
  ASSERT_EQ(dm->vtHistory.RecordCount(), 1);
  const int32_t first = dm->vtHistory.FieldByName("ID").AsInteger();
  const std::string firstFile = std::to_string(first) + "-2023-0042.txt";
  EXPECT_EQ(dm->vtHistory.FieldByName("FileName").AsString(), firstFile);
  EXPECT_EQ(dm->vtHistory.FieldByName("OrderNumber").AsString(), "2023/0042");
  const std::string text = test::ReadText(orders() / firstFile);
  EXPECT_NE(text.find("\"orderType\":2"), std::string::npos);
  EXPECT_NE(text.find("\"orderNumber\":\"2023/0042\""), std::string::npos);

  // A number that tries to leave the folder stays inside it.
  dm->LastOrderNumber = "../../etc/x";
  // "../../etc/x" ends up as "-..-etc-x" after the row ID and its dash: the name keeps no path
  // separator, so the file is created inside the orders folder.
  dm->SaveOrderHistory("");
  EXPECT_EQ(dm->vtHistory.FieldByName("FileName").AsString(), std::to_string(first + 1) + "--..-etc-x.txt");
  EXPECT_TRUE(fs::exists(orders() / dm->vtHistory.FieldByName("FileName").AsString()));

  // A number that names another order file of the program leaves it alone.
  order(2, 4);
  // RefreshTotal writes AutoBackup.txt for the two-line cart first, so the comparison below has a
  // real file to check.
  dm->RefreshTotal(true);
  const std::string backup = test::ReadText(orders() / "AutoBackup.txt");
  dm->LastOrderNumber = "AutoBackup";
  dm->SaveOrderHistory("");
  EXPECT_EQ(test::ReadText(orders() / "AutoBackup.txt"), backup);

  // A second server numbers from 1 again, and a lost index starts its rows
  // from 1 again: the first archive file is kept in both cases.
  dm->vtHistory.EmptyDataSet();
  // With the index emptied, the same number could yield firstFile's name again. The new file must
  // get another name and leave the first one unchanged.
  dm->LastOrderNumber = "2023/0042";
  dm->SaveOrderHistory("Iný server");
  const std::string again = dm->vtHistory.FieldByName("FileName").AsString();
  EXPECT_NE(again, firstFile);
  EXPECT_EQ(test::ReadText(orders() / firstFile), text);
  EXPECT_NE(test::ReadText(orders() / again).find("Iný server"), std::string::npos);
}

TEST_F(SavedOrdersTest, SendingKeepsTemplatesAndDropsDrafts) {
  order(1, 1);
  // A template and a draft of the same cart are two separate rows.
  dm->SaveOrderBackup(otTemplate, "T", false);
  const int32_t templateId = dm->CurrentBackupID;
  dm->SaveOrderBackup(otBackup, "D", true);
  const int32_t draftId = dm->CurrentBackupID;
  ASSERT_EQ(dm->vtBackup.RecordCount(), 2);
  // With false, DeleteBackup removes the draft but leaves the template; with true the template
  // goes as well.
  dm->DeleteBackup(templateId, false);
  dm->DeleteBackup(draftId, false);
  ASSERT_EQ(dm->vtBackup.RecordCount(), 1);
  EXPECT_EQ(dm->vtBackup.FieldByName("ID").AsInteger(), templateId);
  dm->DeleteBackup(templateId, true);
  EXPECT_EQ(dm->vtBackup.RecordCount(), 0);
}

TEST_F(SavedOrdersTest, TheAutomaticBackupFollowsTheCart) {
  const fs::path backup = orders() / "AutoBackup.txt";
  // On an empty cart no backup file is written.
  dm->RefreshTotal(true);
  EXPECT_FALSE(fs::exists(backup)) << "nothing for an empty cart";

  order(1, 3);
  // RefreshTotal(false) writes the backup and resets the nonzero Ticker to 0.
  dm->Ticker = 50;
  dm->RefreshTotal(false);
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(dm->Ticker, 0);
  const auto written = fs::last_write_time(backup);
  // Backdating the file by an hour makes any rewrite show in its modification time.
  fs::last_write_time(backup, written - std::chrono::hours(1));
  dm->RefreshTotal(true);
  EXPECT_EQ(fs::last_write_time(backup), written - std::chrono::hours(1)) << "unchanged cart, no rewrite";

  // As at the next start: an empty cart, then the backup restored.
  dm->ResetOrderData();
  ASSERT_TRUE(dm->LoadQuickBackup());
  EXPECT_EQ(cur(1, "Mnoz"), C("3"));
  EXPECT_EQ(dm->LoadedOrderCustomerID, 500);

  dm->ResetOrder();
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_FALSE(dm->LoadQuickBackup());

  // Taking the last line out of the cart takes the backup with it.
  order(1, 3);
  dm->RefreshTotal(false);
  ASSERT_TRUE(fs::exists(backup));
  ASSERT_TRUE(dm->vtProductOrder.Locate("Cis", {Variant(1)}));
  dm->DeleteItem(true);
  dm->RefreshTotal(false);
  EXPECT_FALSE(fs::exists(backup)) << "a restart would bring the deleted line back";
  EXPECT_FALSE(dm->LoadQuickBackup());

  // A backup that cannot be read is set aside, not overwritten by the next one.
  test::WriteText(backup, "{\"orderItems\": [");
  // An unreadable backup fails to load and is renamed with an "AutoBackup.txt.unreadable-" prefix,
  // so the folder is searched for that prefix rather than a fixed name.
  EXPECT_FALSE(dm->LoadQuickBackup());
  EXPECT_FALSE(fs::exists(backup));
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(orders()))
    keptAside = keptAside || e.path().filename().string().starts_with("AutoBackup.txt.unreadable-");
  EXPECT_TRUE(keptAside);
}

TEST_F(SavedOrdersTest, AnUnattendedCartLeavesTheWindowsBackupAsItWas) {
  const fs::path backup = orders() / "AutoBackup.txt";
  order(1, 5);
  order(2, 1);
  dm->RefreshTotal(false);
  // The window's two-line cart as written to the backup.
  const std::string windowCart = test::ReadText(backup);

  // A job starts from an empty cart of its own.
  dm->ResetOrderData();
  // With UnattendedCart set, neither the recalculation nor ResetOrder touches the backup file,
  // though ResetOrder removed it in the previous case.
  dm->UnattendedCart = true;
  order(3, 2);
  dm->RefreshTotal(false);
  EXPECT_EQ(test::ReadText(backup), windowCart) << "the job's cart is its own";
  dm->ResetOrder();
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(test::ReadText(backup), windowCart);
}

} // namespace
} // namespace tonvel
