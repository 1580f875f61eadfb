/*
 * Turns the demo dataset's customer records into the ordering service's wire structures and builds
 * a login's whole session data from them. MakeSessionData fills the user and a single fixed
 * warehouse first, then looks up the customer, and stops there when the customer number is
 * unknown. For a known customer it adds the customer and its head office through MakeWireCustomer,
 * the discount rows and the open invoices as table streams wrapped by WireDataSet, the overdue
 * balance and the memberships. The two helpers in the anonymous namespace copy an address and wrap
 * a finished stream as one complete data set.
 */
#include "demo-server/data/DemoWireForms.h"

#include "demo-server/data/DemoTables.h"

namespace tonvel {

namespace {

// Copies the four address fields into a new wire address and moves it into the Struct wrapper.
Struct<tvRTAddress> WireAddress(const DemoAddress& a) {
  tvRTAddress w;
  w.State = a.State;
  w.Street = a.Street;
  w.City = a.City;
  w.ZIP = a.ZIP;
  return Struct<tvRTAddress>(std::move(w));
}

// Each stream built here already holds all its rows, so Eof is always true and the client is told
// that no further page follows; callers pass the row count of the same vector the stream was built
// from.
Struct<tvRTDataSet> WireDataSet(Bytes stream, int32_t records) {
  tvRTDataSet d;
  d.DataSetStream = std::move(stream);
  d.Records = records;
  d.Eof = true;
  return Struct<tvRTDataSet>(std::move(d));
}

} // namespace

// Flags.create() runs before the loop, so a customer with no flags still sends a present, empty
// set; each flag is passed through int32_t, so demo flags and wire flags must keep equal numeric
// values.
tvRTCustomer MakeWireCustomer(const DemoCustomer& c) {
  tvRTCustomer w;
  w.CDo = c.CDo;
  w.CD1 = c.CD1;
  w.ICO = c.ICO;
  w.DIC = c.DIC;
  w.Abbr = c.Abbr;
  w.Name = c.Name;
  w.Flags.create();
  for (DemoFlag f : c.Flags) w.Flags.add(static_cast<tvCustomerFlag>(static_cast<int32_t>(f)));
  tvRTPayment& pay = w.Payment.get();
  pay.NoShippingFee = c.NoShippingFee;
  pay.ShippingEnabled = c.ShippingEnabled;
  pay.NextShippingDay = c.NextShippingDay;
  pay.PaymentMethod = c.PaymentMethod;
  pay.DueDays = c.DueDays;
  w.Surcharge = c.Surcharge;
  tvRTSaleBudget& budget = w.SaleBudget.get();
  budget.Enabled = c.BudgetEnabled;
  budget.Percent = c.BudgetPercent;
  budget.MinValue = c.BudgetMinValue;
  w.DefaultText = c.DefaultText;
  w.PriceCalcType = c.PriceCalcType;
  w.BillingAddress = WireAddress(c.BillingAddress);
  w.ShippingAddress = WireAddress(c.ShippingAddress);
  return w;
}

tvRTSessionData MakeSessionData(const DemoDataset& data, const DemoAccount& account, int32_t cdo) {
  tvRTSessionData s;
  tvRTUser& user = s.User.get();
  user.UserID = account.UserID;
  user.AccessID = account.AccessID;
  user.LoginType = static_cast<int32_t>(account.LoginType);
  user.ContactName = account.ContactName;
  user.ContactDetail = account.ContactDetail;
  user.PriceCalcMode = account.PriceCalcMode;

  // The warehouse list always holds exactly one entry, taken from DemoDataset's constants,
  // whatever customer is asked for.
  tvRTStockItem& stock = s.Stock.get().StockList.add();
  stock.StockID = DemoDataset::StockID;
  stock.StockName = std::string(DemoDataset::StockName);
  stock.FieldName = std::string(DemoDataset::StockFieldName);

  const DemoCustomer* customer = data.FindCustomer(cdo);
  // For an unknown customer number the answer carries only the user and the warehouse; budget,
  // customer, discounts, invoices and memberships stay at their defaults.
  if (!customer) return s;
  user.BudgetEnabled = customer->BudgetEnabled;
  s.Customer = Struct<tvRTCustomer>(MakeWireCustomer(*customer));
  // A CD1 of zero or less means no head office; a positive CD1 that is not found also leaves
  // SuperiorCustomer unset.
  if (const DemoCustomer* head = customer->CD1 > 0 ? data.FindCustomer(customer->CD1) : nullptr)
    s.SuperiorCustomer = Struct<tvRTCustomer>(MakeWireCustomer(*head));

  const std::vector<DemoDiscount> discounts = data.DiscountsFor(cdo);
  s.Rabat.get().RabatDataSet =
      WireDataSet(MakeDiscountTableBytes(discounts), static_cast<int32_t>(discounts.size()));

  // The same open-invoice list feeds the overdue total and the invoice table below, so the table's
  // rows and its Records count agree.
  const auto open = data.DocumentsFor(cdo, DemoDocOpenInvoices, DateTime(), DateTime());
  tvRTInvoiceBalance& balance = s.InvoiceBalance.get();
  Currency overdue;
  // Only invoices already past due on data.Today() count; with open invoices of 40 and 60 where
  // only the second is late, OverdueTotal is 60.
  for (const DemoDocument* d : open)
    if (d->DaysOverdue(data.Today()) > 0) overdue += d->Doplatit;
  balance.OverdueTotal = overdue;
  // With nothing overdue the level, header, message and blocking stay at their defaults; otherwise
  // the OrderDisabled flag chooses level 3 with blocking active, and its absence level 2 without.
  if (overdue > Currency()) {
    const bool blocked = customer->HasFlag(DemoFlag::OrderDisabled);
    balance.OverdueLevel = blocked ? 3 : 2;
    balance.OverdueHeader = "Evidujeme faktury po splatnosti";
    balance.OverdueMessage = "Celková dlužná částka po splatnosti je " + overdue.toFixed(2) + " EUR.";
    balance.BlockingIsActive = blocked;
  }
  balance.InvoiceDataSet = WireDataSet(MakeDocumentTableBytes(open, DemoDocOpenInvoices, data.Today()), static_cast<int32_t>(open.size()));

  tvRTMembership& membership = s.Membership.get();
  membership.MembershipList.create();
  for (const DemoMembership& m : customer->Memberships) {
    tvRTMembershipItem& item = membership.MembershipList.add();
    item.NetworkID = m.NetworkID;
    item.NetworkAbbr = m.NetworkAbbr;
    item.NetworkName = m.NetworkName;
    item.ValidFrom = m.ValidFrom;
    item.ValidTo = m.ValidTo;
  }
  return s;
}

} // namespace tonvel
