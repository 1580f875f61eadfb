#pragma once
// The printed copies the demo services hand out, as PDF files: a sample
// document (order or invoice), an order the server received, the statement
// of a customer's open invoices and a product sheet.
//
// Throws nothing but std::bad_alloc.

#include "demo-server/server/DemoServiceData.h"
#include "demo-server/server/OrderStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tonvel {

std::vector<std::uint8_t> PrintDocument(const ServiceDocument& document, const ServiceCustomer& customer);
std::vector<std::uint8_t> PrintReceivedOrder(const StoredOrder& order, const ServiceCustomer& customer,
                                             const DemoServiceData& data);
std::vector<std::uint8_t> PrintStatement(const ServiceCustomer& customer, const std::vector<const ServiceDocument*>& openInvoices,
                                         DateTime today);
// kind: "Technický list" or "Bezpečnostní list".
std::vector<std::uint8_t> PrintProductSheet(const ServiceProduct& product, const std::string& kind);

// A file name made of letters, digits, '-', '_' and '.' only ("2026/0042" -> "2026-0042").
std::string SafeFileName(const std::string& text);

} // namespace tonvel
