#pragma once
// Date-time as the program stores it on the wire and in files: days since
// 1899-12-30 with the time of day as the fraction, in local time.
//
// Throws: std::invalid_argument for impossible dates and malformed text.

#include <cstdint>
#include <string>
#include <string_view>

namespace tonvel {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class DateTime {
public:
  constexpr DateTime() = default;
  static constexpr DateTime fromDays(double days) { DateTime d; d.days_ = days; return d; }
  static DateTime encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);
  static DateTime encode(const DateParts& parts);
  static DateTime now();    // local time, millisecond resolution
  static DateTime today();  // local date, time 00:00

  constexpr double days() const { return days_; }
  // A day count every date helper handles: 0001-01-01 to 9999-12-31, and a
  // number (values read from outside are checked with it first).
  static constexpr bool isValidDays(double days) { return days >= -693593.0 && days < 2958466.0; }
  DateParts decode() const;
  DateTime datePart() const;
  bool isZero() const { return days_ == 0; }

  // Pattern letters: yyyy yy, mm m (month; minutes right after h/hh),
  // dd d, hh h, nn n, ss s, zzz; text in double quotes is copied; anything
  // else is copied as it is. "dd.mm.yyyy-hh:mm:ss" gives "05.03.2026-14:07:09".
  std::string format(std::string_view pattern) const;

  // ISO 8601 in UTC with milliseconds ("2026-03-05T13:07:09.000Z"), the
  // local time converted through the system time zone.
  std::string toIso8601Utc() const;
  // Accepts "YYYY-MM-DD", "YYYY-MM-DDThh:mm[:ss[.fff]]" with "Z" or
  // "+hh:mm" (converted to local time) or no zone (taken as local).
  static DateTime parseIso8601(std::string_view text);
  // "dd.mm.yyyy" with an optional " hh:mm[:ss]".
  static DateTime parseCzech(std::string_view text);

  // Unix seconds of this local time and back.
  int64_t toUnixSeconds() const;
  static DateTime fromUnixSeconds(int64_t seconds, int millisecond = 0);

  DateTime addDays(double days) const { return fromDays(days_ + days); }
  auto operator<=>(const DateTime&) const = default;

private:
  double days_ = 0;
};

} // namespace tonvel
