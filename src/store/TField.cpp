/*
 * Gives a field typed read and write access to one column of its owner table: reads go through the
 * owner's readRow and the store's column definition, and writes go through writeNumber, writeText
 * or writeValue after checkWritable. The integer, boolean, float, currency and text accessors take
 * a direct path when the field's type matches and otherwise fall back to Variant conversion. A
 * field whose column is negative is unbound, and every value access on it throws.
 */
#include "store/TField.h"

#include <cmath>

#include "store/RowStore.h"
#include "store/TCustomMemTable.h"

namespace tonvel {

using namespace Internal;

// Name, type, kind and size are copied from the column definition once, so the column must index
// the owner's store columns when the field is made.
TField::TField(TCustomMemTable& owner, int column) : owner_(&owner), column_(column) {
  const ColumnDef& c = owner.store().columns[static_cast<size_t>(column)];
  name_ = c.name;
  type_ = c.type;
  kind_ = c.kind;
  size_ = c.size;
}

int TField::Index() const { return owner_->fieldIndex(*this); }
void TField::SetIndex(int index) { owner_->moveField(*this, index); }

// An explicit width above 0 wins; otherwise a text field of size 30 gives 30, a text field of size
// 0 gives 20, and any other type gives 10.
int TField::DisplayWidth() const {
  if (displayWidth_ > 0) return displayWidth_;
  if (Internal::isTextType(type_)) return size_ > 0 ? size_ : 20;
  return 10;
}

bool TField::SupportsDisplayFormat() const {
  return type_ != ftString && type_ != ftWideString && type_ != ftMemo && type_ != ftBlob && type_ != ftBoolean;
}

// Null is returned as an empty Variant before the type is looked at; dates and times are read as a
// day count in a double, booleans as a nonzero integer, and currency as its raw 64-bit value.
Variant TField::Value() const {
  if (column_ < 0) throw EMemTableError("Field '" + name_ + "' is not part of the table's current structure");
  const ConstRowRef r = owner_->readRow();
  const ColumnDef& c = owner_->store().columns[static_cast<size_t>(column_)];
  if (isNull(r, c)) return {};
  switch (c.type) {
  case ftBoolean: return Variant(readInt(r, c) != 0);
  case ftFloat: return Variant(readDouble(r, c));
  case ftCurrency: return Variant(Currency::fromRaw(readRaw64(r, c)));
  case ftDate: case ftTime: case ftDateTime: return Variant(DateTime::fromDays(readDouble(r, c)));
  case ftString: case ftWideString: case ftMemo: return Variant(std::string(readStr(r, c)));
  case ftBlob: {
    const std::string_view s = readStr(r, c);
    return Variant::bytes(std::vector<uint8_t>(s.begin(), s.end()));
  }
  default: return Variant(static_cast<long long>(readInt(r, c)));
  }
}

bool TField::IsNull() const {
  if (column_ < 0) throw EMemTableError("Field '" + name_ + "' is not part of the table's current structure");
  return isNull(owner_->readRow(), owner_->store().columns[static_cast<size_t>(column_)]);
}

// The getters read the slot directly for the common exact-type cases, and
// go through Variant conversion otherwise.
int32_t TField::AsInteger() const {
  const int64_t v = AsLargeInt();
  // A stored 64-bit value such as 3000000000 is above INT32_MAX and throws instead of being
  // truncated.
  if (v < INT32_MIN || v > INT32_MAX) throw EMemTableError("Value of field '" + name_ + "' is out of Integer range");
  return static_cast<int32_t>(v);
}

int64_t TField::AsLargeInt() const {
  // On the direct path a Null reads as 0 rather than throwing; any other type goes through Value
  // and its Variant conversion.
  if (column_ >= 0 && Internal::isIntegerType(type_)) {
    const ConstRowRef r = owner_->readRow();
    const ColumnDef& c = owner_->store().columns[static_cast<size_t>(column_)];
    return isNull(r, c) ? 0 : readInt(r, c);
  }
  return Value().asInt();
}

bool TField::AsBoolean() const {
  if (column_ >= 0 && type_ == ftBoolean) {
    const ConstRowRef r = owner_->readRow();
    const ColumnDef& c = owner_->store().columns[static_cast<size_t>(column_)];
    return !isNull(r, c) && readInt(r, c) != 0;
  }
  return Value().asBool();
}

double TField::AsFloat() const {
  if (column_ >= 0 && (type_ == ftFloat || Internal::isDateType(type_))) {
    const ConstRowRef r = owner_->readRow();
    const ColumnDef& c = owner_->store().columns[static_cast<size_t>(column_)];
    return isNull(r, c) ? 0 : readDouble(r, c);
  }
  return Value().asFloat();
}

Currency TField::AsCurrency() const {
  if (column_ >= 0 && type_ == ftCurrency) {
    const ConstRowRef r = owner_->readRow();
    const ColumnDef& c = owner_->store().columns[static_cast<size_t>(column_)];
    return isNull(r, c) ? Currency() : Currency::fromRaw(readRaw64(r, c));
  }
  return Value().asCurrency();
}

// Date types reuse AsFloat, so a Null date gives day 0; other types convert through Value.
DateTime TField::AsDateTime() const { return DateTime::fromDays(Internal::isDateType(type_) ? AsFloat() : Value().asDateTime().days()); }

std::string TField::AsString() const {
  if (Internal::isStringSlot(type_)) return std::string(AsStringView());
  // Date and time fields get fixed day.month.year or hours:minutes:seconds text, and Null gives an
  // empty string; datetime and numeric fields use Variant's text conversion.
  if (type_ == ftDate) {
    if (IsNull()) return {};
    return AsDateTime().format("d.m.yyyy");
  }
  if (type_ == ftTime) {
    if (IsNull()) return {};
    return AsDateTime().format("h:nn:ss");
  }
  return Value().asString();
}

std::string_view TField::AsStringView() const {
  if (column_ < 0) throw EMemTableError("Field '" + name_ + "' is not part of the table's current structure");
  // Only text and blob slots hold bytes to view; any other type throws instead of converting.
  if (!Internal::isStringSlot(type_)) throw EMemTableError("Field '" + name_ + "' is not a text field");
  return readStr(owner_->readRow(), owner_->store().columns[static_cast<size_t>(column_)]);
}

std::vector<uint8_t> TField::AsBytes() const {
  const std::string_view s = AsStringView();
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Clear is SetValue with an empty Variant, so it goes through the same unbound and read-only
// checks.
void TField::Clear() { SetValue(Variant()); }
void TField::SetAsInteger(int32_t v) { SetAsLargeInt(v); }
void TField::SetAsLargeInt(int64_t v) {
  // Boolean fields are excluded here, so they take the SetValue path.
  if (column_ >= 0 && Internal::isIntegerType(type_) && type_ != ftBoolean) {
    checkWritable();
    owner_->writeNumber(column_, v);
  } else {
    SetValue(Variant(static_cast<long long>(v)));
  }
}
void TField::SetAsBoolean(bool v) {
  if (column_ >= 0 && type_ == ftBoolean) {
    checkWritable();
    owner_->writeNumber(column_, v ? 1 : 0);
  } else {
    SetValue(Variant(v));
  }
}
// Float and date writes have no direct path and always go through SetValue.
void TField::SetAsFloat(double v) { SetValue(Variant(v)); }
void TField::SetAsCurrency(Currency v) {
  if (column_ >= 0 && type_ == ftCurrency) {
    checkWritable();
    owner_->writeNumber(column_, v.raw());
  } else {
    SetValue(Variant(v));
  }
}
void TField::SetAsDateTime(DateTime v) { SetValue(Variant(v)); }
void TField::SetAsString(std::string_view v) {
  if (column_ >= 0 && Internal::isStringSlot(type_)) {
    checkWritable();
    owner_->writeText(column_, v);
  } else {
    SetValue(Variant(v));
  }
}
void TField::SetAsBytes(const std::vector<uint8_t>& v) { SetValue(Variant::bytes(v)); }

void TField::checkWritable() const {
  // The unbound check comes first, so an unbound read-only field is reported as unbound.
  if (column_ < 0) throw EMemTableError("Field '" + name_ + "' is not part of the table's current structure");
  // The calculated-field handler may fill read-only fields.
  if (readOnly_ && owner_->State() != TDataSetState::dsCalcFields)
    throw EMemTableError("Field '" + name_ + "' cannot be modified");
}

// Every typed setter without a direct path ends here and hands its Variant to the owner's
// writeValue.
void TField::SetValue(const Variant& v) {
  checkWritable();
  owner_->writeValue(column_, v);
}

} // namespace tonvel
