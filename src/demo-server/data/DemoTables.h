#pragma once
// The result tables the demo server sends inside tvRTDataSet streams, as
// table storage bytes: the customer discounts (vtRabat schema), the document
// lists and open invoices, and the customer list for sales staff.
//
// Throws: EMemTableError from the table engine only on a programming error.

#include <cstdint>
#include <span>

#include "crypto/EncryptedStream.h"
#include "demo-server/data/DemoDataset.h"

namespace tonvel {

// The discount rows as a table with the vtRabat schema, in the order given.
Bytes MakeDiscountTableBytes(std::span<const DemoDiscount> rows);

// Document list (columns RID, Type, CDo, Doklad, FAP, ZpP, Netto, Brutto,
// Doplatit, DVyst, DSpla, Prodleni, Skupina, StatusText) for GetDocList and
// for the login's invoice balance. Type is `listType` (the DocType asked
// for: 1, 2 or 102); Prodleni the days overdue on `today`; Skupina the
// colour level of an overdue invoice (1 up to 14 days, 2 up to 60, 3 more).
Bytes MakeDocumentTableBytes(std::span<const DemoDocument* const> documents, int32_t listType, DateTime today);

// Customer list for sales staff (columns CDo, UID, Zkr, Fir, Addr, ICO,
// CD1_Fir), in the order given; UID is `userID`, the staff member who asks
// and then logs in for the chosen customer.
Bytes MakeCustomerListBytes(const DemoDataset& data, std::span<const DemoCustomer* const> rows, int64_t userID);

// The customer's shipping address as one line ("Street, ZIP City").
std::string DemoAddressText(const DemoAddress& address);

} // namespace tonvel
