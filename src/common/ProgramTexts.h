#pragma once
// Fixed texts the program shows for codes: sale units, price and action
// types, login types, yes/no and the version label.
//
// Throws: GetSaleUnitText throws TonvelError for an unknown sale unit.

#include <string>

namespace tonvel {

// The client's version number, sent at login and shown as "Verze 1.9.2 - TARVO".
inline constexpr int ClientVersion = 10902;
inline constexpr const char* EditionCode = "TARVO";

// "KUS"/"KUSŮ", "BALENÍ", "PALETA"/"PALET" for units 1 to 3; any other
// unit throws "[GetSaleUnitText] Invalid SaleUnitID!".
std::string GetSaleUnitText(int saleUnitId, bool plural);
// The action type's name when actionType > 0, otherwise the price type's;
// empty for unknown codes.
std::string PriceTypeText(int actionType, int priceType);
// "koncový zákazník", "obchodní zástupce", "obchodní referent" for 1 to 3,
// otherwise empty.
std::string LoginTypeText(int loginType);
// The number written with six digits, its pairs read as major, minor and
// release: 10902 gives "Verze 1.9.2 - TARVO".
std::string VersionText(int version);
// "ANO" or "NE".
std::string YesNoText(bool flag);

} // namespace tonvel
