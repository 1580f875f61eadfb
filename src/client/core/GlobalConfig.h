#pragma once
// The installation's persisted settings: one object, kept in memory while the
// program runs and written once at exit as encrypted JSON in
// LocalDBDir + "Config".
//
// Throws: nothing from LoadGlobalConfig/SaveGlobalConfig (unreadable
// settings give defaults, write failures are ignored); TpGlobalConfig::fromJson
// throws std::runtime_error on malformed JSON.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tonvel {

class TpGlobalConfig {
public:
  // Declaration order is the order of the JSON members.
  int32_t fCDo = 0;
  int64_t fUserID = 0;
  std::string fUsername;
  std::string fPassword;
  std::string fServerURL;
  std::string fInternalGUID;
  std::string fDocServiceURL;
  int32_t fClientDataLife = 0;
  int32_t fSessionTimeout = 0;
  bool fColumnsHideDPH = false;
  bool fColumnsHideBody = false;
  bool fColumnsHideCena1 = false;
  bool fColumnsHideCena2 = false;
  bool fColumnsHidePaleta = false;
  bool fColumnsShowCenaDPH = false;
  bool fInitImpExp = false;
  std::string fImportPath;
  std::string fExportPath;
  int32_t fImportType = 0;
  int32_t fImportLineType = 0;
  int32_t fImportFormat = 0;
  bool fImportHeader = false;
  int32_t fExportType = 0;
  int32_t fExportLineType = 0;
  int32_t fExportFormat = 0;
  bool fExportHeader = false;
  bool fExportUTF8 = false;
  // Extra CA file trusted for TLS besides the system's (a distributor's
  // private CA, the demo server's CA).
  std::string fCaFile;
  // Accept server certificates from any authority. Off unless the user
  // explicitly turns it on.
  bool fAcceptUntrustedCa = false;
  // Allow services at plain http:// addresses (the demo server's
  // --plain-http, for debugging): the password would travel in clear, so it
  // is off unless the user explicitly turns it on.
  bool fAllowPlainHttp = false;
  // How the customer arranged the columns of each grid (widths, order,
  // hidden ones), by "<customer>/<grid>": the windows' own text for it.
  std::map<std::string, std::string> fGridLayouts;

  // Not saved: an extra CA file named on the command line, trusted for this
  // run only (it takes the place of fCaFile while set).
  std::string fRunCaFile;

  // JSON text with one member per field in declaration order; member names
  // drop the leading f and lower-case the next letter (fCDo gives cDo).
  std::string toJson() const;
  static std::unique_ptr<TpGlobalConfig> fromJson(const std::string& json);
};

// Reads a settings file (ConfigKey, ANSI JSON) as it is. Throws
// StreamDecryptionError, std::runtime_error for a missing or malformed file.
std::unique_ptr<TpGlobalConfig> ReadGlobalConfig(const std::string& fileName);
// Reads LocalDBDir + "Config". Any failure gives a new empty object (a file
// that exists but cannot be read is first moved aside and logged); the
// internal GUID is created when missing.
std::unique_ptr<TpGlobalConfig> LoadGlobalConfig(const std::string& fileName);
// Writes the settings; every failure is ignored.
void SaveGlobalConfig(const TpGlobalConfig& config, const std::string& fileName);
// A new random GUID as braced upper-case text; the null GUID when the
// system has no randomness.
std::string NewGuidText();

} // namespace tonvel
