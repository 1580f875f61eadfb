#pragma once
// The delimited text files of order import and export and of the database
// export: the regional formats (column separator, decimal mark, date and
// time patterns), the line formats (which columns, with titles for the
// import error log), the encoding of one value and of the header line, and
// writing an export file in its encoding.
//
// Everything here is a pure function of its arguments except SaveExportFile;
// the chosen format settings travel as a value, so nothing is global.
//
// Throws: SetGlobalFormatSettings throws TonvelError "SetGlobalFormatSettings
// - Unsupported locale " + name for a name other than "US", "CZ", "SK";
// AddValueToLine throws TonvelError "AddValueToLine - Unsupported variant of
// type " + type name for a binary field (and passes on EMemTableError of the
// table engine for a value its type cannot read); SaveExportFile throws
// TonvelError naming the file when it cannot be written.

#include "store/StoreTypes.h"
#include "store/Variant.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class TField;

// The regional settings one format writes and reads with.
struct TFormatSettings {
  std::string_view Name;         // "US", "CZ", "SK"
  char ListSeparator = ',';      // between the columns
  char DecimalSeparator = '.';   // in currency and floating numbers
  std::string_view ShortDateFormat;
  std::string_view LongTimeFormat;
  std::string_view Description;  // the text the error log and the windows show
};

// Format numbers as the import and export operations take them.
inline constexpr int32_t FormatUS = 1;
inline constexpr int32_t FormatCZ = 2;
inline constexpr int32_t FormatSK = 3;

// "US", "CZ" or "SK" for format 1, 2 or 3; empty for any other number.
std::string_view FormatName(int32_t formatNumber);
// Makes `settings` those of the named format.
void SetGlobalFormatSettings(std::string_view name, TFormatSettings& settings);

// Line formats: entries "Column" or "Column=Title"; the column names make the
// header and select the data, the titles describe the line in the import
// error log.
inline constexpr int32_t LineImportEAN = 11;
inline constexpr int32_t LineImportZkr2 = 12;
inline constexpr int32_t LineExportEAN = 21;
inline constexpr int32_t LineExportZkr2 = 22;
inline constexpr int32_t LineExportFull = 23;
inline constexpr int32_t LineExportDatabase = 31;
// The entries of a line format; empty for an unknown number.
std::span<const std::string> LineFormat(int32_t lineType);
// The column names, each in double quotes, joined by the column separator.
std::string HeaderLine(std::span<const std::string> lineFormat, const TFormatSettings& settings);
// The titles, each in double quotes, joined by ",".
std::string LineDescription(std::span<const std::string> lineFormat);

// File types: 10 import and 20, 30 export of a delimited text file; other
// numbers mean nothing is read or written.
inline constexpr int32_t ImportTypeCSV = 10;
inline constexpr int32_t ExportTypeOrderCSV = 20;
inline constexpr int32_t ExportTypeDatabaseCSV = 30;

// Appends one value to a line: the column separator when the line is not
// empty, then the value in double quotes. Whole numbers as digits; currency
// and floating numbers rounded to four decimals with the format's decimal
// mark, no grouping and no trailing zeros; dates in the short date format,
// followed by the long time format unless the time is midnight; booleans as
// "1"/"0"; texts with every run of characters at or below the space made one
// space, trimmed, inner double quotes doubled. A Null gives the empty text,
// 0 or the zero date according to the type.
void AddValueToLine(std::string& line, TFieldType fieldType, const Variant& value, const TFormatSettings& settings);
// The same for the value of a field in its table's current record.
void AddValueToLine(std::string& line, const TField& field, const TFormatSettings& settings);

// The two head lines of the import error log, and one line for a record
// that was not taken.
std::vector<std::string> ImportErrorLogHead(std::string_view fileName, const TFormatSettings& settings,
                                            int32_t lineType, bool header);
std::string ImportErrorLogLine(std::string_view reason, std::string_view rawLine);

// Line end of every export file.
inline constexpr std::string_view ExportLineBreak = "\r\n";
// Replaces `fileName` with `utf8Text`: UTF-8 after the byte-order mark when
// `forceUTF`, otherwise the ANSI code page without a mark. The text goes to
// a temporary file beside the target first and replaces the target only when
// completely written, so a failure leaves the old file (or none) in place.
void SaveExportFile(const std::string& fileName, std::string_view utf8Text, bool forceUTF);

} // namespace tonvel
