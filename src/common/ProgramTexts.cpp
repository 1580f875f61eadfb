/*
 * Maps numeric codes to fixed Czech and Slovak display texts through switch tables. Each function
 * stands alone and keeps no state. Only the sale-unit lookup throws; the other lookups give an
 * empty string for an unknown code.
 */
#include "common/ProgramTexts.h"

#include "common/TonvelError.h"

#include <charconv>
#include <cstdio>

namespace tonvel {

std::string GetSaleUnitText(int saleUnitId, bool plural) {
  switch (saleUnitId) {
  case 1:
    return plural ? "KUSŮ" : "KUS";
  case 2:
    // Unit 2 has the same form in singular and plural.
    return "BALENÍ";
  case 3:
    return plural ? "PALET" : "PALETA";
  }
  throw TonvelError("[GetSaleUnitText] Invalid SaleUnitID!");
}

std::string PriceTypeText(int actionType, int priceType) {
  // A positive actionType decides alone: an unknown action code gives empty text even when
  // priceType is a known code.
  if (actionType > 0) {
    switch (actionType) {
    case 1: return "Farebný Zorel";
    case 2: return "VO Akcia";
    case 3: return "Firemný Deň - Prítomni";
    case 4: return "Firemný Deň - Neprítomni";
    case 5: return "VO - Omietky";
    case 30: return "Výpredaj skladu";
    case 60: return "Predobjednávky";
    case 200:
    case 300: return "Individuálna cena";
    case 301: return "Individuálna akcia";
    }
    return {};
  }
  switch (priceType) {
  case 201: return "Základná VO cena";
  case 203: return "Akciová VO cena";
  case 212: return "Základná MO cena";
  case 213: return "Akciová MO cena";
  }
  return {};
}

std::string LoginTypeText(int loginType) {
  switch (loginType) {
  case 1: return "koncový zákazník";
  case 2: return "obchodní zástupce";
  case 3: return "obchodní referent";
  }
  return {};
}

std::string VersionText(int version) {
  char digits[16];
  // Zero-padding to six digits puts the pairs at fixed offsets: 10902 becomes "010902", which is
  // read as 01, 09 and 02, giving 1.9.2.
  std::snprintf(digits, sizeof digits, "%.6d", version);
  auto pair = [&](int at) {
    int value = 0;
    std::from_chars(digits + at, digits + at + 2, value);
    return value;
  };
  char text[64];
  std::snprintf(text, sizeof text, "Verze %d.%d.%d - %s", pair(0), pair(2), pair(4), EditionCode);
  return text;
}

std::string YesNoText(bool flag) { return flag ? "ANO" : "NE"; }

} // namespace tonvel
