#pragma once
// A hand-made goods database for the tests of the demo server's pricing:
// two customers, a few products with known prices, package sizes and stock,
// actions with quantity, order-value and warehouse conditions, the
// surcharge rates for broken packages and two warehouses. Every expected
// price in the tests is worked out from the rows in HandMadeGoods.cpp.

#include "demo-server/server/DemoServiceData.h"

namespace tonvel::testing {

// 10 % off everything, actions, broken-package surcharge.
inline constexpr std::int32_t Customer = 500;
// No discount, no actions.
inline constexpr std::int32_t PlainCustomer = 600;
// Its account for the tests through the server: password = user name.
inline constexpr const char* CustomerLogin = "nakup";

// The client's own warehouse (its goods table has its stock column) and another.
inline constexpr std::int32_t OwnStock = 10;
inline constexpr std::int32_t OtherStock = 20;

// Product numbers, with what is special about them.
inline constexpr std::int32_t PlainProduct = 1;        // 100
inline constexpr std::int32_t QtyActionProduct = 2;    // 50, action 40 from 10 pieces (71)
inline constexpr std::int32_t ValueActionProduct = 3;  // 20, action 15 from an order of 500 at base prices (72)
inline constexpr std::int32_t SurchargeProduct = 4;    // 10, packages of 6, surcharge applies
inline constexpr std::int32_t PackageProduct = 5;      // 1, packages of 10
inline constexpr std::int32_t ScarceProduct = 6;       // 30, only 4 in stock
inline constexpr std::int32_t PreOrderProduct = 7;     // 30, pre-order price 25 (80)
inline constexpr std::int32_t OtherStockSaleOut = 8;   // 40, sale-out 35 in the other warehouse (81)
inline constexpr std::int32_t OwnStockSaleOut = 9;     // 40, sale-out 34 in the own warehouse (82)
inline constexpr std::int32_t NotInGoodsTable = 99;    // served, but not in the goods database

DemoServiceData HandMadeGoods();

} // namespace tonvel::testing
