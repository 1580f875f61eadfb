#pragma once
// One column of a memory table as seen through one cursor: its definition,
// display settings (label, width, format, visibility, read-only, tag) and
// typed access to the value in the cursor's current record (the edit buffer
// while editing, the row being calculated inside the calculated-field
// handler). Look a field up by name once (TCustomMemTable::FieldByName) and
// keep the reference: it stays valid for the life of the table, also across
// loads (a field whose column disappears from a loaded file becomes unbound).
//
// Throws: EMemTableError when there is no current record, when writing
// outside edit/insert (or, in the calculated-field handler, to a data
// field), when writing a read-only field, for a value out of the type's
// range, and for an unbound field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "store/StoreTypes.h"
#include "store/Variant.h"

namespace tonvel {

class TCustomMemTable;

class TField {
public:
  TField(TCustomMemTable& owner, int column);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  TFieldKind FieldKind() const { return kind_; }
  int Size() const { return size_; }
  TCustomMemTable& DataSet() const { return *owner_; }
  bool IsBound() const { return column_ >= 0; }

  // Position among the table's fields; setting it moves the field.
  int Index() const;
  void SetIndex(int index);

  // Display settings.
  const std::string& DisplayLabel() const { return label_.empty() ? name_ : label_; }
  void SetDisplayLabel(std::string_view v) { label_ = v; }
  int DisplayWidth() const;
  void SetDisplayWidth(int v) { displayWidth_ = v; }
  const std::string& DisplayFormat() const { return format_; }
  void SetDisplayFormat(std::string_view v) { format_ = v; }
  // Only numeric and date fields take a display format.
  bool SupportsDisplayFormat() const;
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  int Tag() const { return tag_; }
  void SetTag(int v) { tag_ = v; }

  // Value of the current record.
  bool IsNull() const;
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  bool AsBoolean() const;
  double AsFloat() const;
  Currency AsCurrency() const;
  DateTime AsDateTime() const;
  std::string AsString() const;
  // Text and blob fields: a view of the stored bytes, valid until the record changes.
  std::string_view AsStringView() const;
  std::vector<uint8_t> AsBytes() const;
  Variant Value() const;  // Null for a null value

  void Clear();  // sets Null
  void SetAsInteger(int32_t v);
  void SetAsLargeInt(int64_t v);
  void SetAsBoolean(bool v);
  void SetAsFloat(double v);
  void SetAsCurrency(Currency v);
  void SetAsDateTime(DateTime v);
  void SetAsString(std::string_view v);
  void SetAsBytes(const std::vector<uint8_t>& v);
  void SetValue(const Variant& v);  // Null clears

private:
  void checkWritable() const;

  friend class TCustomMemTable;
  TCustomMemTable* owner_;
  int column_;
  std::string name_;
  TFieldType type_;
  TFieldKind kind_;
  int size_;
  std::string label_, format_;
  int displayWidth_ = 0;
  bool visible_ = true, readOnly_ = false;
  int tag_ = 0;
};

} // namespace tonvel
