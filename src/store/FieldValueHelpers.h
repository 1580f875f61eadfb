#pragma once
// Field-value helpers of the pricing and cart code.
//
// Throws: EMemTableError as TField does (unknown field, not in edit state,
// value not convertible).

#include <string_view>

#include "store/TCustomMemTable.h"
#include "store/Variant.h"

namespace tonvel {

// The zero value of the field's type, used in place of Null: "" for text,
// integer 0 for integer, boolean, float and currency fields, the zero date
// for date and time fields, Null otherwise (blob).
Variant EmptyFieldValue(const TField& field);

// Writes `value` into the field only when it changes the stored value, so a
// row whose values stay the same is not marked modified. Float and currency
// fields compare as currency (four decimals, rounded) and are written when
// either side is Null, a Null `value` being written as 0. Other types are
// written when the field is Null or its value differs.
void SetFieldIfChanged(TCustomMemTable& dataSet, std::string_view fieldName, const Variant& value);

} // namespace tonvel
