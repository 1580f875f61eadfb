/*
 * Turns table values and line formats into delimited text and writes the result to disk. The
 * chosen TFormatSettings is copied out of a constant table and passed to every call. FormatName,
 * then SetGlobalFormatSettings and LineFormat, supply HeaderLine and AddValueToLine, which build
 * the text. SaveExportFile writes that text through a temporary file and a rename. The import
 * error log uses the same tables for its head lines.
 */
#include "client/orders/DelimitedText.h"

#include "common/AnsiText.h"
#include "common/DateTime.h"
#include "common/SharedHelpers.h"
#include "common/TonvelError.h"
#include "store/TField.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace tonvel {

namespace {

// The Czech and Slovak settings are those of the cs-CZ and sk-SK locales of
// the distributor's Windows machines; US is the invariant culture.
constexpr std::array<TFormatSettings, 3> Formats = {{
    {"US", ',', '.', "MM/dd/yyyy", "HH:mm:ss", "US-formát [čárka pro sloupce, tečka pro desetinná místa]"},
    {"CZ", ';', ',', "d.M.yyyy", "H:mm:ss", "CZ-formát [středník pro sloupce, čárka pro desetinná místa]"},
    {"SK", ';', ',', "d. M. yyyy", "H:mm:ss", "SK-formát [středník pro sloupce, čárka pro desetinná místa]"},
}};

// Entries before "=" are column names, used for the header and for the field lookup. Entries after
// "=" are titles for the error log. Line11 and Line21 hold the same entries, as do Line12 and
// Line22.
const std::array<std::string, 2> Line11 = {"EAN", "Mnoz=Množství"};
const std::array<std::string, 2> Line12 = {"Zkr2=Zkratka 2", "Mnoz=Množství"};
const std::array<std::string, 2> Line21 = {"EAN", "Mnoz=Množství"};
const std::array<std::string, 2> Line22 = {"Zkr2=Zkratka 2", "Mnoz=Množství"};
const std::array<std::string, 6> Line23 = {"Zkr2=Zkratka 2", "Mnoz=Množství", "EAN", "Naz=Název", "Cena", "DPH"};
const std::array<std::string, 10> Line31 = {"EAN",   "Zkr2=Zkratka 2", "Naz=Název", "Disp=Skladem", "Paleta",
                                            "Baleni=Balení", "Cena1", "Cena2", "Cena", "DPH"};

// Four decimals at most, no trailing zeros, the format's decimal mark.
std::string FloatText(double value, char decimalSeparator) {
  char buffer[400];
  // The "%.4f" conversion rounds to four decimals, and "%f" never writes grouping or an exponent.
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  std::string text = buffer;
  const size_t point = text.find('.');
  if (point != std::string::npos) {
    size_t end = text.size();
    while (end > point + 1 && text[end - 1] == '0') --end;
    // When every decimal was zero the point goes too, so 3.0000 becomes "3". The following check
    // then leaves no point to replace.
    if (end == point + 1) --end;
    text.resize(end);
    if (end > point) text[point] = decimalSeparator;
  }
  // A small negative value such as -0.00001 rounds to "-0.0000", trims to "-0", and is written as
  // "0".
  if (text == "-0") text = "0";
  return text;
}

std::string DateText(DateTime value, const TFormatSettings& settings) {
  std::string text = value.format(settings.ShortDateFormat);
  const DateParts p = value.decode();
  // The time part is written only when some part of it is non-zero, so a date at exactly midnight
  // prints as the date alone.
  if (p.hour != 0 || p.minute != 0 || p.second != 0 || p.millisecond != 0) {
    text += ' ';
    text += value.format(settings.LongTimeFormat);
  }
  return text;
}

// A Null value becomes 0, "0", the zero date or an empty text, depending on the field type. Any
// type not listed, such as a binary field, throws.
std::string ValueText(TFieldType fieldType, const Variant& value, const TFormatSettings& settings) {
  switch (fieldType) {
  case ftSmallint: case ftInteger: case ftLargeint: case ftByte: case ftWord: case ftAutoInc:
    return std::to_string(value.isNull() ? 0 : value.asInt());
  case ftCurrency:
    return (value.isNull() ? Currency() : value.asCurrency()).toString(settings.DecimalSeparator);
  case ftFloat:
    return FloatText(value.isNull() ? 0.0 : value.asFloat(), settings.DecimalSeparator);
  case ftDate: case ftTime: case ftDateTime:
    return DateText(value.isNull() ? DateTime() : value.asDateTime(), settings);
  case ftBoolean:
    return !value.isNull() && value.asBool() ? "1" : "0";
  case ftString: case ftWideString: case ftMemo:
    return value.isNull() ? std::string() : DoubleQuotes(CollapseSpaces(value.asString()));
  default:
    throw TonvelError(std::string("AddValueToLine - Unsupported variant of type ") + FieldTypeName(fieldType));
  }
}

std::string SystemMessage(int error) { return std::strerror(error); }

} // namespace

std::string_view FormatName(int32_t formatNumber) {
  // Only 1 to 3 map to a row, at index formatNumber - 1; for example 2 gives Formats[1], "CZ".
  if (formatNumber < FormatUS || formatNumber > FormatSK) return {};
  return Formats[static_cast<size_t>(formatNumber - 1)].Name;
}

void SetGlobalFormatSettings(std::string_view name, TFormatSettings& settings) {
  for (const TFormatSettings& f : Formats) {
    if (f.Name == name) {
      // The copied views point into the constant table, so the settings stay valid for the whole
      // program run.
      settings = f;
      return;
    }
  }
  throw TonvelError("SetGlobalFormatSettings - Unsupported locale " + std::string(name));
}

// The returned span views a namespace-scope array, so it stays valid after the call. An unknown
// type gives an empty span.
std::span<const std::string> LineFormat(int32_t lineType) {
  switch (lineType) {
  case LineImportEAN: return Line11;
  case LineImportZkr2: return Line12;
  case LineExportEAN: return Line21;
  case LineExportZkr2: return Line22;
  case LineExportFull: return Line23;
  case LineExportDatabase: return Line31;
  default: return {};
  }
}

std::string HeaderLine(std::span<const std::string> lineFormat, const TFormatSettings& settings) {
  // The one separator character is viewed in place as a one-character string.
  return JoinNames(lineFormat, std::string_view(&settings.ListSeparator, 1));
}

std::string LineDescription(std::span<const std::string> lineFormat) { return JoinValues(lineFormat, ","); }

void AddValueToLine(std::string& line, TFieldType fieldType, const Variant& value, const TFormatSettings& settings) {
  std::string text = QuoteTrimmed(ValueText(fieldType, value, settings));
  // The separator goes in whenever the line already holds text, so the caller starts each record
  // with an empty line.
  if (!line.empty()) line += settings.ListSeparator;
  line += text;
}

void AddValueToLine(std::string& line, const TField& field, const TFormatSettings& settings) {
  AddValueToLine(line, field.DataType(), field.Value(), settings);
}

void SaveExportFile(const std::string& fileName, std::string_view utf8Text, bool forceUTF) {
  std::string bytes;
  if (forceUTF) {
    bytes.reserve(utf8Text.size() + 3);
    // The three bytes are the UTF-8 byte-order mark; the text follows unchanged.
    bytes = "\xEF\xBB\xBF";
    bytes += utf8Text;
  } else {
    bytes = ToAnsi(utf8Text);
  }

  // Every use of fail throws, so no code after a call to fail runs.
  const auto fail = [&](int error) {
    throw TonvelError("Cannot write file \"" + fileName + "\": " + SystemMessage(error));
  };
  // A fresh file beside the target (same file system, so the rename is atomic),
  // created with the usual mode so the umask applies as for any document.
  const std::filesystem::path target(fileName);
  if (target.filename().empty()) throw TonvelError("Cannot write file \"" + fileName + "\": no file name given");
  // For "out.csv" and process 4321 the temporary names are ".out.csv.tmp4321-0", "-1" and so on.
  // The temporary file sits in the target's folder, so the rename stays on one file system.
  const std::string stem = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = (target.parent_path() / (stem + std::to_string(attempt))).string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes an existing name fail with EEXIST, and the loop then tries the next number.
    // After attempt 100, or on any other error, the write fails without creating a file.
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) fail(errno);
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A write interrupted by a signal is retried. A short write continues from the byte where it
    // stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it is reported as EIO.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(temp.c_str());
      fail(error);
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error);
  }
  // Until this rename succeeds the target is untouched. The temporary file is removed on every
  // failure path after it was opened.
  if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    fail(error);
  }
}

std::vector<std::string> ImportErrorLogHead(std::string_view fileName, const TFormatSettings& settings,
                                            int32_t lineType, bool header) {
  // The first line names the file. The second gives the line format's titles, the format's
  // description and whether a header was expected.
  return {"Tonvel Client TARVO - Chybový protokol pro import objednávky ze souboru \"" + std::string(fileName) + "\"",
          "Typ importu: CSV, Formát řádku: " + LineDescription(LineFormat(lineType)) + ", Oddělovače: " +
              std::string(settings.Description) + ", Obsahuje záhlaví: " + (header ? "ANO" : "NE")};
}

std::string ImportErrorLogLine(std::string_view reason, std::string_view rawLine) {
  return DateTime::now().format("d.m.yyyy h:nn:ss") + " >> " + std::string(reason) + " - záznam [" +
         std::string(rawLine) + "] nebyl zpracován!";
}

} // namespace tonvel
