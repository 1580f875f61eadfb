#include "screenshots/ShotContext.h"

namespace tonvel {

void ShootOnlinePages(ShotContext&) {}

} // namespace tonvel
