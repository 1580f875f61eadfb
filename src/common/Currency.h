#pragma once
// Fixed-point money: a signed 64-bit count of ten-thousandths.
//
// Every rounding is to nearest with ties to even. There is no constructor
// from double; use parse() for text or fromDouble() where a field really is
// a float. Compound expressions (a fee of price x rate / 100 x quantity)
// are evaluated exactly with Exact and rounded once when stored.
//
// Throws: std::invalid_argument from parse() on malformed text,
// std::domain_error on division by zero, std::overflow_error when a result
// does not fit in 64 bits.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tonvel {

__extension__ typedef __int128 int128;

class Currency {
public:
  static constexpr int64_t Scale = 10000;

  constexpr Currency() = default;
  static constexpr Currency fromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
  static Currency fromInt(int64_t units);
  // Text with '.' or ',' as the decimal separator, optional sign, no
  // grouping; digits past the fourth decimal are rounded half to even.
  static Currency parse(std::string_view text);
  // Nearest ten-thousandth of the exact binary value, ties to even.
  static Currency fromDouble(double value);

  constexpr int64_t raw() const { return raw_; }
  double toDouble() const { return static_cast<double>(raw_) / Scale; }
  bool isZero() const { return raw_ == 0; }

  // Shortest text that reads back to the same value ("12.5", "-0.0001",
  // "3"), with the given decimal separator.
  std::string toString(char decimalSep = '.') const;
  // Exactly `decimals` digits after the separator (0..4), rounded half to
  // even, with no grouping.
  std::string toFixed(int decimals, char decimalSep = '.') const;
  // Rounded half to even to `decimals` places (0..4).
  Currency roundTo(int decimals) const;
  // Whole part toward zero.
  int64_t trunc() const { return raw_ / Scale; }

  constexpr auto operator<=>(const Currency&) const = default;

  Currency operator-() const;
  Currency& operator+=(Currency other);
  Currency& operator-=(Currency other);
  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  friend Currency operator*(Currency a, int64_t n);
  friend Currency operator*(int64_t n, Currency a) { return a * n; }
  // Product and quotient of two amounts, rounded once.
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator/(Currency a, Currency b);

private:
  int64_t raw_ = 0;
};

// Exact rational value for evaluating an expression of amounts before the
// single rounding to a Currency: Exact(price) * rate / 100 * qty.
class Exact {
public:
  Exact(Currency c);
  Exact(int64_t n);
  Exact(int n) : Exact(static_cast<int64_t>(n)) {}
  static Exact ratio(int128 num, int128 den);

  friend Exact operator+(const Exact& a, const Exact& b);
  friend Exact operator-(const Exact& a, const Exact& b);
  friend Exact operator*(const Exact& a, const Exact& b);
  friend Exact operator/(const Exact& a, const Exact& b);
  Exact operator-() const;
  std::strong_ordering operator<=>(const Exact& other) const;
  bool operator==(const Exact& other) const;

  // Nearest ten-thousandth, ties to even.
  Currency round() const;
  // Toward zero / toward minus infinity, in ten-thousandths.
  Currency truncate() const;
  int128 numerator() const { return num_; }
  int128 denominator() const { return den_; }

private:
  Exact(int128 num, int128 den, bool) : num_(num), den_(den) {}
  void normalize();
  int128 num_ = 0;
  int128 den_ = 1;
};

// Integer division of a by b rounded to nearest, ties to even.
int128 divRoundHalfEven(int128 a, int128 b);

} // namespace tonvel
