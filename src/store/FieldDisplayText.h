#pragma once
// A field's value as a grid shows it: numbers through the field's display
// format ("0", "0.00", "#,##0.00", "#,##0.00%" ...) in the Czech style
// (decimal comma, no-break space between thousands), dates as day.month.year,
// booleans as "ANO"/"NE".
//
// Number patterns: '0' a digit always shown, '#' a digit shown when
// significant, '.' the decimal separator, ',' anywhere in the number part
// switches thousands grouping on, "..." or '...' literal text; other
// characters before and after the number part are copied as they are
// ("%" is text, not a scaling). Up to three sections separated by ';':
// positive, negative (shown without its minus sign), zero. An empty pattern
// gives the plain value.
//
// Throws: nothing but std::bad_alloc; a field without a current record or
// without a column gives an empty text.

#include <string>
#include <string_view>

#include "common/Currency.h"

namespace tonvel {

class TField;

// `value` through the number `pattern` (see above). Currency values keep
// their exact decimals; rounding is half to even.
std::string FormatNumberPattern(Currency value, std::string_view pattern);
std::string FormatNumberPattern(double value, std::string_view pattern);

// The current record's value of `field` as display text (empty for Null).
std::string FieldDisplayText(const TField& field);

} // namespace tonvel
