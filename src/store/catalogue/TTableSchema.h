#pragma once
// The schema of one catalogue table: its file, the name of its password, its
// fields in order, the index it is built with and its default index. The
// client opens its tables from these; the demo server writes the server-fed
// files with the same field lists, so both sides agree by construction.
//
// The field list is the one built when a file is missing or unreadable, and
// the set of fields the program addresses by name: a loaded file must carry
// at least these fields with these types (HasSchemaFields).
//
// Throws: Build passes on EMemTableError from the table engine; Password
// passes on the failures of tableKey (std::runtime_error when the key file
// cannot be read).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/StoreTypes.h"

namespace tonvel {

class TCustomMemTable;

struct TSchemaField {
  TFieldType Type;
  std::string_view Name;
  int Size;  // maximum characters of an ftString field, 0 otherwise
  TFieldKind Kind;
};

enum class TTableOrigin : uint8_t {
  toLocal,   // written by the client in LocalDBDir
  toServer,  // written by the database download (the server's files) in DBDir
};

struct TTableSchema {
  std::string_view Member;        // "vtProduct"
  std::string_view FileName;      // "Product", inside LocalDBDir or DBDir by Origin
  std::string_view KeyName;       // a TableKeys name, or MachineKeyName
  TTableOrigin Origin;
  std::string_view SchemaIndex;   // index field names of the freshly built table
  std::string_view DefaultIndex;  // index field names the opened table uses
  std::span<const TSchemaField> Fields;

  static constexpr std::string_view MachineKeyName = "MachineKey";

  // Every file-backed table, in the order the client opens them.
  static std::span<const TTableSchema> All();
  // By file name ("Product") or member name ("vtProduct"), ignoring ASCII
  // case; nullptr when there is none.
  static const TTableSchema* Find(std::string_view name);
  // The schema of `fileName`; throws std::invalid_argument when unknown.
  static const TTableSchema& Get(std::string_view fileName);

  bool UsesMachineKey() const { return KeyName == MachineKeyName; }
  // The password of the table's file: `machineKey` for the machine-bound
  // tables, the table key of KeyName otherwise.
  std::string Password(std::string_view machineKey = {}) const;

  // Closes `table`, replaces its structure by this schema (fields in order,
  // all invisible, writable, tag 1), sets SchemaIndex and opens it empty.
  // Field objects that `table` handed out before stay valid.
  void Build(TCustomMemTable& table) const;
  // True when `table` carries every field of this schema with its type.
  bool HasSchemaFields(const TCustomMemTable& table) const;
  const TSchemaField* FindField(std::string_view name) const;
};

} // namespace tonvel
