#pragma once
// The table class every table of the program is: the engine of
// TCustomMemTable plus the program's conventions.
//
//   DefaultIndex / SetDefaultIndex     the table's own index, made current when set
//   ResetFields, RestoreField(...)     grid layout: hide all, then show columns in call order
//   FieldsExtension, FindFieldExtension  hint and widths of the grid columns
//   ResetFilterIndex / RestoreFilterIndex(restoreBM)
//                                      temporary plain view (default index, no filter) and back;
//                                      calls do not nest
//   SaveToStreamEncrypted / LoadFromStreamEncrypted   table bytes encrypted with a password
//   SaveToFileEncrypted / LoadFromFileEncrypted       the same as a file (written atomically)
//   LoadData(source)                   copy of the structure and rows of another table
//
// Throws: EAssertionFailed "DefaultIndex is not set!" from ResetFilterIndex;
// StreamDecryptionError ("Stream Decryption Error!") for a wrong password or
// an altered file; ETableFormatError for unreadable table data;
// std::runtime_error naming the file for file errors; EMemTableError as the
// engine does.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/TCustomMemTable.h"
#include "store/TFieldsExtension.h"

namespace tonvel {

class TMemTable : public TCustomMemTable {
public:
  TMemTable() = default;

  const std::string& DefaultIndex() const { return FDefaultIndex; }
  void SetDefaultIndex(std::string_view indexFieldNames);

  TFieldsExtension& FieldsExtension() { return FFieldsExtension; }
  const TFieldsExtension& FieldsExtension() const { return FFieldsExtension; }
  bool FindFieldExtension(const TFieldExtension*& fieldExtension, std::string_view fieldName) const;

  void ResetFields();
  void RestoreField(std::string_view fieldName, std::string_view displayLabel = {}, int displayWidth = 0,
                    int minWidth = 0, int maxWidth = 0, std::string_view displayFormat = {},
                    std::string_view columnHint = {}, bool visible = true, bool readOnly = false, int tag = 0);
  int RestoreIndex() const { return FRestoreIndex; }

  void ResetFilterIndex();
  void RestoreFilterIndex(bool restoreBM);
  bool FilterReset() const { return FFilterReset; }

  std::vector<uint8_t> SaveToStreamEncrypted(std::string_view password) const;
  void LoadFromStreamEncrypted(std::span<const uint8_t> stream, std::string_view password,
                               TDataSource source = TDataSource::dsOwn);
  void SaveToFileEncrypted(const std::string& fileName, std::string_view password) const;
  void LoadFromFileEncrypted(const std::string& fileName, std::string_view password);

  void LoadData(const TCustomMemTable& source);

private:
  TBookmark FBookMark;
  bool FFilterReset = false;
  std::string FBackupIndex;
  std::string FBackupFilter;
  std::string FDefaultIndex;
  int32_t FRestoreIndex = 0;
  TFieldsExtension FFieldsExtension;
};

} // namespace tonvel
