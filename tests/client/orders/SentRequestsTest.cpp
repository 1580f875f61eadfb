// What the client sends and how it takes the answers: the recalculation and
// the order requests as a scripted service over HTTPS receives them, field
// by field against the cart and its totals, and the recalculation's answer
// written into the cart lines.
#include "client/CatalogueTestSupport.h"
#include "client/ScriptedOrderingService.h"

#include "client/catalogue/PriceFlags.h"
#include "common/AppPaths.h"

#include <filesystem>
#include <map>

namespace tonvel {
namespace {

namespace fs = std::filesystem;
using test::C;

// What the scripted server answers for a product in the recalculation.
struct Answer {
  // price goes into the line's Price and FinalPrice, base into BasePrice and SalePrice, and fee
  // into PackagingFee. With priceInfo false the line comes back without any price make-up.
  const char* price = "0";
  const char* base = "0";
  const char* fee = "0";
  bool priceInfo = true;
};

class SentRequestsTest : public test::CatalogueFixture {
protected:
  // Product 1 is sold only in whole packages of 6, and the budget is on at 50 %. The scripted
  // server prices sit below the catalogue: 9.5, 18 and 27 against 10, 20 and 30.
  void SetUp() override {
    CatalogueFixture::SetUp();
    addProduct({.Cis = 1, .Flagy = PriceFlags::ProductWholePackagesOnly, .Baleni = 6, .CenaV1 = "10",
                .Naz = "Farba"});
    addProduct({.Cis = 2, .CenaV1 = "20", .Naz = "Riedidlo"});
    addProduct({.Cis = 3, .CenaV1 = "30", .Naz = "Lak"});
    dm->Session.SaleBudgetEnabled = true;
    dm->Session.SaleBudgetPercent = C("50");
    loopback.connect(*dm);
    // Echoes every requested line with its quantity and the price from answers. An ID with no
    // entry gets a default Answer of zeros, because map operator[] inserts one.
    loopback.service.onUpdateOrder = [this](const tvRTUpdateOrderRequest& rq, tvRTUpdateOrderResponse& rs) {
      rs.Items.create();
      for (const tvRTSaleItem& in : rq.Items) {
        const Answer& a = answers[in.ID];
        tvRTSaleItem& out = rs.Items.add();
        out.ID = in.ID;
        out.Qty = in.Qty;
        out.Price = C(a.price);
        if (!a.priceInfo) continue;
        tvRTPriceInfo& p = *out.PriceInfo;
        p.BasePrice = C(a.base);
        p.SalePrice = C(a.base);
        p.FinalPrice = C(a.price);
        p.PackagingFee = C(a.fee);
        p.FinalPriceType = 1;
      }
      return test::Success();
    };
    // Saving succeeds unconditionally with a fixed RID and document number.
    loopback.service.onSaveOrder = [](const tvRTSaveOrderRequest&, tvRTSaveOrderResponse& rs) {
      rs.ZakRID = 77;
      rs.ZakDocID = "2026/0077";
      return test::Success();
    };
    answers[1] = {"9.5", "10"};
    answers[2] = {"18", "20"};
    answers[3] = {"27", "30"};
  }

  // Product 3 at a budget price the customer chose.
  void budgetPrice(const char* price) {
    // Sets product 3's cart price directly and marks it as a budget price.
    TMemTable& t = dm->vtProductOrder;
    ASSERT_TRUE(t.Locate("Cis", {Variant(3)}));
    t.Edit();
    t.FieldByName("Cena").SetAsCurrency(C(price));
    t.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
    t.Post();
  }

  void fillCart() {
    order(1, 7);  // rounded up to 12 when sent
    order(2, 3);
    order(3, 2);
    budgetPrice("25");
    // Recalculates locally, so the totals include the edited budget line before anything is sent.
    dm->RecalcOrder(false, false, false);
  }

  // Finds a line by product ID; the throw makes an absent line fail the case instead of reading
  // past the list.
  static const tvRTSaleItem& line(const tvRTSaleItems& items, int32_t cis) {
    for (const tvRTSaleItem& i : items)
      if (i.ID == cis) return i;
    throw std::runtime_error("no line of product " + std::to_string(cis));
  }

  // Joins the last dialog's three texts for assertion messages, or gives an empty string when no
  // dialog was shown.
  std::string lastDialog() const {
    return dialogs->count() ? dialogs->last().instruction + " / " + dialogs->last().content + " / " + dialogs->last().detail
                            : std::string();
  }

  // Concatenates every file in the log folder, whatever its date.
  std::string todaysLog() {
    std::string text;
    for (const auto& e : fs::directory_iterator(Paths().LogDir)) text += test::ReadText(e.path());
    return text;
  }

  test::LoopbackService<test::ScriptedOrderingService> loopback;
  std::map<int32_t, Answer> answers;
};

TEST_F(SentRequestsTest, TheRecalculationSendsEveryLineAsTheCartHoldsIt) {
  fillCart();
  // Totals are taken before sending, because the request must carry the local available totals.
  const TOrderTotals before = dm->Totals;
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialog();
  ASSERT_EQ(loopback.service.updateOrderRequests.size(), 1u);
  const tvRTUpdateOrderRequest& rq = loopback.service.updateOrderRequests[0];
  EXPECT_FALSE(rq.CurrentRecord);
  EXPECT_EQ(rq.BasePriceTotal, before.BaseTotalAvail);
  EXPECT_EQ(rq.FinalPriceTotal, before.FinalTotalAvail);
  EXPECT_EQ(rq.StockID, dm->CurrentStockID);
  EXPECT_EQ(rq.PriceCalcMode, dm->Session.PriceCalcMode);
  EXPECT_FALSE(rq.SetPreOrder);
  ASSERT_EQ(rq.Items.size(), 3u);
  struct Expected {
    int32_t cis;
    const char* qty;
    const char* price;
  } expected[] = {{1, "12", "10"}, {2, "3", "20"}, {3, "2", "25"}};
  // Product 1's 7 goes out as 12, two whole packages. Product 3 goes out at its budget price 25,
  // not the catalogue's 30.
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.cis);
    const tvRTSaleItem& i = line(rq.Items, e.cis);
    EXPECT_EQ(i.Qty, C(e.qty));
    EXPECT_EQ(i.Price, C(e.price));
    EXPECT_EQ(i.PriceInfo.ifPresent(), nullptr) << "the recalculation sends no price make-up";
  }

  // The row the user is on goes alone, marked as such.
  ASSERT_TRUE(dm->vtProduct.Locate("Cis", {Variant(2)}));
  // The current row is the one vtProduct is positioned on, here product 2.
  ASSERT_TRUE(dm->ProcessUpdateOrder(true));
  const tvRTUpdateOrderRequest& current = loopback.service.updateOrderRequests.back();
  EXPECT_TRUE(current.CurrentRecord);
  ASSERT_EQ(current.Items.size(), 1u);
  EXPECT_EQ(current.Items[0].ID, 2);
}

TEST_F(SentRequestsTest, TheOrderCarriesTheCartAndTheTotalsTheCustomerSaw) {
  // Set before the first recalculation so that product 2 comes back with a 1.5 packaging fee,
  // which must reach the order head.
  answers[2].fee = "1.5";
  fillCart();
  ASSERT_TRUE(dm->ProcessUpdateOrder(false)) << lastDialog();
  // OrderParams is reset first, so only the fields set here reach the request.
  dm->OrderParams.Reset();
  dm->OrderParams.OrderRef = "ERP 4711";
  dm->OrderParams.SalesNoteText = "Pro obchod";
  dm->OrderParams.ShippingNoteText = "Pro dopravu";
  dm->OrderParams.ShippingRequired = true;
  dm->OrderParams.ShippingDate = DateTime::parseIso8601("2026-12-20");
  const TOrderTotals totals = dm->Totals;
  // The cart as the customer confirmed it (a sent order empties it).
  struct CartLine {
    Currency mnoz, cena, cena1, origFinalPrice, packagingFee;
    bool budget = false;
    int32_t finalPriceType = 0;
  };
  // Each line's values are captured before ProcessSaveOrder, since sending empties the cart.
  std::map<int32_t, CartLine> cartLines;
  for (dm->vtProductOrder.First(); !dm->vtProductOrder.Eof(); dm->vtProductOrder.Next()) {
    const int32_t cis = dm->vtProductOrder.FieldByName("Cis").AsInteger();
    TMemTable& cart = priced(cis);
    cartLines[cis] = {cart.FieldByName("Mnoz").AsCurrency(),           cart.FieldByName("Cena").AsCurrency(),
                      cart.FieldByName("Cena1").AsCurrency(),          cart.FieldByName("OrigFinalPrice").AsCurrency(),
                      cart.FieldByName("PackagingFee").AsCurrency(),   cart.FieldByName("BudgetPriceApplied").AsBoolean(),
                      cart.FieldByName("FinalPriceType").AsInteger()};
  }
  ASSERT_TRUE(dm->ProcessSaveOrder()) << lastDialog();
  ASSERT_EQ(loopback.service.saveOrderRequests.size(), 1u);
  const tvRTSaveOrderRequest& rq = loopback.service.saveOrderRequests[0];

  EXPECT_EQ(rq.OrderRef, "ERP 4711");
  EXPECT_EQ(rq.SalesNoteText, "Pro obchod");
  EXPECT_EQ(rq.ShippingNoteText, "Pro dopravu");
  EXPECT_TRUE(rq.ShippingRequired);
  EXPECT_EQ(rq.ShippingDate, DateTime::parseIso8601("2026-12-20"));
  EXPECT_EQ(rq.BasePrice, totals.BaseTotalAvail);
  EXPECT_EQ(rq.FinalPrice, totals.FinalTotalAvail);
  EXPECT_EQ(rq.ItemsQtySum, totals.ItemsQtySum);
  EXPECT_EQ(rq.ItemsQtyWhole, totals.ItemsQtyWhole);
  EXPECT_EQ(rq.WholenessFactor, totals.WholenessFactor);
  EXPECT_EQ(rq.ShippingFee, totals.ShippingFee);
  EXPECT_EQ(rq.PackagingFee, totals.PackagingFee);
  EXPECT_EQ(rq.PackagingFee, C("1.5"));
  EXPECT_EQ(rq.PackagingRate, totals.PackagingRate);
  EXPECT_EQ(rq.BudgetAllowed, totals.BudgetAllowed);
  EXPECT_EQ(rq.BudgetApplied, totals.BudgetApplied);
  EXPECT_EQ(rq.StockID, dm->CurrentStockID);

  // Every line as the cart holds it, and the head is the sum of its lines:
  // what the server stores is what the customer confirmed.
  ASSERT_EQ(rq.Items.size(), cartLines.size());
  int64_t pieces = 0;
  Currency base, final;
  // For a budget line, the final price sent is the server's reference price and the budget price
  // is the line's own. Other lines send their price as final and zero as budget price.
  for (const tvRTSaleItem& i : rq.Items) {
    SCOPED_TRACE(i.ID);
    ASSERT_EQ(cartLines.count(i.ID), 1u);
    const CartLine& cart = cartLines[i.ID];
    const bool budget = cart.budget;
    EXPECT_EQ(i.Qty, cart.mnoz);
    EXPECT_EQ(i.Price, cart.cena);
    const tvRTPriceInfo* p = i.PriceInfo.ifPresent();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->BasePrice, cart.cena1);
    EXPECT_EQ(p->IsBudgetPrice, budget);
    EXPECT_EQ(p->OrigFinalPrice, cart.origFinalPrice);
    EXPECT_EQ(p->FinalPrice, budget ? p->OrigFinalPrice : i.Price);
    EXPECT_EQ(p->BudgetPrice, budget ? i.Price : Currency());
    EXPECT_EQ(p->PackagingFee, cart.packagingFee);
    EXPECT_EQ(p->FinalPriceType, cart.finalPriceType);
    // Head sums use whole pieces. With these answers that gives 12 + 3 + 2 = 17 pieces and a final
    // price of 12 × 9.5 + 3 × 18 + 2 × 25 = 218.
    pieces += i.Qty.trunc();
    base += p->BasePrice * i.Qty.trunc();
    final += i.Price * i.Qty.trunc();
  }
  EXPECT_EQ(pieces, rq.ItemsQtySum);
  EXPECT_EQ(base, rq.BasePrice);
  EXPECT_EQ(final, rq.FinalPrice);
  EXPECT_EQ(line(rq.Items, 1).Qty, C("12"));
  EXPECT_EQ(line(rq.Items, 3).Price, C("25"));
  EXPECT_EQ(line(rq.Items, 3).PriceInfo->OrigFinalPrice, C("27")) << "the server's reference price";
}

TEST_F(SentRequestsTest, TheAnswerIsWrittenIntoTheLinesAsTheServerGaveIt) {
  fillCart();
  // The fee is set after fillCart but before the update, so it still reaches product 2 in the
  // answer.
  answers[2].fee = "1.5";
  ASSERT_TRUE(dm->ProcessUpdateOrder(false));

  // A budget line keeps its price; its reference price is the server's and
  // stays so through the local recalculation that follows.
  EXPECT_EQ(cur(3, "Cena"), C("25"));
  EXPECT_EQ(cur(3, "OrigFinalPrice"), C("27"));
  dm->RecalcOrder(false, false, false);
  EXPECT_EQ(cur(3, "OrigFinalPrice"), C("27"));
  EXPECT_EQ(dm->Totals.BudgetApplied, C("4")) << "(27 - 25) x 2";

  // The packaging surcharge follows the server's answer both ways.
  EXPECT_EQ(cur(2, "PackagingFee"), C("1.5"));
  EXPECT_EQ(dm->Totals.PackagingFee, C("1.5"));
  // Clearing the fee in the next answer clears it on the line and in the totals; no fee is kept
  // from an earlier answer.
  answers[2].fee = "0";
  ASSERT_TRUE(dm->ProcessUpdateOrder(false));
  EXPECT_EQ(cur(2, "PackagingFee"), C("0"));
  EXPECT_EQ(dm->Totals.PackagingFee, C("0"));

  // A line answered without its price make-up keeps the local prices, and
  // the log says so.
  answers[1] = {"0", "0", "0", false};
  ASSERT_TRUE(dm->ProcessUpdateOrder(false));
  EXPECT_EQ(cur(1, "Cena1"), C("10"));
  EXPECT_EQ(cur(1, "Cena2"), C("10"));
  EXPECT_EQ(cur(1, "Cena"), C("10"));
  EXPECT_NE(todaysLog().find("server vrátil položku bez cenových údajů"), std::string::npos);
  EXPECT_EQ(cur(2, "Cena"), C("18")) << "the other lines take the server's prices";
}

} // namespace
} // namespace tonvel
