/*
 * Tests DateTime, which stores a moment as a double count of days from 30 December 1899 with the
 * time of day as the fraction. The tests cover encoding and decoding, text patterns, ISO 8601 in
 * UTC through the local time zone, and Czech day.month.year input.
 */
#include "common/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

using tonvel::DateTime;

TEST(DateTime, DayCountMatchesTheOriginalEpoch) {
  EXPECT_EQ(DateTime::encode(1899, 12, 30).days(), 0);
  EXPECT_EQ(DateTime::encode(1900, 1, 1).days(), 2);
  EXPECT_EQ(DateTime::encode(2026, 12, 13).days(), 46369);
  EXPECT_DOUBLE_EQ(DateTime::encode(1899, 12, 30, 18).days(), 0.75);
  // Before the epoch the time part adds to the magnitude: day -1 at 06:00 is -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(DateTime::encode(1899, 12, 29, 6).days(), -1.25);
  auto p = DateTime::fromDays(-1.25).decode();
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 6);
}

TEST(DateTime, FormatPatterns) {
  DateTime d = DateTime::encode(2026, 3, 5, 14, 7, 9, 42);
  // mm right after hh means minutes, so this gives 07 and not the month.
  EXPECT_EQ(d.format("dd.mm.yyyy-hh:mm:ss"), "05.03.2026-14:07:09");
  EXPECT_EQ(d.format("yyyy-mm-dd"), "2026-03-05");
  EXPECT_EQ(d.format("d.m.yy hh:nn:ss.zzz"), "5.3.26 14:07:09.042");
  // Text in double quotes is copied without its quotes.
  EXPECT_EQ(d.format("\"Date: \"dd"), "Date: 05");
}

TEST(DateTime, DecodeRoundTripsMilliseconds) {
  for (int ms : {0, 1, 499, 999}) {
    // 29 February is valid because 2024 is a leap year; 2023 below is not.
    auto p = DateTime::encode(2024, 2, 29, 23, 59, 59, ms).decode();
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.second, 59);
    EXPECT_EQ(p.millisecond, ms);
  }
  EXPECT_THROW(DateTime::encode(2023, 2, 29), std::invalid_argument);
}

TEST(DateTime, Iso8601UtcConvertsThroughTheTimeZone) {
  // Prague is UTC+1 in January, so 10:30 local is 09:30Z.
  setenv("TZ", "Europe/Prague", 1);
  tzset();
  DateTime winter = DateTime::encode(2026, 1, 15, 10, 30, 0, 250);
  EXPECT_EQ(winter.toIso8601Utc(), "2026-01-15T09:30:00.250Z");
  EXPECT_EQ(DateTime::parseIso8601("2026-01-15T09:30:00.250Z"), winter);
  // 12:00+02:00 is 10:00Z, which is 12:00 local in Prague's summer time.
  EXPECT_EQ(DateTime::parseIso8601("2026-07-01T12:00:00+02:00"), DateTime::encode(2026, 7, 1, 12));
  EXPECT_EQ(DateTime::parseIso8601("2026-07-01"), DateTime::encode(2026, 7, 1));
  EXPECT_THROW(DateTime::parseIso8601("2026-13-01"), std::invalid_argument);
  EXPECT_THROW(DateTime::parseIso8601("yesterday"), std::invalid_argument);
  // Restores the time zone for the tests that run after this one.
  unsetenv("TZ");
  tzset();
}

TEST(DateTime, ParseCzech) {
  EXPECT_EQ(DateTime::parseCzech("5.3.2026"), DateTime::encode(2026, 3, 5));
  EXPECT_EQ(DateTime::parseCzech("05.03.2026 14:07"), DateTime::encode(2026, 3, 5, 14, 7));
  EXPECT_THROW(DateTime::parseCzech("5/3/2026"), std::invalid_argument);
}
