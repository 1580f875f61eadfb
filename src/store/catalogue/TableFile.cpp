/*
 * Reads and writes encrypted catalogue table files and opens them into tables. Loading and reading
 * decrypt the file and parse its payload into rows; saving serialises the whole table and writes
 * the encrypted bytes atomically. OpenTableFile wraps ReadTableFile in a callback for
 * OpenTableFrom, which loads the rows, falls back to the empty schema on any failure and then
 * always runs PrepareTable. FileModificationTime turns a file's timestamp into a DateTime.
 */
#include "store/catalogue/TableFile.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "crypto/DecryptedFile.h"
#include "crypto/EncryptedStream.h"
#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"

namespace tonvel {

void LoadTableFile(TCustomMemTable& table, const std::string& fileName, std::string_view password) {
  table.LoadRows(ReadTableFile(fileName, password));
}

TLoadedRows ReadTableFile(const std::string& fileName, std::string_view password) {
  const DecryptedFile plain = DecryptFile(fileName, password);
  return TCustomMemTable::ReadBytes(plain.payload());
}

void SaveTableFile(const TCustomMemTable& table, const std::string& fileName, std::string_view password) {
  WriteFileAtomically(fileName, EncryptStream(table.SaveToBytes(), password));
}

bool OpenTableFile(TMemTable& table, const TTableSchema& schema, const std::string& fileName,
                   std::string_view password, TGridLayout layout) {
  return OpenTableFrom(table, schema, [&] { return ReadTableFile(fileName, password); }, layout);
}

bool OpenTableFrom(TMemTable& table, const TTableSchema& schema, const std::function<TLoadedRows()>& read,
                   TGridLayout layout) {
  bool loaded = false;
  // A throw from read or LoadRows and a loaded table that lacks a schema field both end in Build,
  // so the caller always gets a usable table.
  try {
    table.LoadRows(read());
    // A file without the fields the program addresses is as unusable as a
    // damaged one.
    loaded = schema.HasSchemaFields(table);
  } catch (...) {
    loaded = false;
  }
  if (!loaded) schema.Build(table);
  PrepareTable(table, schema, layout);
  return loaded;
}

void PrepareTable(TMemTable& table, const TTableSchema& schema, TGridLayout layout) {
  table.ResetFields();
  ApplyGridLayout(table, layout);
  table.SetDefaultIndex(schema.DefaultIndex);
  table.First();
}

DateTime FileModificationTime(const std::string& fileName) {
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(fileName, ec);
  if (ec) return DateTime();
  const auto sys = std::chrono::file_clock::to_sys(stamp);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
  // Floor division, so times before the epoch still get a non-negative millisecond part: ms =
  // -1500 gives seconds = -2 and 500 milliseconds.
  const int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  return DateTime::fromUnixSeconds(seconds, static_cast<int>(ms - seconds * 1000));
}

} // namespace tonvel
