// A 200-line cart over the demo distributor's catalogue: after a full
// recalculation every line outside a reached action set has the price that
// pricing it alone, with the same order totals, gives. Catches state that
// leaks from one line into the next (the working record, action flags,
// texts) and lines priced against stale totals.
#include "client/ClientTestSupport.h"

#include "client/core/TMainDM.h"
#include "common/AppPaths.h"
#include "crypto/EncryptedStream.h"
#include "demo-server/data/DemoDataset.h"
#include "support/DemoCustomerSession.h"

#include <map>
#include <set>

namespace tonvel {
namespace {

class CartConsistencyTest : public test::ClientFixture {};

TEST_F(CartConsistencyTest, EveryLineOutsideASetIsPricedAsAlone) {
  const DemoDataset data(DemoDatasetOptions{});
  for (const auto& [name, bytes] : data.EncryptedFiles()) WriteFileAtomically(Paths().DBDir + name, bytes);
  TMainDM dm;
  dm.SkladChanged("SKL_SBB");
  for (int32_t customer : {1001, 1002}) {
    SCOPED_TRACE(customer);
    if (!data.FindCustomer(customer)) continue;
    dm.ResetOrderData();
    test::ApplyDemoCustomer(dm, data, customer);
    dm.InitProductFlags();

    // Set and goods-free products first, then every 13th product.
    std::set<int32_t> chosen;
    TMemTable items;
    items.CloneCursor(dm.vtActionSetItem);
    for (items.First(); !items.Eof() && chosen.size() < 80; items.Next())
      chosen.insert(items.FieldByName("Cis").AsInteger());
    for (int i = 1; chosen.size() < 200 && i <= dm.vtProductLink.RecordCount(); i += 13) {
      dm.vtProductLink.SetRecNo(i);
      chosen.insert(dm.vtProductLink.FieldByName("Cis").AsInteger());
    }
    int n = 0;
    for (int32_t cis : chosen) {
      ASSERT_TRUE(dm.vtProduct.Locate("Cis", {Variant(cis)}));
      dm.vtProduct.Edit();
      dm.vtProduct.FieldByName("Mnoz").SetAsInteger(1 + (n++ * 11) % 40);
      dm.vtProduct.Post();
    }
    ASSERT_EQ(dm.vtProductOrder.RecordCount(), 200);

    // The second run prices against the totals the first one left.
    dm.RecalcOrder(false, false, true);
    const TOrderTotals pricedWith = dm.Totals;
    dm.RecalcOrder(false, false, true);
    ASSERT_EQ(dm.Totals.BaseTotalAvail, pricedWith.BaseTotalAvail);
    ASSERT_EQ(dm.Totals.PackagingRate, pricedWith.PackagingRate);

    struct Line {
      int32_t mnoz;
      Currency cena;
      int32_t type;
    };
    std::map<int32_t, Line> lines;
    for (dm.vtProductTotal.First(); !dm.vtProductTotal.Eof(); dm.vtProductTotal.Next())
      lines[dm.vtProductTotal.FieldByName("Cis").AsInteger()] = {dm.vtProductTotal.FieldByName("Mnoz").AsInteger(),
                                                                  dm.vtProductTotal.FieldByName("Cena").AsCurrency(),
                                                                  dm.vtProductTotal.FieldByName("FinalPriceType").AsInteger()};
    int setLines = 0, checked = 0;
    for (const auto& [cis, line] : lines) {
      if (line.type == fptActionSet) {
        ++setLines;
        continue;
      }
      // Alone: an empty cart, a fresh working record, the same totals.
      dm.ResetOrderData();
      dm.Zbo.Reset();
      dm.Totals = pricedWith;
      dm.UseProductLinkCalc(false);
      ASSERT_TRUE(dm.vtProductLink.FindKey({Variant(cis)}));
      dm.vtProductLink.Edit();
      dm.vtProductLink.FieldByName("Mnoz").SetAsInteger(line.mnoz);
      dm.vtProductLink.Post();
      dm.UseProductLinkCalc(true);
      ASSERT_TRUE(dm.SyncProductLink(cis, false, true, true));
      dm.UseProductCalc();
      EXPECT_EQ(dm.vtProductLink.FieldByName("Cena").AsCurrency(), line.cena) << "product " << cis;
      ++checked;
    }
    EXPECT_GT(checked, 100);
    RecordProperty("set_lines_" + std::to_string(customer), setLines);
  }
}

} // namespace
} // namespace tonvel
