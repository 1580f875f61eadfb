#include "screenshots/ShotContext.h"

namespace tonvel {

void ShootProductDocs(ShotContext&) {}

} // namespace tonvel
