#pragma once
// The tables the services send as data-set streams (document lists, open
// invoices, the customer list, discounts), written in the table engine's
// storage format so that the client loads them with its own table code.
//
// Throws: EMemTableError only on a programming error in the field lists.

#include "common/Currency.h"
#include "common/DateTime.h"
#include "demo-server/server/DemoServiceData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tonvel {

// One row of a document list or of the open invoices.
struct DocumentListRow {
  std::int64_t rid = 0;
  // The kind of list the row was asked for (1, 2 or 102) and the customer
  // whose document it is: the client colours overdue invoices by them.
  std::int32_t type = 0;
  std::int32_t cdo = 0;
  std::string statusText;
  std::string doklad;
  std::string fap;
  std::string zpp;
  Currency netto;
  Currency brutto;
  Currency doplatit;
  DateTime dvyst;
  DateTime dspla;
  // Days past the due date, 0 when not overdue.
  std::int32_t prodleni = 0;
  // Orders received: when (date and time), the customer's reference and
  // the number of lines, so a client can recognise an order it sent.
  DateTime received;
  std::string popis;
  std::int32_t polozek = 0;
  // The colour level of an overdue invoice: 1 up to 14 days, 2 up to 60, 3 more.
  std::int32_t skupina = 0;
};

// One row of the customer list for sales staff.
struct CustomerListRow {
  std::int32_t cdo = 0;
  std::string zkr;
  std::string fir;
  std::string addr;
  std::string ico;
  std::string cd1Fir;
  // The user id the staff member logs in with for this customer.
  std::int64_t uid = 0;
};

std::vector<std::uint8_t> DocumentListStream(const std::vector<DocumentListRow>& rows);
std::vector<std::uint8_t> CustomerListStream(const std::vector<CustomerListRow>& rows);
std::vector<std::uint8_t> DiscountStream(const std::vector<ServiceDiscountRow>& rows);

} // namespace tonvel
