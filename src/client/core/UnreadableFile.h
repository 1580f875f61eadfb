#pragma once
// A file the program cannot read (written with another machine key,
// damaged) is never silently replaced: before anything new is written under
// its name it is moved aside as "<name>.unreadable-<yyyymmdd-hhnnss>" and
// the daily log says so, so support staff can still recover it.
//
// Throws: nothing; a file that cannot be moved is logged as such.

#include "common/DateTime.h"

#include <string>
#include <string_view>

namespace tonvel {

// Moves `fileName` aside (when it exists) and logs `reason`. Returns the
// new name, or an empty string when nothing was moved.
std::string SetAsideUnreadable(const std::string& fileName, std::string_view reason,
                               DateTime now = DateTime::now()) noexcept;

} // namespace tonvel
