#pragma once
// 8-bit text in the ANSI code page of the distributor's machines
// (Windows-1250 unless a setting names another) and back to the program's
// UTF-8, through iconv. Characters the target cannot hold become '?';
// malformed input becomes '?' byte by byte. Safe from any thread.
//
// Throws: SetAnsiCodePage throws TonvelError for a code page the system
// does not know; the conversions throw nothing but std::bad_alloc.

#include <string>
#include <string_view>

namespace tonvel {

inline constexpr std::string_view DefaultAnsiCodePage = "CP1250";

// A name iconv knows ("CP1250", "WINDOWS-1252", "ISO-8859-2"); a bare
// number stands for the Windows code page of that number ("1252").
void SetAnsiCodePage(std::string name);
std::string AnsiCodePage();

std::string ToAnsi(std::string_view utf8);
// True when every byte is below 0x80.
bool IsAscii(std::string_view text);
// True when ASCII text reads the same in the code page in use (as in every
// Windows code page): such text needs no converting either way.
bool AnsiKeepsAscii();
std::string FromAnsi(std::string_view bytes);

} // namespace tonvel
