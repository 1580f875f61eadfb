/*
 * Adds the program's table conventions on top of the engine: a remembered default index, a grid
 * layout rebuilt from ordered RestoreField calls with widths kept in a TFieldsExtension, a
 * one-level switch to a plain view and back, and password-encrypted save and load built on
 * SaveToBytes and LoadFromBytes. ResetFields goes before a run of RestoreField calls so positions
 * start at 0, and ResetFilterIndex goes before RestoreFilterIndex.
 */
#include "store/TMemTable.h"

#include "crypto/DecryptedFile.h"
#include "crypto/EncryptedStream.h"

namespace tonvel {

namespace {
constexpr const char* AssertLocation = "store/TMemTable";
}

void TMemTable::SetDefaultIndex(std::string_view indexFieldNames) {
  // The index is applied before it is stored, so if SetIndexFieldNames throws, the default index
  // keeps its old value.
  SetIndexFieldNames(indexFieldNames);
  FDefaultIndex = indexFieldNames;
}

bool TMemTable::FindFieldExtension(const TFieldExtension*& fieldExtension, std::string_view fieldName) const {
  fieldExtension = FFieldsExtension.Find(fieldName);
  return fieldExtension != nullptr;
}

void TMemTable::ResetFields() {
  for (int i = 0; i < FieldCount(); ++i) Fields(i).SetVisible(false);
  FRestoreIndex = 0;
}

void TMemTable::RestoreField(std::string_view fieldName, std::string_view displayLabel, int displayWidth, int minWidth,
                             int maxWidth, std::string_view displayFormat, std::string_view columnHint, bool visible,
                             bool readOnly, int tag) {
  // An unknown name is ignored, without adding an extension entry or advancing the position
  // counter.
  TField* f = FindField(fieldName);
  if (!f) return;
  // Consecutive calls after ResetFields place their fields at 0, 1, 2 and so on.
  f->SetIndex(FRestoreIndex);
  ++FRestoreIndex;
  // An entry is appended on every call, even for a name already present; since Find returns the
  // first, the earlier widths win.
  FFieldsExtension.Add(fieldName, columnHint, displayWidth, minWidth, maxWidth);
  // A zero width or an empty label or format leaves the field's current setting, while read-only,
  // visibility and tag are always overwritten.
  if (displayWidth > 0) f->SetDisplayWidth(displayWidth);
  if (!displayLabel.empty()) f->SetDisplayLabel(displayLabel);
  if (!displayFormat.empty() && f->SupportsDisplayFormat()) f->SetDisplayFormat(displayFormat);
  f->SetReadOnly(readOnly);
  f->SetVisible(visible);
  f->SetTag(tag);
}

void TMemTable::ResetFilterIndex() {
  // This throws before anything changes; while a reset is pending, a second call returns at once
  // and keeps the first saved state.
  if (FDefaultIndex.empty()) throw EAssertionFailed("DefaultIndex is not set!", AssertLocation);
  if (FFilterReset) return;
  FBookMark = GetBookmark();
  FBackupIndex = IndexFieldNames();
  SetIndexFieldNames(FDefaultIndex);
  if (Filtered()) {
    FBackupFilter = FilterText();
    // Only filtering is switched off and the text stays, so an empty backup means filtering was
    // off.
    SetFiltered(false);
  } else {
    FBackupFilter.clear();
  }
  FFilterReset = true;
}

void TMemTable::RestoreFilterIndex(bool restoreBM) {
  if (!FFilterReset) return;
  // Cleared first: a bookmark whose row is gone throws below, and the view
  // is restored by then, so the next ResetFilterIndex must work again.
  FFilterReset = false;
  SetIndexFieldNames(FBackupIndex);
  if (!FBackupFilter.empty()) SetFilter(FBackupFilter);
  // The jump back happens only when the restored view has a current record and a bookmark was
  // saved.
  if (restoreBM && HasCurrentRecord() && !FBookMark.empty()) GotoBookmark(FBookMark);
}

std::vector<uint8_t> TMemTable::SaveToStreamEncrypted(std::string_view password) const {
  const std::vector<uint8_t> plain = SaveToBytes();
  return EncryptStream(plain, password);
}

void TMemTable::LoadFromStreamEncrypted(std::span<const uint8_t> stream, std::string_view password,
                                        TDataSource source) {
  // The whole stream is decrypted before LoadFromBytes replaces anything.
  LoadFromBytes(DecryptStream(stream, password), source);
}

void TMemTable::SaveToFileEncrypted(const std::string& fileName, std::string_view password) const {
  WriteFileAtomically(fileName, SaveToStreamEncrypted(password));
}

void TMemTable::LoadFromFileEncrypted(const std::string& fileName, std::string_view password) {
  const DecryptedFile plain = DecryptFile(fileName, password);
  // The data always loads with the default source, dsOwn.
  LoadFromBytes(plain.payload());
}

void TMemTable::LoadData(const TCustomMemTable& source) {
  // The round trip copies every row of the source's shared store, whatever its filter or range,
  // and replaces this table's structure.
  LoadFromBytes(source.SaveToBytes());
}

} // namespace tonvel
