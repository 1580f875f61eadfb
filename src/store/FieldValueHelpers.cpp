/*
 * Supplies a zero value per field type and writes values only when they differ from what the field
 * holds. Float and currency fields compare as Currency and other types go through sameAs, so
 * rewriting an unchanged row leaves it unmodified.
 */
#include "store/FieldValueHelpers.h"

namespace tonvel {

Variant EmptyFieldValue(const TField& field) {
  switch (field.DataType()) {
  case ftString: case ftWideString: case ftMemo: return Variant("");
  case ftSmallint: case ftInteger: case ftLargeint: case ftByte: case ftWord: case ftAutoInc: case ftBoolean:
  case ftFloat: case ftCurrency: return Variant(0);
  case ftDate: case ftTime: case ftDateTime: return Variant(DateTime::fromDays(0));
  default: return {};
  }
}

namespace {
bool sameAs(const TField& f, const Variant& v) {
  if (v.isNull()) return false;  // the field is not Null here: a Null value differs
  switch (f.DataType()) {
  // Text compares byte for byte, so a change of case alone counts as a change.
  case ftString: case ftWideString: case ftMemo: return f.AsStringView() == v.asString();
  case ftBlob: return f.AsBytes() == v.asBytes();
  case ftBoolean: return f.AsBoolean() == v.asBool();
  case ftDate: case ftTime: case ftDateTime: return f.AsDateTime().days() == v.asDateTime().days();
  // Integer-like fields compare as integers. A float value must also be whole to match, so 3.5
  // never equals a field holding 3, whatever asInt makes of it.
  default: return f.AsLargeInt() == v.asInt() && (v.kind() != Variant::Kind::Float || v.asFloat() == static_cast<double>(v.asInt()));
  }
}
} // namespace

void SetFieldIfChanged(TCustomMemTable& dataSet, std::string_view fieldName, const Variant& value) {
  TField& f = dataSet.FieldByName(fieldName);
  if (f.DataType() == ftFloat || f.DataType() == ftCurrency) {
    if (f.IsNull() || value.isNull()) {
      if (value.isNull()) f.SetAsCurrency(Currency());
      else f.SetValue(value);
      return;
    }
    if (f.AsCurrency() != value.asCurrency()) f.SetValue(value);
    return;
  }
  if (f.IsNull() || !sameAs(f, value)) f.SetValue(value);
}

} // namespace tonvel
