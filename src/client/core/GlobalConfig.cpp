/*
 * Converts the program settings to and from JSON and keeps them in an encrypted file. visitFields
 * pairs each JSON key with its TpGlobalConfig member and serves both toJson and fromJson.
 * LoadGlobalConfig does not throw: an unreadable file is set aside, defaults are used, and a
 * missing internal GUID is generated; SaveGlobalConfig swallows any write error.
 */
#include "client/core/GlobalConfig.h"

#include "client/core/UnreadableFile.h"
#include "common/AnsiText.h"
#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tonvel {

namespace {

using Json = nlohmann::ordered_json;

// One table drives both directions, so the member order and names cannot drift.
template <class Visitor>
void visitFields(TpGlobalConfig& c, Visitor&& v) {
  // Call order is the key order of the written JSON, as ordered_json keeps insertion order; keys
  // are matched by name on reading, so reordering does not break older files.
  v("cDo", c.fCDo);
  v("userID", c.fUserID);
  v("username", c.fUsername);
  v("password", c.fPassword);
  v("serverURL", c.fServerURL);
  v("internalGUID", c.fInternalGUID);
  v("docServiceURL", c.fDocServiceURL);
  v("clientDataLife", c.fClientDataLife);
  v("sessionTimeout", c.fSessionTimeout);
  v("columnsHideDPH", c.fColumnsHideDPH);
  v("columnsHideBody", c.fColumnsHideBody);
  v("columnsHideCena1", c.fColumnsHideCena1);
  v("columnsHideCena2", c.fColumnsHideCena2);
  v("columnsHidePaleta", c.fColumnsHidePaleta);
  v("columnsShowCenaDPH", c.fColumnsShowCenaDPH);
  v("initImpExp", c.fInitImpExp);
  v("importPath", c.fImportPath);
  v("exportPath", c.fExportPath);
  v("importType", c.fImportType);
  v("importLineType", c.fImportLineType);
  v("importFormat", c.fImportFormat);
  v("importHeader", c.fImportHeader);
  v("exportType", c.fExportType);
  v("exportLineType", c.fExportLineType);
  v("exportFormat", c.fExportFormat);
  v("exportHeader", c.fExportHeader);
  v("exportUTF8", c.fExportUTF8);
  v("caFile", c.fCaFile);
  v("acceptUntrustedCa", c.fAcceptUntrustedCa);
  v("allowPlainHttp", c.fAllowPlainHttp);
  v("gridLayouts", c.fGridLayouts);
}

} // namespace

std::string TpGlobalConfig::toJson() const {
  Json j = Json::object();
  // The const_cast only lets the shared visitor take a non-const reference; this lambda reads the
  // fields and never writes them.
  visitFields(const_cast<TpGlobalConfig&>(*this), [&](const char* name, auto& field) { j[name] = field; });
  return j.dump();
}

std::unique_ptr<TpGlobalConfig> TpGlobalConfig::fromJson(const std::string& json) {
  // Parsing with exceptions off turns malformed text into a discarded value, which is no object
  // and so throws here like any other non-object.
  Json j = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) throw std::runtime_error("Security Key Reset");
  auto config = std::make_unique<TpGlobalConfig>();
  visitFields(*config, [&](const char* name, auto& field) {
    auto it = j.find(name);
    // A missing or null key keeps the member's default, so a file written before a member existed
    // still loads.
    if (it == j.end() || it->is_null()) return;
    try {
      // A value of the wrong type, e.g. "userID": "abc", throws with the member's name instead of
      // yielding a partly filled config.
      it->get_to(field);
    } catch (const Json::exception&) {
      throw std::runtime_error(std::string("Security Key Reset: member ") + name);
    }
  });
  return config;
}

std::string NewGuidText() {
  unsigned char b[16];
  try {
    std::random_device rd;
    for (auto& x : b) x = static_cast<unsigned char>(rd());
  } catch (const std::exception&) {
    // When no random source is available a fixed text is returned instead of throwing.
    return "{00000000-0000-0000-0000-000000000000}";
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[40];
  // Braced 8-4-4-4-12 hex groups: 38 characters plus the terminator fit the 40-byte buffer.
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::unique_ptr<TpGlobalConfig> ReadGlobalConfig(const std::string& fileName) {
  // Decrypts with the ConfigKey table key, converts from the ANSI code page, then parses;
  // LoadGlobalConfig treats any exception from these steps as an unreadable file.
  return TpGlobalConfig::fromJson(FromAnsi(DecryptFileToText(fileName, tableKey("ConfigKey"))));
}

std::unique_ptr<TpGlobalConfig> LoadGlobalConfig(const std::string& fileName) {
  std::unique_ptr<TpGlobalConfig> config;
  try {
    config = ReadGlobalConfig(fileName);
  } catch (const std::exception& e) {
    // Defaults are written back at exit: keep what could not be read.
    SetAsideUnreadable(fileName, e.what());
    config = std::make_unique<TpGlobalConfig>();
  }
  // Only an empty GUID is replaced, so one read back from the file stays the same across runs.
  if (config->fInternalGUID.empty()) config->fInternalGUID = NewGuidText();
  return config;
}

void SaveGlobalConfig(const TpGlobalConfig& config, const std::string& fileName) {
  try {
    // The reverse of ReadGlobalConfig: JSON, converted to ANSI, then encrypted with the same key.
    EncryptTextToFile(ToAnsi(config.toJson()), fileName, tableKey("ConfigKey"));
  } catch (const std::exception&) {
    // A failed write at exit loses only this run's changes.
  }
}

} // namespace tonvel
