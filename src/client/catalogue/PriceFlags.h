#pragma once
// The bits of the flag words a priced product row carries; the server
// reads the same bits from every recalculated or sent order line.

#include <cstdint>

namespace tonvel::PriceFlags {

// Bits of the product's downloaded Flagy.
inline constexpr int32_t ProductWholesaleAction = 1 << 0;
inline constexpr int32_t ProductRetailAction = 1 << 1;
inline constexpr int32_t ProductPackagingSurcharge = 1 << 3;
inline constexpr int32_t ProductWholePackagesOnly = 1 << 5;
inline constexpr int32_t ProductActionSet = 1 << 10;
inline constexpr int32_t ProductActionSetRetailNetwork = 1 << 11;
inline constexpr int32_t ProductActionSetPreOrder = 1 << 12;
inline constexpr int32_t ProductGoodsFree = 1 << 20;
inline constexpr int32_t ProductGoodsFreeRetailNetwork = 1 << 21;
inline constexpr int32_t ProductGoodsFreePreOrder = 1 << 22;

// CommonFlags: the settings in force when the row was priced.
inline constexpr uint32_t CommonIndividualPrices = 0x80;
inline constexpr uint32_t CommonActionsNotAllowed = 0x100;
inline constexpr uint32_t CommonBelowMinimumPrice = 0x200;
inline constexpr uint32_t CommonNoPackagingSurcharge = 0x400;
inline constexpr uint32_t CommonWholePackagesOnly = 0x800;
inline constexpr uint32_t CommonWholesale = 0x1000;
inline constexpr uint32_t CommonProductNoSurcharge = 0x2000;
inline constexpr uint32_t CommonProductWholePackages = 0x4000;
inline constexpr uint32_t CommonFixedFee = 0x10000;

// ActionFlags: the action that set the final price.
inline constexpr uint32_t ActionIndividualPrice = 0x01;
inline constexpr uint32_t ActionHeadOffice = 0x02;
inline constexpr uint32_t ActionPriceItem = 0x04;
inline constexpr uint32_t ActionDiscountItem = 0x08;
inline constexpr uint32_t ActionMinimumQuantity = 0x10;
inline constexpr uint32_t ActionFromDiscountTable = 0x20;

// DiscountFlags: the customer discount that set the discounted price.
inline constexpr uint32_t DiscountNoFlag = 0x01;
inline constexpr uint32_t DiscountPerProduct = 0x02;
inline constexpr uint32_t DiscountPerCode = 0x04;
inline constexpr uint32_t DiscountPerMaker = 0x08;
inline constexpr uint32_t DiscountGeneral = 0x40;
inline constexpr uint32_t DiscountPackagingSurcharge = 0x100;
inline constexpr uint32_t DiscountSuppressSurcharge = 0x200;
inline constexpr uint32_t DiscountHeadOffice = 0x800;
inline constexpr uint32_t DiscountTradeMarkup = 0x1000;
inline constexpr uint32_t DiscountNegative = 0x2000;

// Price groups and action types the calculation names.
inline constexpr int32_t GroupBaseWholesale = 201;
inline constexpr int32_t GroupActionWholesale = 203;
inline constexpr int32_t GroupBaseRetail = 212;
inline constexpr int32_t GroupRetail214 = 214;
inline constexpr int32_t ActionRetailNetwork = 1;
inline constexpr int32_t ActionWholesale = 2;
inline constexpr int32_t ActionCompanyDayPresent = 3;
inline constexpr int32_t ActionCompanyDayAbsent = 4;
inline constexpr int32_t ActionPlaster = 5;
inline constexpr int32_t ActionSaleOut = 30;
inline constexpr int32_t ActionPreOrder = 60;
inline constexpr int32_t ActionIndividual200 = 200;
inline constexpr int32_t ActionIndividual300 = 300;
inline constexpr int32_t ActionIndividual301 = 301;

// Rows of the discount table.
inline constexpr int32_t RabatPerProduct = 1;
inline constexpr int32_t RabatPerCode = 2;
inline constexpr int32_t RabatPerMaker = 3;
inline constexpr int32_t RabatGeneral = 4;
inline constexpr int32_t RabatIndividualPrice = 10;

} // namespace tonvel::PriceFlags
