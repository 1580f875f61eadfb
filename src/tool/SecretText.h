#pragma once
// How the tool prints a saved password: masked, unless the support person
// asks for it with --show-secrets (screens and terminal logs are seen by
// others).

#include <string>
#include <string_view>

namespace tonvel {

inline constexpr std::string_view ShowSecretsFlag = "--show-secrets";

// "********" for a saved password, empty for none.
inline std::string MaskedSecret(std::string_view secret) { return secret.empty() ? std::string() : "********"; }

} // namespace tonvel
