/*
 * Implements "table dump" and "table build". Dump decrypts a table file and writes each field's
 * value as CSV text through valueText, or as JSON through valueJson, masking the User table's
 * Password. Build parses a CSV file with CsvReader, maps its header names to the fields of a table
 * freshly built from a catalogue schema, converts each cell with setFromText and saves the table
 * encrypted. valueText and setFromText share one text form per field type, so a dumped CSV can be
 * fed back to build for every type setFromText accepts.
 */
#include "tool/TableCommands.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"
#include "common/TextCase.h"
#include "tool/FileCryptoCommands.h"
#include "tool/SecretText.h"
#include "tool/ToolCommandRegistry.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>

namespace tonvel {

namespace Internal {
namespace {

// ---------------------------------------------------------------- value text

std::string dateText(DateTime d, bool withTime) {
  const DateParts p = d.decode();
  if (!withTime) return d.format("yyyy-mm-dd");
  // Milliseconds appear only when they are non-zero: a time with 250 ms prints as hh:nn:ss.zzz,
  // and a whole second prints as hh:nn:ss.
  return d.format(p.millisecond ? "yyyy-mm-dd hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss");
}

std::string floatText(double v) {
  char buf[64];
  // Without a format argument, to_chars writes the shortest text that reads back to the same
  // double, so 0.1 prints as 0.1; 64 bytes hold any such text.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string hexText(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    // The high nibble comes first: the byte 0xA5 gives "a5".
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// The text of a field's value as dump writes it and build reads it; empty
// for null.
std::string valueText(const TField& f) {
  if (f.IsNull()) return {};
  switch (f.DataType()) {
  case ftString: case ftWideString: case ftMemo: return f.AsString();
  case ftBoolean: return f.AsBoolean() ? "true" : "false";
  case ftFloat: return floatText(f.AsFloat());
  // Always four decimals, so 12.34 prints as 12.3400.
  case ftCurrency: return f.AsCurrency().toFixed(4);
  case ftDate: return dateText(f.AsDateTime(), false);
  case ftTime: return f.AsDateTime().format("hh:nn:ss");
  case ftDateTime: return dateText(f.AsDateTime(), true);
  case ftBlob: return hexText(f.AsBytes());
  // Every remaining type, the integer kinds among them, prints as a 64-bit whole number.
  default: return std::to_string(f.AsLargeInt());
  }
}

nlohmann::json valueJson(const TField& f) {
  if (f.IsNull()) return nullptr;
  switch (f.DataType()) {
  case ftBoolean: return f.AsBoolean();
  case ftFloat: return f.AsFloat();
  case ftSmallint: case ftInteger: case ftLargeint: case ftByte: case ftWord: case ftAutoInc: return f.AsLargeInt();
  // Dates, times, texts and blobs become JSON strings in their valueText form.
  default: return valueText(f);  // money keeps its four decimals exactly as text
  }
}

int64_t parseWhole(std::string_view s) {
  int64_t v = 0;
  const char* begin = s.data();
  // from_chars refuses a leading '+', so it is skipped here, and the begin check then refuses a
  // lone "+". "+42" gives 42, while "4x" fails because parsing stops before the end.
  if (!s.empty() && s.front() == '+') ++begin;
  const auto r = std::from_chars(begin, s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || begin == s.data() + s.size())
    throw std::invalid_argument("not a whole number: \"" + std::string(s) + "\"");
  return v;
}

double parseFloat(std::string_view s) {
  double v = 0;
  // The whole text must parse: "1.5" passes, but "1.5 " and "+1.5" fail, because from_chars takes
  // no whitespace and no plus sign.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty())
    throw std::invalid_argument("not a number: \"" + std::string(s) + "\"");
  return v;
}

bool parseBoolean(std::string_view s) {
  std::string l(s);
  // Lowercasing is ASCII-only, which is enough for "TRUE" and "True" to be accepted.
  for (char& c : l) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (l == "true" || l == "1") return true;
  if (l == "false" || l == "0") return false;
  throw std::invalid_argument("not a boolean (true, false, 1, 0): \"" + std::string(s) + "\"");
}

DateTime parseDate(std::string_view s, bool withTime) {
  std::string t(s);
  // A space after the date becomes the ISO 8601 'T', so "yyyy-mm-dd hh:nn:ss" reaches parseIso8601
  // as "yyyy-mm-ddThh:nn:ss".
  if (t.size() > 10 && t[10] == ' ') t[10] = 'T';
  // A plain date must be exactly ten characters long, so a date-time in a date column is refused
  // before parsing.
  if (!withTime && t.size() != 10) throw std::invalid_argument("not a date (yyyy-mm-dd): \"" + std::string(s) + "\"");
  try {
    return DateTime::parseIso8601(t);
  } catch (const std::exception&) {
    // The parser's own error is replaced by one that names the expected form and the cell.
    throw std::invalid_argument(std::string(withTime ? "not a date-time (yyyy-mm-dd hh:nn:ss)" : "not a date (yyyy-mm-dd)") +
                                ": \"" + std::string(s) + "\"");
  }
}

size_t utf8Length(std::string_view s) {
  size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), which is one per code point: "é"
  // is two bytes but counts as 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

void setFromText(TField& f, std::string_view text) {
  // An empty cell always clears the field to null, whatever its type, so no text field is set to
  // an empty string here.
  if (text.empty()) {
    f.Clear();
    return;
  }
  switch (f.DataType()) {
  case ftString: case ftWideString: case ftMemo:
    // A Size of 0 means no limit; the limit is counted in characters, not bytes.
    if (f.Size() > 0 && utf8Length(text) > static_cast<size_t>(f.Size()))
      throw std::invalid_argument("text longer than " + std::to_string(f.Size()) + " characters");
    f.SetAsString(text);
    break;
  case ftBoolean: f.SetAsBoolean(parseBoolean(text)); break;
  case ftFloat: f.SetAsFloat(parseFloat(text)); break;
  case ftCurrency:
    try {
      f.SetAsCurrency(Currency::parse(text));
    } catch (const std::invalid_argument&) {
      throw std::invalid_argument("not an amount: \"" + std::string(text) + "\"");
    }
    break;
  case ftDate: f.SetAsDateTime(parseDate(text, false)); break;
  case ftDateTime: f.SetAsDateTime(parseDate(text, true)); break;
  case ftSmallint: case ftInteger: case ftLargeint: case ftByte: case ftWord: case ftAutoInc:
    f.SetAsLargeInt(parseWhole(text));
    break;
  // Any other type, such as ftTime or ftBlob, is refused with its type name.
  default: throw std::invalid_argument(std::string("fields of type ") + FieldTypeName(f.DataType()) + " cannot be built");
  }
}

// ---------------------------------------------------------------- CSV

std::string csvCell(std::string_view v) {
  // Only cells holding a comma, quote or line break are quoted, with inner quotes doubled: a"b is
  // written as "a""b".
  if (v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
  std::string s = "\"";
  for (char c : v) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + '"';
}

// Reads RFC 4180 records: "," between cells, cells in double quotes may hold
// commas, line breaks and doubled quotes. Knows the line each record starts on.
class CsvReader {
public:
  explicit CsvReader(std::string text) : text_(std::move(text)) {
    // Skips a leading UTF-8 byte order mark, so it does not become part of the first header name.
    if (text_.rfind("\xEF\xBB\xBF", 0) == 0) pos_ = 3;
  }

  // The next record; false at the end. Throws std::runtime_error for an
  // unterminated quote or text after a closing quote.
  bool next(std::vector<std::string>& cells, size_t& line) {
    cells.clear();
    // This is also true right after a final line break, so a file that ends in a newline gives no
    // extra empty record.
    if (pos_ >= text_.size()) return false;
    line = line_;
    std::string cell;
    bool quoted = false;
    while (true) {
      if (pos_ >= text_.size()) {
        cells.push_back(std::move(cell));
        return true;
      }
      const char c = text_[pos_++];
      // A quote opens a quoted cell only as the first character of a cell; later in a cell it is
      // kept as text.
      if (c == '"' && cell.empty() && !quoted) {
        quoted = true;
        readQuoted(cell, line);
        // After a closing quote, only a comma, a line break or the end of the text may follow.
        if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
          throw std::runtime_error("line " + std::to_string(line_) + ": text after a closing quote");
        continue;
      }
      if (c == ',') {
        cells.push_back(std::move(cell));
        cell.clear();
        quoted = false;
        continue;
      }
      if (c == '\r' || c == '\n') {
        // CRLF counts as one line break, and so does a lone CR or a lone LF.
        if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
        cells.push_back(std::move(cell));
        return true;
      }
      cell += c;
    }
  }

private:
  void readQuoted(std::string& cell, size_t startLine) {
    while (true) {
      if (pos_ >= text_.size())
        throw std::runtime_error("line " + std::to_string(startLine) + ": quote not closed");
      const char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          cell += '"';
          ++pos_;
          continue;
        }
        return;
      }
      // Each LF inside a quoted cell advances the line count, so later records still report their
      // real line numbers.
      if (c == '\n') ++line_;
      cell += c;
    }
  }

  std::string text_;
  size_t pos_ = 0;
  size_t line_ = 1;
};

// ---------------------------------------------------------------- commands

std::string readTextFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error(name + ": cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The saved password of a profile (the "Password" field of the User
// table) is printed only on request.
bool isSecret(const TField& f) { return SameText(f.FieldName(), "Password"); }

int dumpTable(ToolArgs& args, ToolContext& ctx) {
  const std::string format = args.takeValue("--format").value_or("csv");
  if (format != "csv" && format != "json") throw ToolUsageError("--format is csv or json");
  const bool showSecrets = args.takeFlag(ShowSecretsFlag);
  const std::string password = ResolveToolPassword(args, ctx);
  const std::string file = args.positional({"FILE"})[0];

  TMemTable table;
  LoadTableFile(table, file, password);
  std::vector<const TField*> fields;
  for (int i = 0; i < table.FieldCount(); ++i) fields.push_back(&table.Fields(i));
  // A null password stays null (empty in CSV) instead of showing as masked.
  const auto masked = [&](const TField& f) { return !showSecrets && isSecret(f) && !f.IsNull(); };

  if (format == "csv") {
    for (size_t i = 0; i < fields.size(); ++i) ctx.out << (i ? "," : "") << csvCell(fields[i]->FieldName());
    ctx.out << "\n";
    table.First();
    while (table.DoNext()) {
      for (size_t i = 0; i < fields.size(); ++i) {
        const TField& f = *fields[i];
        ctx.out << (i ? "," : "") << csvCell(masked(f) ? MaskedSecret(valueText(f)) : valueText(f));
      }
      ctx.out << "\n";
    }
  } else {
    nlohmann::json doc = {{"fields", nlohmann::json::array()}, {"rows", nlohmann::json::array()}};
    // Types are written with an ft prefix, such as ftInteger, as the help text names them.
    for (const TField* f : fields) doc["fields"].push_back({{"name", f->FieldName()}, {"type", std::string("ft") + FieldTypeName(f->DataType())}});
    table.First();
    while (table.DoNext()) {
      nlohmann::json row = nlohmann::json::object();
      for (const TField* f : fields) row[f->FieldName()] = masked(*f) ? nlohmann::json(MaskedSecret(valueText(*f))) : valueJson(*f);
      doc["rows"].push_back(std::move(row));
    }
    // With error_handler_t::replace, text that is not valid UTF-8 is written with U+FFFD
    // replacement characters instead of making dump throw.
    ctx.out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  ctx.out.flush();
  // The stream is checked after the flush, so a failed write is reported as an error.
  if (!ctx.out) throw std::runtime_error("Cannot write standard output");
  return 0;
}

int buildTable(ToolArgs& args, ToolContext& ctx) {
  const auto tableName = args.takeValue("--table");
  if (!tableName) throw ToolUsageError("Give --table NAME");
  // Matches the file name or the member name, ignoring ASCII case, so "product" and "vtProduct"
  // both work.
  const TTableSchema* schema = TTableSchema::Find(*tableName);
  if (!schema) {
    std::string names;
    for (const TTableSchema& s : TTableSchema::All()) names += (names.empty() ? "" : ", ") + std::string(s.FileName);
    throw ToolUsageError("Unknown table: " + *tableName + " (one of " + names + ")");
  }
  const std::string password = ResolveToolPassword(args, ctx);
  const auto files = args.positional({"IN.csv", "OUT"});

  CsvReader csv(readTextFile(files[0]));
  std::vector<std::string> cells;
  size_t line = 0;
  // An empty input file has no header line and is refused.
  if (!csv.next(cells, line)) throw std::runtime_error(files[0] + ": no header line");

  TMemTable table;
  schema->Build(table);
  std::vector<TField*> columns;
  for (const std::string& name : cells) {
    TField* f = table.FindField(name);
    if (!f) throw std::runtime_error(files[0] + ": line 1: unknown column \"" + name + "\" for table " + std::string(schema->FileName));
    // Duplicates are found by comparing field objects, not the names as written.
    for (const TField* seen : columns)
      if (seen == f) throw std::runtime_error(files[0] + ": line 1: column \"" + name + "\" given twice");
    columns.push_back(f);
  }

  table.BeginBatch();
  while (csv.next(cells, line)) {
    // A blank line reads as one empty cell and is skipped; with a single-column header, a row
    // whose only value is empty is skipped the same way.
    if (cells.size() == 1 && cells[0].empty()) continue;  // an empty line
    const std::string where = files[0] + ": line " + std::to_string(line);
    if (cells.size() != columns.size())
      throw std::runtime_error(where + ": " + std::to_string(cells.size()) + " values where the header names " +
                               std::to_string(columns.size()));
    table.Append();
    for (size_t i = 0; i < columns.size(); ++i) {
      try {
        setFromText(*columns[i], cells[i]);
      } catch (const std::exception& e) {
        // Cancel drops the half-filled appended row, and the throw then leaves before
        // SaveTableFile, so OUT is not written.
        table.Cancel();
        throw std::runtime_error(where + ", column " + columns[i]->FieldName() + ": " + e.what());
      }
    }
    table.Post();
  }
  table.EndBatch();
  // This is reached only when every line has converted, and the file is written atomically, so OUT
  // is either the old file or the complete table.
  SaveTableFile(table, files[1], password);
  ctx.err << "Wrote " << table.RecordCount() << " rows of table " << schema->FileName << " to " << files[1] << "\n";
  return 0;
}

const char* KeyHelp =
    "--key NAME       a table key (ProductKey, ProdSaleKey ...) or MachineKey\n"
    "--password TEXT  any other password (visible in the process list)\n"
    "--password-stdin the password as the first line of standard input\n"
    "--home DIR       with MachineKey on a machine without /etc/machine-id: take the\n"
    "                 internal GUID from the settings of the installation in DIR\n";

const char* ValueHelp =
    "Values: texts as they are (UTF-8), money with four decimals (12.3400),\n"
    "dates yyyy-mm-dd, date-times yyyy-mm-dd hh:nn:ss[.zzz], booleans true/false,\n"
    "floats in the shortest exact form; an empty cell is no value (null).\n";

} // namespace
} // namespace Internal

void RegisterTableCommands(ToolCommandRegistry& registry) {
  using namespace Internal;
  registry.add({"table dump", "(--key NAME | --password TEXT | --password-stdin) FILE [--format csv|json] [--show-secrets]",
                std::string("Writes the fields and rows of the table file FILE to standard output:\n"
                            "CSV with a header line of field names (default), or JSON as one object\n"
                            "with \"fields\" (name and type, ftInteger ..., of each field) and \"rows\" (one object per\n"
                            "row keyed by field name; money and dates as text, null for no value).\n"
                            "A saved password (the User table's Password) shows as \"********\" unless\n"
                            "--show-secrets is given.\n") +
                    ValueHelp + KeyHelp,
                dumpTable});
  std::string tables;
  // The help lists every schema's file name, comma-separated, in the order All() returns them.
  for (const TTableSchema& s : TTableSchema::All()) tables += (tables.empty() ? "" : ", ") + std::string(s.FileName);
  registry.add({"table build", "--table NAME (--key NAME | --password TEXT | --password-stdin) IN.csv OUT",
                "Builds the table file OUT with the schema of the catalogue table NAME\n(" + tables +
                    ")\nfrom the CSV file IN.csv, whose header line names the columns (fields of the\n"
                    "schema; the others stay empty). Unknown columns and bad values are refused\n"
                    "with their line number; OUT is written only when every line is good.\n" +
                    ValueHelp + KeyHelp,
                buildTable});
}

} // namespace tonvel
