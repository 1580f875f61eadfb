#pragma once
// The ten built-in table passwords and the key-derivation salt. They are not
// part of the program: they come from a key file (config/table-keys.json,
// beside the executables of a build, in /etc/tonvel/ when installed) shared
// with the distributor's server, which produces the downloaded table files
// under the same keys.
//
// Key file: a JSON object with
//   "salt":      256 letters and digits,
//   "pieces":    eight strings of 64 letters and digits, letter-rotated,
//   "passwords": every name of TableKeys::names() -> four 1-based piece numbers.
// A password is its four pieces, each passed through RotateLetters, joined
// (256 characters).

#include <array>
#include <string>
#include <string_view>

namespace tonvel {

// A-Z to the lower-case letter 13 further, a-z to the upper-case letter 13
// further (both wrapping), everything else unchanged.
std::string RotateLetters(std::string_view text);

class TableKeys {
public:
  static constexpr std::array<std::string_view, 10> names() {
    return {"LocalOrderKey", "ConfigKey",   "AltUnitKey",  "BarcodeKey",   "ProductKey",
            "ProdSaleKey",   "ProdTextKey", "SupplierKey", "ActionSetKey", "GoodsFreeKey"};
  }
  static bool isName(std::string_view name);

  // The password of `name` (one of names()). Loads the key file from the
  // default location first when BuildTableKeys has not run yet.
  // Throws std::invalid_argument for an unknown name, std::runtime_error
  // when the keys cannot be loaded.
  static std::string get(std::string_view name);

  // The salt of every stream key derivation; loads like get().
  static std::string salt();

  // Where the key file is looked for when no path is given: the environment
  // variable TONVEL_KEYS, else "table-keys.json" beside the running
  // executable, else /etc/tonvel/table-keys.json (an installed program's)
  // when only that exists.
  static std::string defaultPath();
};

// Loads, validates and assembles the key file `path` (defaultPath() when
// empty) and makes its keys the process-wide ones. Throws std::runtime_error
// naming the file when it is missing or malformed; the keys in use are kept
// then.
void BuildTableKeys(const std::string& path = {});

// Shorthands for TableKeys::get and TableKeys::salt.
std::string tableKey(std::string_view name);
std::string streamSalt();

} // namespace tonvel
