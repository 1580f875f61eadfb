/*
 * Opens a path or address by starting the configured opener program.
 */
#include "common/XdgOpenLauncher.h"

#include "common/Process.h"

namespace tonvel {

bool XdgOpenLauncher::open(const std::string& pathOrUrl, std::string& errorText) {
  return StartProcess({program_, pathOrUrl}, false, errorText);
}

} // namespace tonvel
