/*
 * Builds session data for the login and session tests. RabatStream and SaldoStream write rows into
 * a TMemTable with fixed columns and return its saved bytes. FullSessionData fills a
 * tvRTSessionData with parameters, a user, discounts, stock, the customer, a superior customer, an
 * invoice balance, memberships and benefits, and embeds those streams as data-set fields. The
 * values include text with diacritics, markup characters, line breaks and quotes, negative and
 * four-decimal amounts, date-times, and a list element left at its defaults.
 */
#pragma once
// Session data of a login answer for the session and login tests: a
// customer with every part filled, and data-set streams in the table
// engine's format.

#include "remote/contracts/B2BSession.h"
#include "store/TMemTable.h"

#include <cstdint>
#include <vector>

namespace tonvel::test {

// One discount row: customer, type, index, percentage.
struct RabatRow {
  int32_t CDo;
  int32_t Type;
  int32_t Index;
  const char* Rabat;
};

// All fields are created before Open, and then each row is appended and posted in the given order.
// Abbr is derived as "R" followed by the index, so index 1 gives "R1".
inline Bytes RabatStream(const std::vector<RabatRow>& rows) {
  TMemTable t;
  t.CreateField(ftInteger, "CDo");
  t.CreateField(ftInteger, "Type");
  t.CreateField(ftString, "Abbr", 30);
  t.CreateField(ftInteger, "Index");
  t.CreateField(ftCurrency, "Rabat");
  t.Open();
  for (const RabatRow& r : rows) {
    t.Append();
    t.FieldByName("CDo").SetAsInteger(r.CDo);
    t.FieldByName("Type").SetAsInteger(r.Type);
    t.FieldByName("Abbr").SetAsString("R" + std::to_string(r.Index));
    t.FieldByName("Index").SetAsInteger(r.Index);
    // The percentage is given as text and parsed to Currency, so a value such as "1.5" is stored
    // without going through a binary float.
    t.FieldByName("Rabat").SetAsCurrency(Currency::parse(r.Rabat));
    t.Post();
  }
  // The saved table is copied into Bytes, the type the session's DataSetStream fields are assigned
  // from.
  const auto bytes = t.SaveToBytes();
  return Bytes(bytes.begin(), bytes.end());
}

// Open invoices: number and amount.
inline Bytes SaldoStream(const std::vector<std::pair<const char*, const char*>>& rows) {
  TMemTable t;
  t.CreateField(ftString, "Doklad", 20);
  t.CreateField(ftCurrency, "Castka");
  t.Open();
  for (const auto& [doc, amount] : rows) {
    t.Append();
    t.FieldByName("Doklad").SetAsString(doc);
    t.FieldByName("Castka").SetAsCurrency(Currency::parse(amount));
    t.Post();
  }
  const auto bytes = t.SaveToBytes();
  return Bytes(bytes.begin(), bytes.end());
}

// A customer's session with every structure, list and kind of value set.
inline tvRTSessionData FullSessionData(int32_t cdo = 1001, int64_t userId = 0) {
  tvRTSessionData s;
  // One parameter with an ID, a name and a text value.
  tvRTParamItem& p = s.ParamList.add();
  p.ParamID = 7;
  p.ParamName = "Region";
  p.ParamValue = RemoteVariant::fromText("Západ");

  tvRTUser& u = s.User.get();
  u.UserID = userId;
  u.AccessID = 987654321012LL;
  // LoginType follows userId: it is 2 when a user ID is given and 1 when userId is 0.
  u.LoginType = userId ? 2 : 1;
  u.ContactName = "Jana Nováková";
  u.ContactDetail = "jana@barvy.example";
  u.PriceCalcMode = 1;
  u.BudgetEnabled = true;
  tvRTParamItem& up = u.UserParams.add();
  up.ParamID = 3;
  up.ParamValue = RemoteVariant::fromCurrency(Currency::parse("12.3456"));
  // A second user parameter carries only a date-time value, with its ID and name left at their
  // defaults.
  u.UserParams.add().ParamValue = RemoteVariant::fromDateTime(DateTime::encode(2026, 3, 1, 8, 30));

  // Two discount rows, one for this customer and one with CDo 0, so Records is set to 2 to match.
  s.Rabat->RabatDataSet->DataSetStream = RabatStream({{cdo, 1, 1, "5"}, {0, 2, 1, "1.5"}});
  s.Rabat->RabatDataSet->Records = 2;

  tvRTStockItem& st = s.Stock->StockList.add();
  st.StockID = 2;
  st.StockDisp = Currency::parse("140.5");
  st.StockName = "Sklad Žilina";
  st.FieldName = "Disp2";

  tvRTCustomer& c = s.Customer.get();
  c.CDo = cdo;
  c.CD1 = 900;
  c.ICO = "12345678";
  c.DIC = "SK2020123456";
  c.Abbr = "BARVY";
  // Name and DefaultText contain &, <, >, both quote kinds, a tab and a newline, characters that
  // text formats usually escape.
  c.Name = "Barvy & Laky s.r.o. <Žilina>";
  c.Flags.add(tvCustomerFlag_PovolitAkce);
  c.Flags.add(tvCustomerFlag_Dluznik);
  c.Flags.add(tvCustomerFlag_PodMinCenu);
  c.Payment->NoShippingFee = true;
  c.Payment->ShippingEnabled = true;
  c.Payment->NextShippingDay = DateTime::encode(2026, 12, 15);
  c.Payment->PaymentMethod = "Převodem";
  c.Payment->DueDays = 14;
  c.Surcharge = Currency::parse("2.5");
  c.SaleBudget->Enabled = true;
  c.SaleBudget->Percent = Currency::parse("3");
  // The budget minimum is negative and has four decimal places.
  c.SaleBudget->MinValue = Currency::parse("-150.0001");
  c.DefaultText = "řádek 1\nřádek 2\t\"uvozovky\" & 'apostrof'";
  c.PriceCalcType = 2;
  c.BillingAddress->City = "Žilina";
  c.ShippingAddress->City = "Žilina";
  c.ShippingAddress->Street = "Hlavná 1";
  c.ShippingAddress->ZIP = "010 01";
  c.ShippingAddress->State = "SK";

  // The superior customer's CDo of 900 matches the customer's CD1.
  s.SuperiorCustomer->CDo = 900;
  s.SuperiorCustomer->Name = "Centrála";

  tvRTInvoiceBalance& b = s.InvoiceBalance.get();
  b.OverdueTotal = Currency::parse("1234.56");
  b.OverdueLevel = 2;
  b.OverdueHeader = "Máte faktury po splatnosti";
  b.OverdueMessage = "Celkem 1 234,56 EUR po splatnosti.";
  // The two invoices add up to 1000 + 234.56 = 1234.56, the same as OverdueTotal.
  b.InvoiceDataSet->DataSetStream = SaldoStream({{"F2026001", "1000"}, {"F2026002", "234.56"}});
  b.SuppressMessage = false;
  b.BlockingIsActive = true;

  // Two memberships, for networks 1 and 5, abbreviated "N1" and "N5", with the same validity
  // period.
  for (int32_t id : {1, 5}) {
    tvRTMembershipItem& m = s.Membership->MembershipList.add();
    m.NetworkID = id;
    m.NetworkAbbr = "N" + std::to_string(id);
    m.ValidFrom = DateTime::encode(2026, 1, 1);
    m.ValidTo = DateTime::fromDays(46387.999988425923);
  }
  tvRTBenefitItem& bi = s.Benefit->BenefitList.add();
  bi.ProgramID = 1;
  bi.ProgramAbbr = "PB";
  bi.CurrentValue = Currency::parse("321.5");
  bi.MaximumValue = Currency::parse("1000");
  s.Benefit->BenefitList.add();  // an element left at its defaults
  return s;
}

} // namespace tonvel::test
