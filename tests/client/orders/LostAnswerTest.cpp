// An order reaches the server exactly once, also when the answer to
// SaveOrder is lost: the cart stays marked as possibly sent, and before
// anything is sent again the server's order list says whether the order
// arrived. Against the demo server, which can store an order and then close
// the connection without answering.
#include "OrderServerFixture.h"

#include "demo-server/server/DemoServiceState.h"
#include "demo-server/server/OrderStore.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

#include <filesystem>

namespace tonvel {
namespace {

using test::ScriptedSendDialog;
namespace fs = std::filesystem;

class LostAnswerTest : public test::OrderServerFixture {
protected:
  // Orders of the logged-in customer the server holds.
  size_t ordersAtServer() { return server->state().orders().ordersOf(dm->LoginParams.CDo).size(); }
  std::string newestNumber() { return server->state().orders().ordersOf(dm->LoginParams.CDo).back().number; }

  void scenario(const std::function<void(ScenarioSwitches&)>& set) {
    ScenarioSwitches s;
    set(s);
    server->setScenario(s);
  }

  // The server stores the next order and closes the connection without answering.
  void loseNextSaveOrderAnswer() {
    scenario([](ScenarioSwitches& s) {
      s.loseAnswerMethod = "SaveOrder";
      s.loseAnswers = 1;
    });
  }

  // Two lines sold by the piece, saved as a draft as well.
  void fillCart() {
    int32_t first = 0;
    order(first = product([](TMemTable& t) { return t.FieldByName("Baleni").AsInteger() <= 1; }), 3);
    order(product([&](TMemTable& t) {
            return t.FieldByName("Baleni").AsInteger() <= 1 && t.FieldByName("Cis").AsInteger() != first;
          }),
          2);
    dm->SaveOrderBackup(otBackup, "Koncept", false);
    draft = dm->CurrentBackupID;
    dm->RefreshTotal(true);
  }

  bool shown(const std::string& instruction) {
    for (const auto& m : dialogs->messages())
      if (m.instruction == instruction) return true;
    return false;
  }
  fs::path orders() const { return Paths().OrdersDir; }
  // Rows of a local index table as its file holds them.
  static int rowsOnDisk(const char* table) {
    const TTableSchema& schema = TTableSchema::Get(table);
    TMemTable t;
    LoadTableFile(t, Paths().LocalDBDir + std::string(schema.FileName), schema.Password());
    return t.RecordCount();
  }

  int32_t draft = 0;
  ScriptedSendDialog dialog;
};

TEST_F(LostAnswerTest, AnOrderStoredWithoutAnAnswerIsFoundAndNeverSentTwice) {
  loginAs("demo");
  fillCart();
  const size_t before = ordersAtServer();
  loseNextSaveOrderAnswer();

  EXPECT_EQ(dm->SendOrder("ERP 4711", dialog), TMainDM::srOutcomeUnknown) << lastDialogText();
  EXPECT_TRUE(shown("Objednávka možná byla odeslána!")) << lastDialogText();
  EXPECT_FALSE(shown("Během požadavku došlo k chybě!")) << "not reported as a plain failure";
  EXPECT_EQ(ordersAtServer(), before + 1) << "the server has it";
  EXPECT_TRUE(dm->HasPendingOrder());
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 2) << "the cart stays";
  EXPECT_TRUE(fs::exists(orders() / "AutoBackup.txt"));
  EXPECT_EQ(dm->vtHistory.RecordCount(), 0);
  EXPECT_TRUE(dm->vtBackup.Locate("ID", {Variant(draft)}));

  // "Objednat" again: the order list shows the order, nothing is resent.
  dialogs->clear();
  EXPECT_EQ(dm->SendOrder("ERP 4711", dialog), TMainDM::srAlreadyReceived) << lastDialogText();
  EXPECT_EQ(ordersAtServer(), before + 1);
  EXPECT_EQ(served("SaveOrder"), 1u);
  EXPECT_EQ(dialog.shown, 1) << "no second send dialog";
  EXPECT_TRUE(shown("Objednávka již byla serverem přijata!")) << lastDialogText();
  EXPECT_NE(lastDialogText().find(newestNumber()), std::string::npos) << lastDialogText();
  ASSERT_EQ(dm->vtHistory.RecordCount(), 1);
  EXPECT_EQ(dm->vtHistory.FieldByName("OrderNumber").AsString(), newestNumber());
  EXPECT_EQ(dm->vtHistory.FieldByName("Description").AsString(), "ERP 4711");
  EXPECT_EQ(dm->vtHistory.FieldByName("ItemCount").AsInteger(), 2);
  EXPECT_TRUE(fs::exists(orders() / dm->vtHistory.FieldByName("FileName").AsString()));
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0) << "the cart is emptied";
  EXPECT_FALSE(fs::exists(orders() / "AutoBackup.txt"));
  EXPECT_FALSE(dm->vtBackup.Locate("ID", {Variant(draft)})) << "the draft it came from is gone";
  EXPECT_FALSE(dm->HasPendingOrder());

  // A later order goes out as usual.
  fillCart();
  EXPECT_EQ(dm->SendOrder("ERP 4712", dialog), TMainDM::srSent) << lastDialogText();
  EXPECT_EQ(ordersAtServer(), before + 2);
}

TEST_F(LostAnswerTest, AnOrderThatNeverArrivedIsSentAgainOnlyWhenTheCustomerSaysSo) {
  loginAs("demo");
  fillCart();
  const size_t before = ordersAtServer();
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialogText();
  // The connection closes after the request went out but before the server took it.
  scenario([](ScenarioSwitches& s) { s.dropConnections = 1; });
  dm->OrderParams.Reset();
  dm->OrderParams.OrderRef = "ERP 5100";
  EXPECT_FALSE(dm->ProcessSaveOrder());
  EXPECT_EQ(dm->LastRequestDelivery, TMainDM::rdOutcomeUnknown);
  EXPECT_TRUE(dm->HasPendingOrder());
  EXPECT_EQ(ordersAtServer(), before);

  scenario([](ScenarioSwitches&) {});
  dialogs->clear();
  dialogs->queueAnswer(DialogResultNo);  // "Objednávka na server nedorazila." - do not send again
  EXPECT_EQ(dm->SendOrder("ERP 5100", dialog), TMainDM::srNotSent);
  EXPECT_TRUE(shown("Objednávka na server nedorazila.")) << lastDialogText();
  EXPECT_TRUE(dm->HasPendingOrder());
  EXPECT_EQ(ordersAtServer(), before);

  dialogs->clear();
  EXPECT_EQ(dm->SendOrder("ERP 5100", dialog), TMainDM::srSent) << lastDialogText();
  EXPECT_EQ(ordersAtServer(), before + 1);
  EXPECT_FALSE(dm->HasPendingOrder());
  ASSERT_EQ(dm->vtHistory.RecordCount(), 1);
  EXPECT_EQ(dm->vtHistory.FieldByName("OrderNumber").AsString(), newestNumber());
}

TEST_F(LostAnswerTest, WithoutTheOrderListNothingIsSent) {
  loginAs("demo");
  fillCart();
  const size_t before = ordersAtServer();
  loseNextSaveOrderAnswer();
  ASSERT_EQ(dm->SendOrder("", dialog), TMainDM::srOutcomeUnknown) << lastDialogText();

  scenario([](ScenarioSwitches& s) { s.serverException = "Databáze není dostupná."; });
  dialogs->clear();
  EXPECT_EQ(dm->SendOrder("", dialog), TMainDM::srOutcomeUnknown);
  EXPECT_TRUE(shown("Nelze ověřit, zda objednávka dorazila na server!")) << lastDialogText();
  EXPECT_TRUE(dm->HasPendingOrder());
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 2);

  scenario([](ScenarioSwitches&) {});
  EXPECT_EQ(dm->SendOrder("", dialog), TMainDM::srAlreadyReceived) << lastDialogText();
  EXPECT_EQ(ordersAtServer(), before + 1);
}

TEST_F(LostAnswerTest, ARequestThatNeverLeftLeavesNothingPending) {
  loginAs("demo");
  fillCart();
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialogText();
  server.reset();  // nobody listens any more
  dm->OrderParams.Reset();
  EXPECT_FALSE(dm->ProcessSaveOrder());
  EXPECT_EQ(dm->LastRequestDelivery, TMainDM::rdNotDelivered);
  EXPECT_EQ(dialogs->last().instruction, "Během požadavku došlo k chybě!");
  EXPECT_FALSE(dm->HasPendingOrder());
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 2);
}

TEST_F(LostAnswerTest, TheAnswerIsTheCommitPointBeforeTheConfirmationAndTheDocument) {
  loginAs("demo");
  fillCart();
  // What a program killed while the confirmation shows would find on disk.
  bool checked = false;
  dialogs->setOnPresent([&](const DialogMessage& m) {
    if (m.instruction != "Objednávka úspěšně vytvořena!") return;
    checked = true;
    EXPECT_FALSE(fs::exists(orders() / "AutoBackup.txt")) << "the sent cart would come back as unsent";
    EXPECT_FALSE(dm->HasPendingOrder());
    EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
    EXPECT_TRUE(launcher->opened().empty()) << "the document comes after";
    EXPECT_EQ(rowsOnDisk("OrderHistory"), 1) << "archived";
    EXPECT_EQ(rowsOnDisk("OrderBackup"), 0) << "the draft is gone";
  });
  EXPECT_EQ(dm->SendOrder("ERP 4711", dialog), TMainDM::srSent) << lastDialogText();
  dialogs->setOnPresent(nullptr);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(launcher->opened().empty());
  EXPECT_EQ(dm->LastOrderNumber, newestNumber()) << "kept for the window after the cart was emptied";
}

TEST_F(LostAnswerTest, AnArchiveThatCannotBeWrittenNeitherKeepsTheDraftNorLosesTheTemplate) {
  loginAs("demo");
  // The archive's index cannot be replaced: a folder stands where its file goes.
  const fs::path index = fs::path(Paths().LocalDBDir) / std::string(TTableSchema::Get("OrderHistory").FileName);
  fs::remove(index);
  fs::create_directories(index / "blocked");

  fillCart();
  EXPECT_EQ(dm->SendOrder("Bez archivu", dialog), TMainDM::srSent) << lastDialogText();
  EXPECT_TRUE(shown("Uložení objednávky se nezdařilo!"));
  EXPECT_FALSE(dm->vtBackup.Locate("ID", {Variant(draft)})) << "the draft does not stay looking unsent";
  EXPECT_EQ(rowsOnDisk("OrderBackup"), 0);
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
  EXPECT_FALSE(dm->HasPendingOrder());

  fillCart();
  dialog.keepAsTemplate = true;
  dialogs->clear();
  EXPECT_EQ(dm->SendOrder("Šablóna", dialog), TMainDM::srSent) << lastDialogText();
  EXPECT_TRUE(shown("Uložení objednávky se nezdařilo!"));
  bool keptTemplate = false;
  for (dm->vtBackup.First(); !dm->vtBackup.Eof(); dm->vtBackup.Next())
    keptTemplate = keptTemplate || (dm->vtBackup.FieldByName("OrderType").AsInteger() == otTemplate &&
                                    dm->vtBackup.FieldByName("Description").AsString() == "Šablóna");
  EXPECT_TRUE(keptTemplate);
}

} // namespace
} // namespace tonvel
