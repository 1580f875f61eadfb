/*
 * Implements the encrypt and decrypt commands and the password choice that the table commands
 * share. ResolveToolPassword takes the key options out of the arguments and yields a given
 * password, the machine key or a named table key. Each command then reads IN whole, from a file or
 * standard input, passes it through EncryptStream or DecryptStream and writes OUT.
 */
#include "tool/FileCryptoCommands.h"

#include "client/core/GlobalConfig.h"
#include "common/AppPaths.h"
#include "crypto/EncryptedStream.h"
#include "crypto/MachineKey.h"
#include "crypto/TableKeys.h"
#include "tool/ToolCommandRegistry.h"


#include <iostream>
#include <iterator>

namespace tonvel {

namespace Internal {
namespace {

constexpr const char* MachineKeyName = "MachineKey";

// The internal GUID kept in the settings of the installation in `home`; the
// machine key falls back to it where the machine has no machine id.
std::string internalGuidOf(const std::string& home) {
  auto config = ReadGlobalConfig(AppPaths::under(home).LocalDBDir + "Config");
  if (config->fInternalGUID.empty())
    throw std::runtime_error(home + ": the settings hold no internal GUID");
  return config->fInternalGUID;
}

Bytes readInput(const std::string& in) {
  if (in != "-") return ReadFileBytes(in);
  // Reads standard input to its end as raw bytes; only bad() counts as a failure, because reaching
  // the end sets eof and fail.
  Bytes data((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  if (std::cin.bad()) throw std::runtime_error("Cannot read standard input");
  return data;
}

void writeOutput(const std::string& out, const Bytes& data, ToolContext& ctx) {
  if (out != "-") {
    // WriteFileAtomically replaces an existing OUT only with a complete result.
    WriteFileAtomically(out, data);
    return;
  }
  ctx.out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  ctx.out.flush();
  if (!ctx.out) throw std::runtime_error("Cannot write standard output");
}

const char* KeyHelp =
    "--key NAME       one of the table keys LocalOrderKey, ConfigKey, AltUnitKey,\n"
    "                 BarcodeKey, ProductKey, ProdSaleKey, ProdTextKey, SupplierKey,\n"
    "                 ActionSetKey, GoodsFreeKey, or MachineKey (this machine's key,\n"
    "                 for the User and Rabat tables)\n"
    "--password TEXT  any other password (visible in the process list)\n"
    "--password-stdin the password as the first line of standard input\n"
    "--home DIR       with MachineKey on a machine without /etc/machine-id: take the\n"
    "                 internal GUID from the settings of the installation in DIR\n"
    "IN may be - for standard input, OUT - for standard output; OUT is replaced\n"
    "only when the whole command succeeded.\n";

} // namespace
} // namespace Internal

std::string ResolveToolPassword(ToolArgs& args, ToolContext& ctx) {
  using namespace Internal;
  const auto key = args.takeValue("--key");
  auto password = args.takeValue("--password");
  const bool passwordFromStdin = args.takeFlag("--password-stdin");
  const auto home = args.takeValue("--home");
  // Each choice counts as 0 or 1 in the sum: none (0) or two together (2) is a usage error, and
  // only exactly one passes.
  if (key.has_value() + password.has_value() + passwordFromStdin != 1)
    throw ToolUsageError("Give one of --key NAME, --password TEXT or --password-stdin");
  if (passwordFromStdin) {
    std::string line;
    if (!std::getline(std::cin, line)) throw std::runtime_error("Cannot read the password from standard input");
    // Drops a trailing carriage return, so a password line ended with CRLF gives the same password
    // as one ended with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    password = std::move(line);
  }
  ctx.requireKeys();  // the salt of every key derivation lives in the key file
  // A given password is returned as it is; key is then empty and is not read.
  if (password) return *password;
  // MachineKey needs either a machine id or, with --home, the installation's internal GUID;
  // without --home, InitMachineKey gets an empty string.
  if (*key == MachineKeyName) {
    if (!home && ReadMachineGuid().empty())
      throw std::runtime_error(
          "This machine has no usable /etc/machine-id; give --home DIR to use the installation's internal GUID");
    return InitMachineKey(home ? internalGuidOf(*home) : std::string());
  }
  // The error lists every table key name, followed by MachineKey.
  if (!TableKeys::isName(*key)) {
    std::string names;
    for (auto n : TableKeys::names()) names += std::string(n) + ", ";
    throw ToolUsageError("Unknown key name: " + *key + " (one of " + names + MachineKeyName + ")");
  }
  return TableKeys::get(*key);
}

void RegisterFileCryptoCommands(ToolCommandRegistry& registry) {
  using namespace Internal;
  registry.add({"encrypt", "(--key NAME | --password TEXT | --password-stdin) [--home DIR] IN OUT",
                std::string("Encrypts the file IN into OUT in the program's encrypted format.\n") + KeyHelp,
                [](ToolArgs& args, ToolContext& ctx) {
                  // The password is resolved before the positionals are read: with
                  // --password-stdin and IN given as -, the first line becomes the password and
                  // readInput gets the rest.
                  const std::string password = ResolveToolPassword(args, ctx);
                  const auto files = args.positional({"IN", "OUT"});
                  writeOutput(files[1], EncryptStream(readInput(files[0]), password), ctx);
                  return 0;
                }});
  registry.add({"decrypt", "(--key NAME | --password TEXT | --password-stdin) [--home DIR] IN OUT",
                std::string("Decrypts the encrypted file IN into OUT; fails with \"Stream Decryption\n"
                            "Error!\" when the key does not fit or the file is damaged.\n") +
                    KeyHelp,
                [](ToolArgs& args, ToolContext& ctx) {
                  const std::string password = ResolveToolPassword(args, ctx);
                  const auto files = args.positional({"IN", "OUT"});
                  // A wrong key or a damaged file throws from DecryptStream before writeOutput
                  // runs, so OUT is left untouched.
                  writeOutput(files[1], DecryptStream(readInput(files[0]), password), ctx);
                  return 0;
                }});
}

} // namespace tonvel
