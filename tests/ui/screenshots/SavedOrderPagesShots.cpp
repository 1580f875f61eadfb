#include "screenshots/ShotContext.h"

namespace tonvel {

void ShootSavedOrderPages(ShotContext&) {}

} // namespace tonvel
