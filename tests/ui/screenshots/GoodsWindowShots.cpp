#include "screenshots/ShotContext.h"

namespace tonvel {

void ShootGoodsWindow(ShotContext&) {}

} // namespace tonvel
