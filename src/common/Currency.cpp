/*
 * Currency arithmetic and Exact rationals on 128-bit intermediates: each operation widens to
 * int128, detects overflow with compiler builtins, rounds with divRoundHalfEven and narrows
 * through checked64, which throws std::overflow_error instead of wrapping. Exact keeps its
 * fraction with a positive denominator in lowest terms, which lets equality compare fields
 * directly.
 */
#include "common/Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tonvel {

namespace {

int64_t checked64(int128 v) {
  if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
    throw std::overflow_error("Currency overflow");
  return static_cast<int64_t>(v);
}

int128 mul128(int128 a, int128 b) {
  int128 r;
  if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("Currency overflow");
  return r;
}

int128 add128(int128 a, int128 b) {
  int128 r;
  if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("Currency overflow");
  return r;
}

int128 abs128(int128 v) { return v < 0 ? -v : v; }

int128 gcd128(int128 a, int128 b) {
  a = abs128(a);
  b = abs128(b);
  while (b != 0) {
    int128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

} // namespace

// C++ division truncates toward zero and the remainder takes a's sign, so the tie test uses twice
// the remainder's size: 35/10 gives q=3, r=5, a tie with q odd, so 4; 25/10 stays 2; -35/10 gives
// -4.
int128 divRoundHalfEven(int128 a, int128 b) {
  if (b == 0) throw std::domain_error("Division by zero");
  if (b < 0) { a = -a; b = -b; }
  int128 q = a / b;
  int128 r = a % b;  // same sign as a
  int128 twice = abs128(r) * 2;
  if (twice > b || (twice == b && (q % 2 != 0))) q += (a < 0 ? -1 : 1);
  return q;
}

Currency Currency::fromInt(int64_t units) { return fromRaw(checked64(mul128(units, Scale))); }

// Trace of "1,23456": mantissa 123456, fraction 5, extraDen 10; no zeros are appended, and
// 123456/10 rounds to raw 12346, that is 1.2346.
Currency Currency::parse(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t end = text.size();
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  bool negative = false;
  // A lone sign, a lone separator, a second separator or an inner space all end in
  // invalid_argument.
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int128 mantissa = 0;
  int fraction = -1;  // digits after the separator, -1 before it
  bool anyDigit = false;
  int128 extraDen = 1;
  for (; i < end; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      // Digits past the fourth decimal enlarge the divisor so they are rounded off later, not
      // dropped.
      if (fraction >= 4) {
        extraDen = mul128(extraDen, 10);
      }
      mantissa = add128(mul128(mantissa, 10), c - '0');
      if (fraction >= 0) ++fraction;
    } else if ((c == '.' || c == ',') && fraction < 0) {
      fraction = 0;
    } else {
      throw std::invalid_argument("'" + std::string(text) + "' is not a valid amount");
    }
  }
  if (!anyDigit) throw std::invalid_argument("'" + std::string(text) + "' is not a valid amount");
  if (fraction < 0) fraction = 0;
  // Pads to four decimals: "12.5" gives mantissa 125, then 125000.
  for (int f = fraction; f < 4; ++f) mantissa = mul128(mantissa, 10);
  int128 raw = divRoundHalfEven(mantissa, extraDen);
  return fromRaw(checked64(negative ? -raw : raw));
}

Currency Currency::fromDouble(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("Not a finite number");
  long double scaled = static_cast<long double>(value) * Scale;
  long double lo = std::floor(scaled);
  long double diff = scaled - lo;
  long double r = lo;
  // On an exact tie, fmod picks the even neighbour.
  if (diff > 0.5L || (diff == 0.5L && std::fmod(lo, 2.0L) != 0)) r = lo + 1;
  // Checked before the cast, since converting an out-of-range long double to int64_t is undefined.
  if (r > static_cast<long double>(std::numeric_limits<int64_t>::max()) ||
      r < static_cast<long double>(std::numeric_limits<int64_t>::min()))
    throw std::overflow_error("Currency overflow");
  return fromRaw(static_cast<int64_t>(r));
}

std::string Currency::toFixed(int decimals, char decimalSep) const {
  if (decimals < 0 || decimals > 4) throw std::invalid_argument("decimals must be 0..4");
  // Rounds before splitting: 12.345 to two places is a tie that goes to even 1234, giving "12.34".
  int64_t v = roundTo(decimals).raw_;
  bool negative = v < 0;
  // Negating in unsigned arithmetic also handles the smallest int64_t.
  uint64_t a = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string whole = std::to_string(a / Scale);
  std::string frac = std::to_string(a % Scale);
  frac = std::string(4 - frac.size(), '0') + frac;
  std::string out = negative ? "-" : "";
  out += whole;
  if (decimals > 0) {
    out += decimalSep;
    out += frac.substr(0, decimals);
  }
  return out;
}

// "12.5000" becomes "12.5"; "3.0000" and "0.0000" lose the separator and give "3" and "0".
std::string Currency::toString(char decimalSep) const {
  std::string s = toFixed(4, decimalSep);
  size_t sep = s.find(decimalSep);
  size_t last = s.find_last_not_of('0');
  if (last == sep) return s.substr(0, sep);
  return s.substr(0, last + 1);
}

Currency Currency::roundTo(int decimals) const {
  if (decimals < 0 || decimals > 4) throw std::invalid_argument("decimals must be 0..4");
  int64_t unit = 1;
  // unit is 10^(4 - decimals), e.g. 100 for two places.
  for (int i = decimals; i < 4; ++i) unit *= 10;
  return fromRaw(checked64(divRoundHalfEven(raw_, unit) * unit));
}

Currency Currency::operator-() const { return fromRaw(checked64(-static_cast<int128>(raw_))); }
Currency& Currency::operator+=(Currency other) { raw_ = checked64(static_cast<int128>(raw_) + other.raw_); return *this; }
Currency& Currency::operator-=(Currency other) { raw_ = checked64(static_cast<int128>(raw_) - other.raw_); return *this; }
Currency operator*(Currency a, int64_t n) { return Currency::fromRaw(checked64(mul128(a.raw_, n))); }
Currency operator*(Currency a, Currency b) {
  // The raw product carries the scale twice, so it is divided by it once: 1.5 * 2.5 gives
  // 375000000/10000, that is 3.75.
  return Currency::fromRaw(checked64(divRoundHalfEven(mul128(a.raw_, b.raw_), Currency::Scale)));
}
Currency operator/(Currency a, Currency b) {
  if (b.raw_ == 0) throw std::domain_error("Division by zero");
  // The dividend is scaled first so four decimals survive: 1/3 gives raw 3333.
  return Currency::fromRaw(checked64(divRoundHalfEven(mul128(a.raw_, Currency::Scale), b.raw_)));
}

// 12.5 starts as 125000/10000 and reduces to 25/2.
Exact::Exact(Currency c) : num_(c.raw()), den_(Currency::Scale) { normalize(); }
Exact::Exact(int64_t n) : num_(n), den_(1) {}

Exact Exact::ratio(int128 num, int128 den) {
  if (den == 0) throw std::domain_error("Division by zero");
  // The private constructor skips normalize, so ratio reduces here.
  Exact e(num, den, true);
  e.normalize();
  return e;
}

void Exact::normalize() {
  // Moves the sign to the numerator; a zero numerator reduces to 0/1.
  if (den_ < 0) { num_ = -num_; den_ = -den_; }
  int128 g = gcd128(num_, den_);
  if (g > 1) { num_ /= g; den_ /= g; }
}

Exact operator+(const Exact& a, const Exact& b) {
  // Works over the least common denominator: 1/6 + 1/4 gives g=2 and 5/12.
  int128 g = gcd128(a.den_, b.den_);
  int128 bd = b.den_ / g;
  return Exact::ratio(add128(mul128(a.num_, bd), mul128(b.num_, a.den_ / g)), mul128(a.den_, bd));
}
Exact operator-(const Exact& a, const Exact& b) { return a + (-b); }
Exact operator*(const Exact& a, const Exact& b) {
  // Cancels across before multiplying so the 128-bit products stay smaller.
  int128 g1 = gcd128(a.num_, b.den_);
  int128 g2 = gcd128(b.num_, a.den_);
  if (g1 == 0) g1 = 1;
  if (g2 == 0) g2 = 1;
  return Exact::ratio(mul128(a.num_ / g1, b.num_ / g2), mul128(a.den_ / g2, b.den_ / g1));
}
Exact operator/(const Exact& a, const Exact& b) {
  if (b.num_ == 0) throw std::domain_error("Division by zero");
  return a * Exact::ratio(b.den_, b.num_);
}
Exact Exact::operator-() const { return Exact(-num_, den_, true); }

// Cross-multiplying is order-preserving because both denominators are positive.
std::strong_ordering Exact::operator<=>(const Exact& other) const {
  int128 l = mul128(num_, other.den_);
  int128 r = mul128(other.num_, den_);
  return l < r ? std::strong_ordering::less : (l > r ? std::strong_ordering::greater : std::strong_ordering::equal);
}
bool Exact::operator==(const Exact& other) const { return num_ == other.num_ && den_ == other.den_; }

Currency Exact::round() const {
  return Currency::fromRaw(checked64(divRoundHalfEven(mul128(num_, Currency::Scale), den_)));
}
Currency Exact::truncate() const {
  // Integer division drops the remainder toward zero: 1/3 gives 0.3333 and -1/3 gives -0.3333.
  return Currency::fromRaw(checked64(mul128(num_, Currency::Scale) / den_));
}

} // namespace tonvel
