/*
 * Reset replaces every field with its default, then sets three exceptions.
 */
#include "client/server/TSession.h"

namespace tonvel {

void TSession::Reset() {
  *this = TSession{};
  PovolitZavoz = true;
  ZdrazitBaleni = true;
  PriceCalcType = pctWholesale;
}

} // namespace tonvel
