#pragma once
// Printed copies of documents sent by the server: what name a copy is
// saved under, where, and whether it may be handed to the desktop.
//
// Only the extensions documents have (PDF, pictures, common office and text
// types) are kept, and a PDF only when its content is one; any other name
// gets ".bin" appended, so the desktop never starts a launcher, a program
// or a script that a server or someone on the way could have sent.
//
// Throws: DocumentCopyFolder throws std::runtime_error (see PrivateFolder).

#include "client/server/PrivateFolder.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tonvel {

// The base name a copy is saved under.
std::string DocumentCopyName(std::string_view serverName, std::span<const std::uint8_t> content);

// True when the name ends in one of the document extensions.
bool HasDocumentExtension(std::string_view fileName);

// The user's private folder for copies below the temporary folder
// `tempFolder` (ending in '/'), created 0700.
PrivateFolder DocumentCopyFolder(const std::string& tempFolder);

} // namespace tonvel
