// The cart against the demo server: online recalculation, the checks that
// guard it, sending with the send-order dialog scripted, and the archive.
#include "OrderServerFixture.h"

#include "demo-server/server/DemoServiceState.h"
#include "demo-server/server/OrderStore.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace tonvel {
namespace {

using test::ScriptedSendDialog;
namespace fs = std::filesystem;

// The fixture supplies the demo server login, product lookup by predicate, quantity entry and cart
// line lookup.
class OrderServerTest : public test::OrderServerFixture {};

// A 6-piece product with bit 5 of Flagy set. The 13 pieces ordered round up to 18, the next
// multiple of 6, and one dialog reports the single rounded line.
TEST_F(OrderServerTest, RecalculationRoundsToWholePackagesAndTakesTheServersPrices) {
  loginAs("demo");
  const int32_t cis = product([](TMemTable& t) {
    return t.FieldByName("Baleni").AsInteger() == 6 && (t.FieldByName("Flagy").AsInteger() & (1 << 5));
  });
  order(cis, 13);
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialogText();
  ASSERT_EQ(dialogs->count(), 1u) << lastDialogText();
  EXPECT_EQ(dialogs->last().instruction, "Proběhla kontrola ucelených balení!");
  EXPECT_EQ(dialogs->last().content, "U 1 položek bylo množství zaokrouhleno směrem nahoru na ucelená balení.");
  EXPECT_EQ(line(cis).FieldByName("Mnoz").AsInteger(), 18);
  // A line carrying the server's price gets a CID no lower than the client's DataChangeID.
  EXPECT_GE(line(cis).FieldByName("CID").AsInteger(), dm->DataChangeID) << "marked as the server's price";
  EXPECT_GT(line(cis).FieldByName("Cena").AsCurrency(), Currency());
  EXPECT_NE(dm->LastRecalcTime, DateTime());
  EXPECT_EQ(served("UpdateOrder"), 1u);
}

// With sale budgets enabled, a line whose budget price was applied keeps its 0.5. The server's
// higher price goes only to OrigFinalPrice.
TEST_F(OrderServerTest, ABudgetLineKeepsItsPriceAndOnlyTheReferenceMoves) {
  loginAs("demo");
  const int32_t cis = product([](TMemTable& t) { return t.FieldByName("Baleni").AsInteger() <= 1; });
  order(cis, 2);
  TMemTable& t = line(cis);
  t.Edit();
  t.FieldByName("Cena").SetAsCurrency(Currency::parse("0.5"));
  t.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
  t.Post();
  dm->Session.SaleBudgetEnabled = true;
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialogText();
  EXPECT_EQ(line(cis).FieldByName("Cena").AsCurrency(), Currency::parse("0.5"));
  EXPECT_GT(line(cis).FieldByName("OrigFinalPrice").AsCurrency(), Currency::parse("0.5"));
}

// Both requests refuse an empty cart with the same dialog before contacting the server.
TEST_F(OrderServerTest, AnEmptyCartBlocksBothRequestsAndTheCurrentRowNeedsNoCart) {
  loginAs("demo");
  EXPECT_FALSE(dm->ProcessUpdateOrder(false));
  EXPECT_FALSE(dm->ProcessSaveOrder());
  ASSERT_EQ(dialogs->count(), 2u);
  EXPECT_EQ(dialogs->last().instruction, "Košík je prázdný!");
  EXPECT_EQ(dialogs->last().content, "Operace nebude provedena, protože košík je prázdný.");

  // AlertDisabled silences just the next such dialog and is cleared by it.
  dm->AlertDisabled = true;
  EXPECT_FALSE(dm->ProcessUpdateOrder(false));
  EXPECT_EQ(dialogs->count(), 2u) << "suppressed once";
  EXPECT_FALSE(dm->AlertDisabled);
  EXPECT_EQ(served("UpdateOrder") + served("SaveOrder"), 0u);

  // The row the user is on is recalculated alone, without the cart check.
  const int32_t cis = product([](TMemTable&) { return true; });
  ASSERT_TRUE(dm->vtProduct.Locate("Cis", {Variant(cis)}));
  // With true, only the current catalogue row is recalculated, so the empty cart is neither
  // checked nor reported.
  EXPECT_TRUE(dm->ProcessUpdateOrder(true)) << lastDialogText();
  EXPECT_EQ(served("UpdateOrder"), 1u);
  EXPECT_EQ(dialogs->count(), 2u);
}

// In pre-order mode every cart line must belong to the pre-order action. Here 987654 has no
// products, so sending stops and the offending line becomes the current cart row.
TEST_F(OrderServerTest, APreOrderLineOutsideTheActionBlocksSendingAndIsSelected) {
  loginAs("demo");
  const int32_t a = product([](TMemTable&) { return true; });
  order(a, 1);
  dm->PreOrderMode = true;
  dm->PreOrderID = 987654;  // no product belongs to it
  EXPECT_FALSE(dm->ProcessSaveOrder());
  EXPECT_EQ(dialogs->last().instruction, "Objednávka obsahuje neplatnou položku!");
  EXPECT_EQ(dm->vtProductOrder.FieldByName("Cis").AsInteger(), a);
  EXPECT_EQ(served("SaveOrder"), 0u);
}

// Sending from a saved draft deletes that draft and the automatic backup, and empties the cart. It
// writes one history record with the server's order number, the description and a file in the
// orders folder, then opens the order's document.
TEST_F(OrderServerTest, SendingArchivesTheOrderOpensItsDocumentAndEmptiesTheCart) {
  loginAs("demo");
  const int32_t a = product([](TMemTable& t) { return t.FieldByName("Baleni").AsInteger() <= 1; });
  order(a, 3);
  dm->SaveOrderBackup(otBackup, "Koncept", false);
  const int32_t draft = dm->CurrentBackupID;
  ScriptedSendDialog dialog;
  dialog.params.SalesNoteText = "Prosím rýchlo";
  ASSERT_EQ(dm->SendOrder("Objednávka 12", dialog), TMainDM::srSent) << lastDialogText();
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(served("SaveOrder"), 1u);
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0) << "the cart is emptied";
  EXPECT_FALSE(fs::exists(fs::path(Paths().OrdersDir) / "AutoBackup.txt"));
  EXPECT_FALSE(dm->vtBackup.Locate("ID", {Variant(draft)})) << "the draft it came from is gone";
  ASSERT_EQ(dm->vtHistory.RecordCount(), 1);
  const std::string number = dm->vtHistory.FieldByName("OrderNumber").AsString();
  EXPECT_FALSE(number.empty());
  EXPECT_EQ(dm->vtHistory.FieldByName("Description").AsString(), "Objednávka 12");
  EXPECT_TRUE(fs::exists(fs::path(Paths().OrdersDir) / dm->vtHistory.FieldByName("FileName").AsString()));
  bool info = false;
  for (const auto& m : dialogs->messages())
    if (m.instruction == "Objednávka úspěšně vytvořena!") {
      info = true;
      EXPECT_NE(m.content.find("Číslo objednávky: " + number), std::string::npos) << m.content;
    }
  EXPECT_TRUE(info);
  EXPECT_FALSE(launcher->opened().empty()) << "the order's document was opened";
}

// Answering 7 to the question asked before the send dialog stops the send before the dialog is
// shown. A later send with keepAsTemplate set stores the cart as a template under the given
// description.
TEST_F(OrderServerTest, ATemplateSurvivesTheSendAndNoMeansNothingIsSent) {
  loginAs("demo");
  const int32_t a = product([](TMemTable& t) { return t.FieldByName("Baleni").AsInteger() <= 1; });
  order(a, 2);
  ScriptedSendDialog dialog;
  dialogs->queueAnswer(7);  // "Pokračovat k odeslání?" No
  EXPECT_EQ(dm->SendOrder("", dialog), TMainDM::srNotSent);
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_EQ(served("SaveOrder"), 0u);
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 1);

  dialog.keepAsTemplate = true;
  ASSERT_EQ(dm->SendOrder("Týždenná", dialog), TMainDM::srSent) << lastDialogText();
  ASSERT_EQ(dm->vtBackup.RecordCount(), 1);
  EXPECT_EQ(dm->vtBackup.FieldByName("OrderType").AsInteger(), otTemplate);
  EXPECT_EQ(dm->vtBackup.FieldByName("Description").AsString(), "Týždenná");
}

// A fresh server is started in a mode that returns an empty document number. The client then uses
// "RID" followed by the record number.
TEST_F(OrderServerTest, AnEmptyDocumentNumberBecomesTheRecordNumber) {
  ScenarioSwitches scenario;
  scenario.emptyDocNumber = true;
  startServer(60, scenario);
  dm->SetServerURL(server->b2bUrl());
  loginAs("demo");
  order(product([](TMemTable& t) { return t.FieldByName("Baleni").AsInteger() <= 1; }), 1);
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialogText();
  dm->OrderParams.Reset();
  ASSERT_TRUE(dm->ProcessSaveOrder()) << lastDialogText();
  ASSERT_GT(dm->LastOrderRID, 0);
  EXPECT_EQ(dm->LastOrderNumber, "RID" + std::to_string(dm->LastOrderRID));
}

// The order the server stores is the cart the customer confirmed: every
// line as the cart holds it, the head's totals the cart's totals and the
// sums of those lines.
TEST_F(OrderServerTest, TheStoredOrderIsTheCartAndTheTotalsTheCustomerSaw) {
  loginAs("demo");
  std::vector<int32_t> products;
  for (int32_t baleni : {1, 6, 12}) {
    products.push_back(product([&](TMemTable& t) {
      return t.FieldByName("Baleni").AsInteger() == baleni &&
             std::find(products.begin(), products.end(), t.FieldByName("Cis").AsInteger()) == products.end();
    }));
  }
  order(products[0], 3);
  order(products[1], 13);
  order(products[2], 24);
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialogText();
  dm->OrderParams.Reset();
  dm->OrderParams.OrderRef = "Stavba 7";
  const TOrderTotals totals = dm->Totals;
  // The lines as the customer confirmed them (a sent order empties the cart).
  struct CartLine {
    Currency mnoz, cena, cena1, packagingFee;
  };
  std::map<int32_t, CartLine> cart;
  for (dm->vtProductOrder.First(); !dm->vtProductOrder.Eof(); dm->vtProductOrder.Next()) {
    TMemTable& t = dm->vtProductOrder;
    cart[t.FieldByName("Cis").AsInteger()] = {t.FieldByName("Mnoz").AsCurrency(), t.FieldByName("Cena").AsCurrency(),
                                              t.FieldByName("Cena1").AsCurrency(),
                                              t.FieldByName("PackagingFee").AsCurrency()};
  }
  ASSERT_TRUE(dm->ProcessSaveOrder()) << lastDialogText();

  // The demo server keeps orders in SQLite. Its key is the client's RID minus the server's RID
  // base.
  OrderStore store(serverFolder_->path() / "data" / "orders.sqlite");
  const std::optional<StoredOrder> stored = store.find(dm->LastOrderRID - DemoServiceState::StoredOrderRidBase);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->orderRef, "Stavba 7");
  EXPECT_EQ(stored->basePrice, totals.BaseTotalAvail);
  EXPECT_EQ(stored->finalPrice, totals.FinalTotalAvail);
  EXPECT_EQ(stored->itemsQtySum, totals.ItemsQtySum);
  EXPECT_EQ(stored->itemsQtyWhole, totals.ItemsQtyWhole);
  EXPECT_EQ(stored->wholenessFactor, totals.WholenessFactor);
  EXPECT_EQ(stored->packagingFee, totals.PackagingFee);
  EXPECT_EQ(stored->packagingRate, totals.PackagingRate);
  EXPECT_EQ(stored->budgetAllowed, totals.BudgetAllowed);
  EXPECT_EQ(stored->budgetApplied, totals.BudgetApplied);
  EXPECT_EQ(stored->stockId, dm->CurrentStockID);
  ASSERT_EQ(stored->lines.size(), cart.size());
  int64_t pieces = 0;
  Currency final, fees;
  // Rebuilds the head's totals from the stored lines: whole pieces, price times whole pieces, and
  // the sum of the packaging fees.
  for (const StoredOrderLine& l : stored->lines) {
    SCOPED_TRACE(l.productId);
    ASSERT_EQ(cart.count(l.productId), 1u);
    const CartLine& c = cart[l.productId];
    EXPECT_EQ(l.qty, c.mnoz);
    EXPECT_EQ(l.price, c.cena);
    ASSERT_TRUE(l.hasPriceInfo);
    EXPECT_EQ(l.priceInfo.basePrice, c.cena1);
    EXPECT_EQ(l.priceInfo.packagingFee, c.packagingFee);
    pieces += l.qty.trunc();
    final += l.price * l.qty.trunc();
    fees += l.priceInfo.packagingFee;
  }
  EXPECT_EQ(pieces, stored->itemsQtySum);
  EXPECT_EQ(fees, stored->packagingFee);
  EXPECT_EQ(final, stored->finalPrice) << "every line is in stock";
}

// A second login with items in the cart sends exactly one online recalculation.
TEST_F(OrderServerTest, AFreshDatabaseAtLoginRecalculatesTheCartOnline) {
  loginAs("demo");
  const int32_t a = product([](TMemTable&) { return true; });
  order(a, 2);
  const size_t before = served("UpdateOrder");
  ASSERT_TRUE(login("demo")) << lastDialogText();
  EXPECT_EQ(served("UpdateOrder"), before + 1);
}

} // namespace
} // namespace tonvel
