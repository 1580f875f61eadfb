/*
 * Converts between the stored day count and calendar fields, and reads and writes it as text.
 * encode and decode are the core: every parser fills DateParts and ends in encode, which checks
 * the ranges, and format and toIso8601Utc start from decode. Calendar arithmetic uses day numbers
 * counted from 1970-01-01, moved by EpochOffset. Conversions to and from Unix seconds go through
 * the C library's local time zone, so their results depend on the process's time zone setting.
 */
#include "common/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace tonvel {

namespace {

// 24 × 60 × 60 × 1000; the fraction of a day times this gives the time of day in milliseconds.
constexpr int64_t MsPerDay = 86400000;

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March so the leap day falls at the end of a year; 1970-01-01 traces to
  // y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil: z 0 gives 1970-01-01; adding 719468 moves the origin to 0000-03-01,
// and each era is 400 years of 146097 days.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Evaluates to −25569, so stored day d is civil day d − 25569 and 1970-01-01 is stored as 25569.
const int64_t EpochOffset = daysFromCivil(1899, 12, 30);  // 1899-12-30 relative to 1970-01-01

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
  static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12 or dim is read out of range; encode tests the month before it calls this.
  return m == 2 && isLeap(y) ? 29 : dim[m - 1];
}

// Milliseconds since 1899-12-30 00:00 of a day-count value. Negative values
// keep the date part and take the fraction as a positive time (the
// program's convention for dates before 1899-12-30).
int64_t toMs(double days) {
  double whole = std::trunc(days);
  double frac = std::fabs(days - whole);
  int64_t ms = static_cast<int64_t>(std::llround(frac * MsPerDay));
  // −1.25 gives −86400000 − 21600000: whole day −1 plus 6 h, with the sign applied to the time as
  // well, so decode recovers 6 h with llabs.
  return static_cast<int64_t>(whole) * MsPerDay + (days < 0 ? -ms : ms) ;
}

std::string two(int v) { char b[16]; std::snprintf(b, sizeof b, "%02d", v); return b; }

int parseInt(std::string_view s, size_t pos, size_t len) {
  if (pos + len > s.size()) throw std::invalid_argument("Invalid date '" + std::string(s) + "'");
  int v = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    if (s[i] < '0' || s[i] > '9') throw std::invalid_argument("Invalid date '" + std::string(s) + "'");
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

std::tm toTm(const DateParts& p) {
  std::tm t{};
  t.tm_year = p.year - 1900;
  t.tm_mon = p.month - 1;
  t.tm_mday = p.day;
  t.tm_hour = p.hour;
  t.tm_min = p.minute;
  t.tm_sec = p.second;
  t.tm_isdst = -1;
  return t;
}

} // namespace

DateTime DateTime::encode(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // The month is tested before daysInMonth is reached, relying on || short-circuiting; years
  // outside 1..9999 fail, the same span isValidDays accepts.
  if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999 || day > daysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw std::invalid_argument("Invalid date");
  int64_t d = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - EpochOffset;
  double frac = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / MsPerDay;
  // Before 1899-12-30 the time is subtracted: 1899-12-29 06:00 gives d −1 and −1.25, not −0.75,
  // matching the convention toMs reads.
  return fromDays(d >= 0 ? d + frac : d - frac);
}

DateTime DateTime::encode(const DateParts& p) {
  return encode(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond);
}

DateParts DateTime::decode() const {
  int64_t ms = toMs(days_);
  int64_t day = static_cast<int64_t>(std::trunc(days_));
  int64_t timeMs = std::llabs(ms - day * MsPerDay);
  // A fraction near 1, e.g. 0.9999999 days, rounds to 86400000 ms; the carry moves the date one
  // day away from zero and the time to 00:00:00.000.
  if (timeMs >= MsPerDay) { day += days_ < 0 ? -1 : 1; timeMs -= MsPerDay; }
  DateParts p;
  civilFromDays(day + EpochOffset, p.year, p.month, p.day);
  p.hour = static_cast<int>(timeMs / 3600000);
  p.minute = static_cast<int>(timeMs / 60000 % 60);
  p.second = static_cast<int>(timeMs / 1000 % 60);
  p.millisecond = static_cast<int>(timeMs % 1000);
  return p;
}

DateTime DateTime::datePart() const {
  DateParts p = decode();
  return encode(p.year, p.month, p.day);
}

DateTime DateTime::now() {
  auto tp = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count();
  return fromUnixSeconds(ms / 1000, static_cast<int>(ms % 1000));
}

DateTime DateTime::today() { return now().datePart(); }

int64_t DateTime::toUnixSeconds() const {
  DateParts p = decode();
  std::tm t = toTm(p);
  // mktime reads the fields as local time, tm_isdst −1 letting it choose standard or daylight
  // time; milliseconds are dropped.
  return static_cast<int64_t>(std::mktime(&t));
}

DateTime DateTime::fromUnixSeconds(int64_t seconds, int millisecond) {
  std::time_t tt = static_cast<std::time_t>(seconds);
  std::tm t{};
  // localtime_r applies the process's time zone; encode then throws if the year falls outside
  // 1..9999.
  localtime_r(&tt, &t);
  return encode(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, millisecond);
}

std::string DateTime::format(std::string_view pattern) const {
  DateParts p = decode();
  std::string out;
  bool afterHour = false;
  size_t i = 0;
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    // OR with 0x20 folds ASCII capitals to lower case, so YYYY and yyyy match alike; non-letters
    // reach the switch only with n 0.
    char c = static_cast<char>(pattern[i] | 0x20);
    if (pattern[i] == '"') {
      // An unterminated quote copies the rest of the pattern.
      size_t close = pattern.find('"', i + 1);
      if (close == std::string_view::npos) close = pattern.size();
      out.append(pattern.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    size_t n = (c >= 'a' && c <= 'z') ? run(c) : 0;
    // Letters with no case below fall to default and are copied one at a time.
    switch (n ? c : 0) {
    case 'y':
      out += n >= 4 ? std::to_string(p.year) : two(p.year % 100);
      break;
    case 'm':
      // afterHour stays set from an h run until an m run uses it, so in "hh:mm" the mm is minutes,
      // and a later mm reads the month again.
      if (afterHour) out += n >= 2 ? two(p.minute) : std::to_string(p.minute);
      else out += n >= 2 ? two(p.month) : std::to_string(p.month);
      afterHour = false;
      break;
    case 'd': out += n >= 2 ? two(p.day) : std::to_string(p.day); break;
    // continue skips the common advance and keeps afterHour true for the next m run.
    case 'h': out += n >= 2 ? two(p.hour) : std::to_string(p.hour); afterHour = true; i += n; continue;
    case 'n': out += n >= 2 ? two(p.minute) : std::to_string(p.minute); break;
    case 's': out += n >= 2 ? two(p.second) : std::to_string(p.second); break;
    case 'z': {
      char b[8];
      std::snprintf(b, sizeof b, "%03d", p.millisecond);
      out += n >= 3 ? b : std::to_string(p.millisecond);
      break;
    }
    default:
      out += pattern[i];
      i += 1;
      continue;
    }
    i += n;
  }
  return out;
}

std::string DateTime::toIso8601Utc() const {
  DateParts p = decode();
  int64_t secs = toUnixSeconds();
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm u{};
  // The local fields go to Unix seconds and out again through gmtime_r, so the zone offset in
  // effect at that moment is removed; only the millisecond comes straight from decode.
  gmtime_r(&tt, &u);
  char b[96];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", u.tm_year + 1900, u.tm_mon + 1, u.tm_mday,
                u.tm_hour, u.tm_min, u.tm_sec, p.millisecond);
  return b;
}

DateTime DateTime::parseIso8601(std::string_view s) {
  DateParts p;
  // Parsed before the length check, so text shorter than four characters fails here with the same
  // message.
  p.year = parseInt(s, 0, 4);
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') throw std::invalid_argument("Invalid date '" + std::string(s) + "'");
  p.month = parseInt(s, 5, 2);
  p.day = parseInt(s, 8, 2);
  size_t i = 10;
  if (i < s.size() && (s[i] == 'T' || s[i] == ' ')) {
    p.hour = parseInt(s, i + 1, 2);
    if (i + 3 >= s.size() || s[i + 3] != ':') throw std::invalid_argument("Invalid date '" + std::string(s) + "'");
    p.minute = parseInt(s, i + 4, 2);
    i += 6;
    if (i < s.size() && s[i] == ':') {
      p.second = parseInt(s, i + 1, 2);
      i += 3;
      if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        int ms = 0, digits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
          // Only the first three fraction digits count and the rest are skipped; fewer are scaled
          // up, so ".5" gives 500 ms and ".12345" gives 123.
          if (digits < 3) { ms = ms * 10 + (s[j] - '0'); ++digits; }
          ++j;
        }
        while (digits++ < 3) ms *= 10;
        p.millisecond = ms;
        i = j;
      }
    }
  }
  if (i == s.size()) return encode(p);  // no zone: local time
  int offsetMin = 0;
  if (s[i] == 'Z' && i + 1 == s.size()) {
    offsetMin = 0;
  } else if ((s[i] == '+' || s[i] == '-') && s.size() == i + 6 && s[i + 3] == ':') {
    offsetMin = parseInt(s, i + 1, 2) * 60 + parseInt(s, i + 4, 2);
    if (s[i] == '-') offsetMin = -offsetMin;
  } else {
    throw std::invalid_argument("Invalid date '" + std::string(s) + "'");
  }
  // The result is discarded; the call only throws for impossible fields before timegm could
  // normalize them.
  encode(p);  // validates the fields
  std::tm t = toTm(p);
  // timegm reads the fields as UTC, and subtracting the offset gives the instant: 14:07:09+01:00
  // becomes 13:07:09 UTC, which fromUnixSeconds turns into local time.
  int64_t utc = static_cast<int64_t>(timegm(&t)) - offsetMin * 60;
  return fromUnixSeconds(utc, p.millisecond);
}

DateTime DateTime::parseCzech(std::string_view s) {
  size_t d1 = s.find('.');
  size_t d2 = d1 == std::string_view::npos ? d1 : s.find('.', d1 + 1);
  if (d2 == std::string_view::npos) throw std::invalid_argument("Invalid date '" + std::string(s) + "'");
  DateParts p;
  // Field widths are free, so "5.3.2026" and "05.03.2026" read alike; an empty field reads as 0,
  // which encode rejects for day, month and year.
  p.day = parseInt(s, 0, d1);
  p.month = parseInt(s, d1 + 1, d2 - d1 - 1);
  size_t space = s.find(' ', d2 + 1);
  size_t yearEnd = space == std::string_view::npos ? s.size() : space;
  p.year = parseInt(s, d2 + 1, yearEnd - d2 - 1);
  if (space != std::string_view::npos) {
    std::string_view t = s.substr(space + 1);
    size_t c1 = t.find(':');
    if (c1 == std::string_view::npos) throw std::invalid_argument("Invalid date '" + std::string(s) + "'");
    p.hour = parseInt(t, 0, c1);
    size_t c2 = t.find(':', c1 + 1);
    p.minute = parseInt(t, c1 + 1, (c2 == std::string_view::npos ? t.size() : c2) - c1 - 1);
    if (c2 != std::string_view::npos) p.second = parseInt(t, c2 + 1, t.size() - c2 - 1);
  }
  return encode(p);
}

} // namespace tonvel
