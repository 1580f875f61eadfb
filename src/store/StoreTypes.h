#pragma once
// Enumerations and exception types shared by the memory table engine.
//
// Field types and kinds carry the names the program's table schemas use
// (ftString, fkInternalCalc ...), so a schema reads the same in every place.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tonvel {

enum TFieldType : uint8_t {
  ftUnknown = 0,
  ftString = 1,      // UTF-8 text, Size = maximum length in characters
  ftWideString = 2,  // same storage as ftString
  ftSmallint = 3,    // 16-bit signed
  ftInteger = 4,     // 32-bit signed
  ftLargeint = 5,    // 64-bit signed
  ftByte = 6,        // 8-bit unsigned
  ftWord = 7,        // 16-bit unsigned
  ftBoolean = 8,
  ftFloat = 9,       // double
  ftCurrency = 10,   // tonvel::Currency
  ftDate = 11,       // tonvel::DateTime, date part only
  ftTime = 12,       // tonvel::DateTime, time part only
  ftDateTime = 13,   // tonvel::DateTime
  ftAutoInc = 14,    // 32-bit signed, numbered by the table on insert
  ftBlob = 15,       // bytes
  ftMemo = 16,       // long UTF-8 text without a length limit
};
constexpr uint8_t ftLastType = ftMemo;

enum TFieldKind : uint8_t {
  fkData = 0,          // stored
  fkCalculated = 1,    // computed by the calculated-field handler, held in the row, never saved
  fkInternalCalc = 2,  // computed by the handler, held in the row, indexed, filtered and saved
};
constexpr uint8_t fkLastKind = fkInternalCalc;

// Where table data comes from. Data from outside (server answers, downloaded
// files) may not define calculated fields: they hold no values in the data
// but would take room in every row the program builds.
enum class TDataSource : uint8_t { dsOwn, dsOutside };

// Per-row change status of the change log.
enum TUpdateStatus : uint8_t { usUnmodified = 0, usModified = 1, usInserted = 2, usDeleted = 3 };

// A set of change statuses (bit 1 << status) for the status filter.
using TUpdateStatusSet = uint8_t;
constexpr TUpdateStatusSet rtUnmodified = 1u << usUnmodified;
constexpr TUpdateStatusSet rtModified = 1u << usModified;
constexpr TUpdateStatusSet rtInserted = 1u << usInserted;
constexpr TUpdateStatusSet rtDeleted = 1u << usDeleted;
constexpr TUpdateStatusSet rtDefaultStatusFilter = rtUnmodified | rtModified | rtInserted;

enum class TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

// Options of Locate and LocateEx.
enum TLocateOption : unsigned {
  loCaseInsensitive = 1,
  loPartialKey = 2,      // string key values match a prefix
  lxoFromCurrent = 4,    // LocateEx: start at the current row (not at the first)
  lxoBackward = 8,       // LocateEx: search towards the beginning
};
using TLocateOptions = unsigned;

// Display notifications for a grid adapter. DisableControls holds them back;
// EnableControls sends one dnDataSetChanged when something happened meanwhile.
enum class TDataNotification : uint8_t { dnDataSetChanged, dnRecordChanged, dnScrolled, dnLayoutChanged, dnStateChanged };

// Any misuse or failure of a memory table (wrong state, unknown field,
// missing record, damaged storage data ...).
class EMemTableError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A malformed filter or locate expression; the message names the position.
class EFilterError : public EMemTableError {
public:
  EFilterError(const std::string& message, size_t position) : EMemTableError(message), position_(position) {}
  // 1-based character (byte) position in the expression text.
  size_t position() const { return position_; }
private:
  size_t position_;
};

// Storage data that cannot be read: foreign, truncated or damaged.
class ETableFormatError : public EMemTableError {
public:
  using EMemTableError::EMemTableError;
};

// A broken program invariant (the assertion texts of the table helpers).
// what() is exactly the assertion text; location() names the source unit.
class EAssertionFailed : public std::logic_error {
public:
  EAssertionFailed(const std::string& text, std::string location)
      : std::logic_error(text), location_(std::move(location)) {}
  const std::string& location() const { return location_; }
private:
  std::string location_;
};

const char* FieldTypeName(TFieldType type);

} // namespace tonvel
