#pragma once
// Opening and saving catalogue table files (the encrypted file format with
// the table engine's storage format inside).
//
// OpenTableFile is the one opening pattern of every file-backed table: load
// the file with its password; on any failure (missing, damaged, another
// password, a field list lacking the schema's fields) build the empty table
// with the schema instead; then the grid layout, the default index and the
// first record. It never throws for a bad file. OpenTableFrom is the same
// pattern with rows read before (ReadTableFile, perhaps on another thread).
//
// Throws: LoadTableFile and ReadTableFile throw std::runtime_error naming the file (missing,
// unreadable), StreamDecryptionError (wrong password, altered file) and
// ETableFormatError (damaged content); SaveTableFile throws
// std::runtime_error naming the file, the old file staying intact.

#include <functional>
#include <string>
#include <string_view>

#include "common/DateTime.h"
#include "store/catalogue/TGridLayout.h"

namespace tonvel {

class TCustomMemTable;
class TLoadedRows;
class TMemTable;
struct TTableSchema;

// Replaces `table` by the content of the encrypted file `fileName`.
void LoadTableFile(TCustomMemTable& table, const std::string& fileName, std::string_view password);

// The rows of the encrypted file `fileName`, decrypted and read but not yet
// given to a table; touches nothing shared, so any thread may call it.
TLoadedRows ReadTableFile(const std::string& fileName, std::string_view password);

// Writes the whole of `table` (structure and rows, no change log) encrypted
// with `password` to `fileName`, atomically.
void SaveTableFile(const TCustomMemTable& table, const std::string& fileName, std::string_view password);

// The opening pattern (see above). `table` keeps its identity: field
// objects, clones' source and handlers stay attached. Returns true when the
// file was loaded, false when the empty schema was built.
bool OpenTableFile(TMemTable& table, const TTableSchema& schema, const std::string& fileName,
                   std::string_view password, TGridLayout layout);
// The same with the rows `read` returns; whatever it throws counts as a
// bad file.
bool OpenTableFrom(TMemTable& table, const TTableSchema& schema, const std::function<TLoadedRows()>& read,
                   TGridLayout layout);

// After loading or building: ResetFields, the grid layout, the schema's
// default index, the first record.
void PrepareTable(TMemTable& table, const TTableSchema& schema, TGridLayout layout);

// The modification time of `fileName` in local time; the zero date when the
// file does not exist. Does not throw.
DateTime FileModificationTime(const std::string& fileName);

} // namespace tonvel
