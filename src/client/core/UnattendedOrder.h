#pragma once
// The unattended order job of the command line: an order file from the
// customer's own system merged into the cart, recalculated online, and
// optionally written out and sent, exactly as the windows would do it.
//
// Throws: nothing; returns the exit code.

#include "client/core/CommandLine.h"

namespace tonvel {

class TMainDM;

// Exit code 2: done, but some lines of the file were skipped.
inline constexpr int ExitLinesSkipped = 2;

// Import-Order FileName=F [ImportFormat=US|CZ|SK] [ImportLineType=EAN|Zkr2]
// [ImportHeader=1] [Export-Order ExportFileName=F [ExportLineType=21|22|23]
// [ExportFormat=US|CZ|SK] [ExportHeader=1] [Encoding=UTF8]]
// [Export-DB ExportFileName=F ...] [Send-Order OrderRef= SalesNote=
// ShippingNote= ShippingRequired=1 ShippingDate=yyyy-mm-dd]
int RunUnattendedOrder(TMainDM& dm, const CommandLine& args);

} // namespace tonvel
