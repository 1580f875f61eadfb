#pragma once
// Everything the demo services answer from: accounts, customers with their
// terms, warehouses, products with prices and stock, discount rows, the
// customers' documents and the ready-made table files of the goods database.
//
// Plain values only (no wire types, no tables), so that the data can come
// from the generated sample data set or from a tiny set built by a test,
// and so that this header mixes with both the message codec and the table
// engine. The services only read it; it must not change while they run.

#include "common/Currency.h"
#include "common/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tonvel {

// Login types as the client names them.
inline constexpr std::int32_t LoginTypeCustomer = 1;
inline constexpr std::int32_t LoginTypeSalesRepresentative = 2;
inline constexpr std::int32_t LoginTypeSalesClerk = 3;

struct ServiceAccount {
  std::string username;
  std::string password;
  std::int32_t loginType = LoginTypeCustomer;
  // Staff: the user id their logins for a customer carry (the customer
  // list's "UID"). Customers log in with user id 0.
  std::int64_t userId = 0;
  // A customer login's own customer; 0 for staff.
  std::int32_t cdo = 0;
  std::string contactName;
  // 0 prices by the server, 1 by the client.
  std::int32_t priceCalcMode = 1;
  bool budgetEnabled = false;

  bool isStaff() const { return loginType == LoginTypeSalesRepresentative || loginType == LoginTypeSalesClerk; }
};

struct ServiceAddress {
  std::string street;
  std::string city;
  std::string zip;
  std::string state;
};

struct ServiceMembership {
  std::int32_t networkId = 0;
  std::string abbr;
  std::string name;
  DateTime validFrom;
  DateTime validTo;
};

struct ServiceBenefit {
  std::int32_t programId = 0;
  std::string abbr;
  std::string name;
  std::string unit;
  Currency ratio;
  Currency currentValue;
  Currency maximumValue;
};

struct ServiceCustomer {
  std::int32_t cdo = 0;
  // Head office customer number, 0 for none.
  std::int32_t cd1 = 0;
  std::string ico;
  std::string dic;
  std::string abbr;
  std::string name;
  ServiceAddress billingAddress;
  ServiceAddress shippingAddress;
  // Ordinals of the customer flags (debtor, promotions allowed, ...).
  std::vector<std::int32_t> flags;
  Currency surcharge;
  bool budgetEnabled = false;
  Currency budgetPercent;
  Currency budgetMinValue;
  std::string defaultText;
  std::int32_t priceCalcType = 0;
  std::string paymentMethod;
  std::int32_t dueDays = 14;
  bool shippingEnabled = true;
  bool noShippingFee = false;
  // Discount off the base price that the online recalculation applies.
  Currency discountPercent;
  std::vector<ServiceMembership> memberships;
  std::vector<ServiceBenefit> benefits;
};

struct ServiceWarehouse {
  std::int32_t stockId = 0;
  std::string name;
  // The client's product-view column that receives this warehouse's stock.
  std::string fieldName;
};

struct ServiceProduct {
  std::int32_t cis = 0;
  std::string name;
  std::string code1;
  std::string code2;
  std::string ean;
  Currency basePrice;
  // Available quantity per warehouse, in the order of DemoServiceData::warehouses.
  std::vector<Currency> stock;
};

// One row of the customer's discount table as the client stores it.
struct ServiceDiscountRow {
  std::int32_t cdo = 0;
  std::int32_t type = 0;
  std::string abbr;
  std::string text;
  std::int32_t index = 0;
  Currency rabat;
  std::int32_t deal = 0;
};

struct ServiceDocumentLine {
  std::int32_t cis = 0;
  std::string name;
  Currency qty;
  Currency price;
};

inline constexpr std::int32_t DocTypeOrder = 1;
inline constexpr std::int32_t DocTypeInvoice = 2;

struct ServiceDocument {
  std::int64_t rid = 0;
  std::int32_t cdo = 0;
  std::int32_t docType = DocTypeOrder;
  std::string number;
  std::string variableSymbol;
  std::string paymentMethod;
  std::string statusText;
  DateTime issued;
  DateTime due;
  Currency netto;
  Currency brutto;
  // Still to pay; an invoice with something to pay is open.
  Currency toPay;
  std::vector<ServiceDocumentLine> lines;
};

// One downloadable table file: the ordinal of its data-file id, its file
// name and its bytes (already encrypted with the table's password).
struct ServiceTableFile {
  std::int32_t fileId = 0;
  std::string fileName;
  std::vector<std::uint8_t> bytes;
  // When the file was generated.
  DateTime fileTime;
};

struct DemoServiceData {
  std::vector<ServiceAccount> accounts;
  std::vector<ServiceCustomer> customers;
  std::vector<ServiceWarehouse> warehouses;
  std::vector<ServiceProduct> products;
  std::vector<ServiceDiscountRow> discounts;
  std::vector<ServiceDocument> documents;
  std::vector<ServiceTableFile> tableFiles;
  // Minutes for which the client counts downloaded tables as fresh.
  std::int32_t dataLifeMinutes = 60;

  const ServiceAccount* findAccount(const std::string& username) const;
  const ServiceCustomer* findCustomer(std::int32_t cdo) const;
  const ServiceProduct* findProduct(std::int32_t cis) const;
  const ServiceDocument* findDocument(std::int64_t rid) const;
};

} // namespace tonvel
