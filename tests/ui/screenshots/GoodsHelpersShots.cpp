#include "screenshots/ShotContext.h"

namespace tonvel {

void ShootGoodsHelpers(ShotContext&) {}

} // namespace tonvel
