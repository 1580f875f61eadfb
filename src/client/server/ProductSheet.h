#pragma once
// Opening the address of a product sheet that the document service listed.
// The desktop opener starts whatever an address names (file://, smb://, a
// local path, any registered scheme), so only a web address goes there.
//
// Throws: nothing but std::bad_alloc (failures are shown as dialogs).

#include <string>

namespace tonvel {

class TMainDM;

// Opens `url` through the data module's launcher: only an https address
// (http only where the settings allow plain http), and from a document
// connection whose certificate was not verified (`verifiedConnection`
// false) only when the user agrees to the address shown. A refused address
// shows a warning and opens nothing. True when the address was opened.
bool OpenProductSheet(TMainDM& dm, const std::string& url, bool verifiedConnection);

} // namespace tonvel
