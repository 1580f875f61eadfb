#include "common/ProgramVersion.h"

#include "common/ProgramTexts.h"

// The build passes the project's version to this file alone.
static_assert(tonvel::ClientVersion ==
                  TONVEL_VERSION_MAJOR * 10000 + TONVEL_VERSION_MINOR * 100 + TONVEL_VERSION_PATCH,
              "ClientVersion in common/ProgramTexts.h must be the project's version");

namespace tonvel {

std::string ProgramVersion() { return TONVEL_VERSION; }

std::string VersionLine(const std::string& program) { return program + " " + ProgramVersion() + "\n"; }

} // namespace tonvel
