/*
 * Collects import error lines for one file in memory. The head lines are built once by the
 * constructor. Add counts every rejected record but keeps a line only for the first MaxLines.
 * Lines then appends one summary for the rest.
 */
#include "client/orders/ImportErrorLog.h"

namespace tonvel {

namespace {

std::string notListedLine(size_t count) {
  return "... a dalších " + std::to_string(count) + " záznamů nebylo zpracováno (jednotlivě se již nevypisují).";
}

} // namespace

TImportErrorLog::TImportErrorLog(std::string_view fileName, const TFormatSettings& settings, int32_t lineType,
                                 bool header)
    : lines_(ImportErrorLogHead(fileName, settings, lineType, header)) {}

void TImportErrorLog::Add(std::string_view reason, std::string_view rawLine) {
  // The count rises on every call, so with 350 calls 300 lines are kept, and Lines adds "... a
  // dalších 50".
  if (count_++ < MaxLines) lines_.push_back(ImportErrorLogLine(reason, rawLine));
}

std::vector<std::string> TImportErrorLog::Lines() const {
  // The head alone is not a log: a file with no rejected record gives no lines.
  if (Empty()) return {};
  std::vector<std::string> lines = lines_;
  if (count_ > MaxLines) lines.push_back(notListedLine(count_ - MaxLines));
  return lines;
}

} // namespace tonvel
