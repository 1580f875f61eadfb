/*
 * Builds the machine key text. The systemd machine id is reshaped into a braced upper-case GUID,
 * or the given internal GUID is used where the id cannot be read. Both are checked and normalised,
 * so malformed input ends as the null GUID.
 */
#include "crypto/MachineKey.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace tonvel {

const std::string_view NullGuidText = "{00000000-0000-0000-0000-000000000000}";

namespace Internal {
namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hex digits X.
bool isBracedGuid(std::string_view s) {
  if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
  for (std::size_t i = 1; i < 37; ++i) {
    // Positions 9, 14, 19 and 24 hold the dashes between the 8-4-4-4-12 groups of the braced form.
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? s[i] != '-' : !isHex(s[i])) return false;
  }
  return true;
}

} // namespace
} // namespace Internal

std::string NormalizeGuidText(std::string_view text) {
  std::string s;
  // E.g. "1a2b3c4d-0000-0000-0000-00000000abcd" gets braces and becomes upper case. A 38-character
  // text is still checked, so one without braces gives the null GUID.
  if (text.size() == 36)
    s = "{" + std::string(text) + "}";
  else if (text.size() == 38)
    s = std::string(text);
  else
    return std::string(NullGuidText);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return Internal::isBracedGuid(s) ? s : std::string(NullGuidText);
}

std::string ReadMachineGuid(const std::string& machineIdPath) {
  std::ifstream in(machineIdPath);
  std::string id;
  // getline drops the line break, so the 32 hex digits must fill the first line exactly.
  if (!in || !std::getline(in, id)) return {};
  if (id.size() != 32 || !std::all_of(id.begin(), id.end(), Internal::isHex)) return {};
  std::string guid = "{" + id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
                     id.substr(16, 4) + "-" + id.substr(20, 12) + "}";
  std::transform(guid.begin(), guid.end(), guid.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return guid;
}

std::string InitMachineKey(std::string_view internalGuid, const std::string& machineIdPath) {
  const std::string machine = ReadMachineGuid(machineIdPath);
  return NormalizeGuidText(machine.empty() ? internalGuid : std::string_view(machine));
}

} // namespace tonvel
