// The login answer's session data built from the demo data.

#include <gtest/gtest.h>

#include "DemoDataTestSupport.h"
#include "demo-server/data/DemoWireForms.h"
#include "store/TStockList.h"

namespace tonvel {
namespace {

using test::SmallDemoData;

// The demo account logs in as its own customer, passing its own CDo, so every part of the answer
// comes from that one customer's records.
TEST(DemoWireForms, CustomerLoginCarriesCustomerDiscountsInvoicesAndStock) {
  const DemoDataset& data = SmallDemoData();
  // FindAccount and FindCustomer are dereferenced unchecked, so SmallDemoData must hold the
  // account "demo" and its customer.
  const DemoAccount& demo = *data.FindAccount("demo");
  const DemoCustomer& customer = *data.FindCustomer(demo.CDo);
  const tvRTSessionData s = MakeSessionData(data, demo, demo.CDo);

  // A customer login must come out as LoginType 1 with UserID 0; the staff login in the last test
  // gives 2 and its own UserID.
  EXPECT_EQ(s.User->LoginType, 1);
  EXPECT_EQ(s.User->UserID, 0);
  EXPECT_EQ(s.User->AccessID, demo.AccessID);
  EXPECT_TRUE(s.User->BudgetEnabled);
  EXPECT_EQ(s.Customer->CDo, customer.CDo);
  EXPECT_EQ(s.Customer->Name, customer.Name);
  // Equal counts alone would pass with different flags, so one known flag is also looked up, a
  // negative index meaning it is absent.
  EXPECT_EQ(s.Customer->Flags.size(), customer.Flags.size());
  EXPECT_GE(s.Customer->Flags.indexOf(tvCustomerFlag_ExportDatabase), 0);
  EXPECT_TRUE(s.Customer->SaleBudget->Enabled);
  EXPECT_EQ(s.Customer->ShippingAddress->City, customer.ShippingAddress.City);
  EXPECT_FALSE(s.SuperiorCustomer.present());

  const tvRTDataSet& rabat = *s.Rabat->RabatDataSet;
  // The record count must equal the dataset's discounts for this customer, and the rows decoded
  // from the stream must equal that count, so the header and the payload agree.
  EXPECT_EQ(rabat.Records, static_cast<int32_t>(data.DiscountsFor(demo.CDo).size()));
  EXPECT_EQ(test::DemoTableRows(rabat.DataSetStream), rabat.Records);

  const tvRTInvoiceBalance& balance = *s.InvoiceBalance;
  // An overdue amount exists while blocking stays off, so overdue invoices alone must not block
  // this customer.
  EXPECT_GT(balance.OverdueTotal, Currency());
  EXPECT_EQ(test::DemoTableRows(balance.InvoiceDataSet->DataSetStream), balance.InvoiceDataSet->Records);
  EXPECT_FALSE(balance.BlockingIsActive);

  ASSERT_EQ(s.Stock->StockList.size(), 1u);
  EXPECT_EQ(s.Stock->StockList[0].FieldName, "SKL_SBB");
  // The client knows one warehouse; the demo's must be that one, or the
  // actions bound to it would never apply in the client.
  const TStock* own = GlobalStockList().FindItem(s.Stock->StockList[0].FieldName);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(s.Stock->StockList[0].StockID, own->Cis);
  EXPECT_EQ(s.Stock->StockList[0].StockName, own->Name);
  std::vector<int32_t> networks;
  for (const tvRTMembershipItem& m : s.Membership->MembershipList) networks.push_back(m.NetworkID);
  EXPECT_EQ(networks, (std::vector<int32_t>{1, 3, 5}));
}

// A branch's answer must carry its head office, found through the customer's CD1, and the head
// office's discount rows must be among the branch's own.
TEST(DemoWireForms, BranchGetsItsHeadOfficeAndBlockedCustomerIsBlocked) {
  const DemoDataset& data = SmallDemoData();
  const DemoAccount& branch = *data.FindAccount("pobocka");
  const tvRTSessionData s = MakeSessionData(data, branch, branch.CDo);
  ASSERT_TRUE(s.SuperiorCustomer.present());
  EXPECT_EQ(s.SuperiorCustomer->CDo, s.Customer->CD1);
  std::vector<int64_t> owners = test::DemoTableColumn(s.Rabat->RabatDataSet->DataSetStream, "CDo");
  EXPECT_NE(std::find(owners.begin(), owners.end(), s.Customer->CD1), owners.end());

  // The blocked account must show its block three ways: BlockingIsActive, OverdueLevel 3 and the
  // OrderDisabled flag.
  const DemoAccount& blocked = *data.FindAccount("blokace");
  const tvRTSessionData b = MakeSessionData(data, blocked, blocked.CDo);
  EXPECT_TRUE(b.InvoiceBalance->BlockingIsActive);
  EXPECT_EQ(b.InvoiceBalance->OverdueLevel, 3);
  EXPECT_GE(b.Customer->Flags.indexOf(tvCustomerFlag_OrderDisabled), 0);
}

// A staff account chooses the customer it acts for, here the customer behind the account "ceny",
// not one of its own.
TEST(DemoWireForms, StaffActsForTheChosenCustomer) {
  const DemoDataset& data = SmallDemoData();
  const DemoAccount& rep = *data.FindAccount("zastupce");
  const int32_t cdo = data.FindAccount("ceny")->CDo;
  const tvRTSessionData s = MakeSessionData(data, rep, cdo);
  EXPECT_EQ(s.User->LoginType, 2);
  EXPECT_EQ(s.User->UserID, rep.UserID);
  EXPECT_EQ(s.Customer->CDo, cdo);
  EXPECT_GE(s.Customer->Flags.indexOf(tvCustomerFlag_CenyIndividual), 0);

  // Without a customer (staff before choosing one) only the user is there.
  const tvRTSessionData none = MakeSessionData(data, rep, 0);
  EXPECT_FALSE(none.Customer.present());
  EXPECT_EQ(none.User->ContactName, rep.ContactName);
}

} // namespace
} // namespace tonvel
