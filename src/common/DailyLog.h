#pragma once
// The daily log: one plain-text file per calendar day in Paths().LogDir,
// named "yyyy-mm-dd.txt", UTF-8 without a byte-order mark, CR LF line ends.
// Each entry reads
//   dd.mm.yyyy-hh:mm:ss ERROR >> message >> detail
// (or "INFO >> "; " >> detail" only when the trimmed detail is not empty)
// followed by an empty line.
//
// Message and detail are written as one line of valid UTF-8: control
// characters and malformed bytes appear as escapes (common/LogText.h). The
// folder, when the log creates it, and the files are the user's alone (0700,
// 0600).
//
// Writing never blocks and never fails visibly: the lock is taken without
// waiting (a writer that finds it held drops its entry), the folder is
// created when missing, and any file error loses the entry silently. With
// no log folder set (Paths().LogDir empty) nothing is written.
//
// Throws: nothing.

#include "common/DateTime.h"

#include <mutex>
#include <string_view>

namespace tonvel {

void WriteLog(bool isError, std::string_view message, std::string_view detail = {}) noexcept;
// The same with the clock given: the entry's time stamp and day file come
// from `now`.
void WriteLog(DateTime now, bool isError, std::string_view message,
              std::string_view detail = {}) noexcept;

// The lock guarding the log files, shared by all writers of the process.
std::mutex& LogLock() noexcept;

} // namespace tonvel
