#pragma once
// The machine key: the password of the files that must stay on the computer
// that wrote them (user profiles, discounts). It is this machine's GUID,
// taken from the systemd machine id, or the installation's internal GUID
// where there is none; the same text is reported to the server as the
// machine GUID.

#include <string>
#include <string_view>

namespace tonvel {

// "{00000000-0000-0000-0000-000000000000}"
extern const std::string_view NullGuidText;

// A GUID text as the braced, upper-case 38-character form: 36 characters get
// braces, 38 are taken as they are, any other length gives the null GUID;
// a result that is not a GUID gives the null GUID. Does not throw.
std::string NormalizeGuidText(std::string_view text);

// The machine GUID read from `machineIdPath` (32 hex digits, as written by
// systemd) as a braced upper-case GUID; empty when the file is missing,
// unreadable or holds no machine id. Does not throw.
std::string ReadMachineGuid(const std::string& machineIdPath = "/etc/machine-id");

// The machine key: NormalizeGuidText of the machine GUID, or of
// `internalGuid` when the machine id cannot be read. Does not throw.
std::string InitMachineKey(std::string_view internalGuid,
                           const std::string& machineIdPath = "/etc/machine-id");

} // namespace tonvel
