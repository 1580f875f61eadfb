/*
 * Compiles a filter text against a column list into a flat vector of nodes, then tests rows
 * against it. FilterParser first tokenizes the whole text, then parses it by recursive descent: OR
 * binds loosest, then AND, then NOT and parentheses, then single predicates. Each predicate fixes
 * a comparison mode when it is compiled and converts its literals to that representation once, so
 * eval only reads row values and compares. Nodes refer to their children by index, refs_ collects
 * each column the filter reads, and every error throws EFilterError with a 1-based position.
 */
#include "store/FilterExpression.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/DateTime.h"
#include "common/TextCase.h"
#include "common/Utf8.h"
#include "store/LikePattern.h"

namespace tonvel::Internal {

namespace {

using int128 = tonvel::int128;

// Int compares integers, Cur compares integers counting ten-thousandths, Dbl compares doubles
// (dates as days) and Str compares text.
enum class Mode : uint8_t { Int, Cur, Dbl, Str };
enum class Cmp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

// A constant converted to the representation of its comparison's mode.
struct Const {
  int128 i = 0;  // Int: the integer; Cur: ten-thousandths
  double d = 0;
  // Str mode only; already case-folded when the filter is case-insensitive.
  std::string s;
};

} // namespace

// A node is added only after its children, so a child always has a smaller index than its parent
// and eval's recursion ends.
struct FilterExpression::Node {
  enum class Kind : uint8_t { Or, And, Not, Compare, In, Like, IsNull, Const } kind;
  int a = -1, b = -1;       // children (Or, And, Not)
  int col = -1;             // left column (Compare with a column on the left, In, Like, IsNull)
  int rcol = -1;            // right column when both sides are columns
  Mode mode = Mode::Int;
  Cmp cmp = Cmp::Eq;
  bool negate = false;      // NOT IN, NOT LIKE, IS NOT NULL
  bool ci = false;
  bool value = false;       // Const
  Const k;                  // right constant
  std::vector<Const> list;  // In
  LikePattern like;         // Like
};

namespace {

struct Token {
  enum Type { End, Ident, Number, String, Op, LParen, RParen, Comma, Minus } type = End;
  std::string text;  // identifier (without brackets), number text, string value, operator
  size_t pos = 0;    // 1-based
  bool bracketed = false;
};

// Matches an unbracketed identifier against an upper-case keyword, upper-casing only ASCII a-z:
// "or" and "Or" match OR, while "[OR]" stays a field name.
bool keyword(const Token& t, const char* kw) {
  if (t.type != Token::Ident || t.bracketed) return false;
  const std::string& s = t.text;
  size_t n = std::char_traits<char>::length(kw);
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != kw[i]) return false;
  }
  return true;
}

} // namespace

class FilterParser {
public:
  FilterParser(std::string_view text, FilterExpression& out, bool ci) : text_(text), out_(out), ci_(ci) {}

  // A token left over after a complete expression fails, so "A = 1 B" reports "unexpected 'B'".
  void run() {
    tokenize();
    out_.root_ = parseOr(0);
    if (cur().type != Token::End) fail("unexpected " + describe(cur()), cur().pos);
  }

private:
  std::string_view text_;
  FilterExpression& out_;
  bool ci_;
  std::vector<Token> toks_;
  size_t at_ = 0;

  [[noreturn]] void fail(const std::string& what, size_t pos) {
    throw EFilterError("Invalid filter \"" + std::string(text_) + "\": " + what + " at position " + std::to_string(pos),
                       pos);
  }

  std::string describe(const Token& t) {
    switch (t.type) {
    case Token::End: return "end of expression";
    case Token::String: return "text '" + t.text + "'";
    default: return "'" + t.text + "'";
    }
  }

  const Token& cur() const { return toks_[at_]; }
  Token take() { return toks_[at_++]; }

  // Always ends the list with an End token whose position is one past the text, so cur() has a
  // token to look at after the last real one.
  void tokenize() {
    size_t i = 0;
    const size_t n = text_.size();
    while (true) {
      while (i < n && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' || text_[i] == '\n')) ++i;
      Token t;
      t.pos = i + 1;
      if (i >= n) { toks_.push_back(t); return; }
      const char c = text_[i];
      if (c == '(') { t.type = Token::LParen; t.text = "("; ++i; }
      else if (c == ')') { t.type = Token::RParen; t.text = ")"; ++i; }
      else if (c == ',') { t.type = Token::Comma; t.text = ","; ++i; }
      else if (c == '-') { t.type = Token::Minus; t.text = "-"; ++i; }
      else if (c == '=') { t.type = Token::Op; t.text = "="; ++i; }
      else if (c == '<' || c == '>' || c == '!') {
        t.type = Token::Op;
        t.text = c;
        ++i;
        // The two-character operators are <=, >=, <> and !=; a lone '!' is rejected.
        if (i < n && (text_[i] == '=' || (c == '<' && text_[i] == '>'))) t.text += text_[i++];
        if (t.text == "!") fail("unexpected '!'", t.pos);
      } else if (c == '\'') {
        t.type = Token::String;
        ++i;
        while (true) {
          if (i >= n) fail("unterminated text", t.pos);
          if (text_[i] == '\'') {
            // A doubled quote inside text stands for one quote: 'it''s' gives it's.
            if (i + 1 < n && text_[i + 1] == '\'') { t.text += '\''; i += 2; continue; }
            ++i;
            break;
          }
          t.text += text_[i++];
        }
      } else if (c == '[') {
        t.type = Token::Ident;
        t.bracketed = true;
        ++i;
        while (i < n && text_[i] != ']') t.text += text_[i++];
        if (i >= n) fail("missing ']'", t.pos);
        ++i;
        if (t.text.empty()) fail("empty field name", t.pos);
      } else if ((c >= '0' && c <= '9') || c == '.') {
        t.type = Token::Number;
        while (i < n && ((text_[i] >= '0' && text_[i] <= '9') || text_[i] == '.')) t.text += text_[i++];
        if (std::count(t.text.begin(), t.text.end(), '.') > 1 || t.text == ".") fail("malformed number '" + t.text + "'", t.pos);
        if (i < n && (std::isalpha(static_cast<unsigned char>(text_[i])) || text_[i] == '_'))
          fail("malformed number '" + t.text + text_[i] + "'", t.pos);
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
        t.type = Token::Ident;
        while (i < n && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_' ||
                         static_cast<unsigned char>(text_[i]) >= 0x80))
          t.text += text_[i++];
      } else {
        fail(std::string("unexpected character '") + c + "'", t.pos);
      }
      toks_.push_back(std::move(t));
    }
  }

  int add(FilterExpression::Node n) {
    out_.nodes_.push_back(std::move(n));
    return static_cast<int>(out_.nodes_.size() - 1);
  }

  // Left-associative: "a OR b OR c" builds Or(Or(a,b),c). AND and OR chains loop instead of
  // recursing, so only NOT and parentheses raise depth.
  int parseOr(int depth) {
    int left = parseAnd(depth);
    while (keyword(cur(), "OR")) {
      take();
      FilterExpression::Node n{FilterExpression::Node::Kind::Or};
      n.a = left;
      n.b = parseAnd(depth);
      left = add(std::move(n));
    }
    return left;
  }

  int parseAnd(int depth) {
    int left = parseUnary(depth);
    while (keyword(cur(), "AND")) {
      take();
      FilterExpression::Node n{FilterExpression::Node::Kind::And};
      n.a = left;
      n.b = parseUnary(depth);
      left = add(std::move(n));
    }
    return left;
  }

  int parseUnary(int depth) {
    // Nesting of NOT and parentheses beyond 200 levels fails instead of growing the stack.
    if (depth > 200) fail("expression nested too deeply", cur().pos);
    if (keyword(cur(), "NOT")) {
      take();
      FilterExpression::Node n{FilterExpression::Node::Kind::Not};
      n.a = parseUnary(depth + 1);
      return add(std::move(n));
    }
    if (cur().type == Token::LParen) {
      const Token open = take();
      const int inner = parseOr(depth + 1);
      if (cur().type != Token::RParen) fail("missing ')' for '(' at position " + std::to_string(open.pos) + ", found " + describe(cur()), cur().pos);
      take();
      // Parentheses add no node of their own; they only group.
      return inner;
    }
    return parsePredicate();
  }

  // An operand: a field or a literal.
  struct Operand {
    int col = -1;
    enum { Field, Number, Text, Bool, Null } kind = Field;
    std::string text;  // number or text literal
    bool boolValue = false;
    size_t pos = 0;
  };

  Operand parseOperand() {
    Operand o;
    o.pos = cur().pos;
    const Token t = cur();
    // A minus is accepted only before a number literal, so "-[Price]" fails.
    if (t.type == Token::Minus) {
      take();
      if (cur().type != Token::Number) fail("expected a number after '-', found " + describe(cur()), cur().pos);
      o.kind = Operand::Number;
      o.text = "-" + take().text;
      return o;
    }
    if (t.type == Token::Number) { take(); o.kind = Operand::Number; o.text = t.text; return o; }
    if (t.type == Token::String) { take(); o.kind = Operand::Text; o.text = t.text; return o; }
    if (t.type == Token::Ident) {
      take();
      // TRUE, FALSE and NULL are literals only when unbracketed; "[NULL]" is looked up as a field.
      if (keyword(t, "TRUE") || keyword(t, "FALSE")) { o.kind = Operand::Bool; o.boolValue = keyword(t, "TRUE"); return o; }
      if (keyword(t, "NULL")) { o.kind = Operand::Null; return o; }
      if (keyword(t, "AND") || keyword(t, "OR") || keyword(t, "NOT") || keyword(t, "IN") || keyword(t, "LIKE") ||
          keyword(t, "IS"))
        fail("expected a field or value, found '" + t.text + "'", t.pos);
      o.col = findColumn(t.text);
      if (o.col < 0) fail("unknown field '" + t.text + "'", t.pos);
      return o;
    }
    fail("expected a field or value, found " + describe(t), t.pos);
  }

  // Names match case-insensitively through SameText, and the first matching column wins.
  int findColumn(const std::string& name) const {
    const auto& cols = out_.columns_;
    for (size_t i = 0; i < cols.size(); ++i)
      if (SameText(cols[i].name, name)) return static_cast<int>(i);
    return -1;
  }

  // Each column is recorded once, in the order of first use.
  void ref(int col) {
    if (col >= 0 && std::find(out_.refs_.begin(), out_.refs_.end(), col) == out_.refs_.end()) out_.refs_.push_back(col);
  }

  const ColumnDef& column(int c) const { return out_.columns_[static_cast<size_t>(c)]; }

  // Text and blob columns compare as Str, currency as Cur, float and date types as Dbl, and all
  // other types (integers, boolean) as Int.
  static Mode columnMode(TFieldType t) {
    if (isTextType(t) || t == ftBlob) return Mode::Str;
    if (t == ftCurrency) return Mode::Cur;
    if (t == ftFloat || isDateType(t)) return Mode::Dbl;
    return Mode::Int;
  }

  static int decimalsOf(const std::string& num) {
    const auto dot = num.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(num.size() - dot - 1);
  }

  // Mode of "column op literal".
  Mode modeFor(int col, const Operand& lit) {
    const Mode cm = columnMode(column(col).type);
    if (lit.kind == Operand::Text) return cm == Mode::Str ? Mode::Str : (isDateType(column(col).type) ? Mode::Dbl : cm);
    if (cm == Mode::Str) return Mode::Str;
    if (lit.kind == Operand::Number) {
      const int dec = decimalsOf(lit.text);
      if (cm == Mode::Int && dec > 0) return dec <= 4 ? Mode::Cur : Mode::Dbl;
      if (cm == Mode::Cur && dec > 4) return Mode::Dbl;
    }
    return cm;
  }

  Const convert(const Operand& lit, int col, Mode mode) {
    Const k;
    const ColumnDef& c = column(col);
    if (mode == Mode::Str) {
      // A boolean literal against a text column is compared with the text "True" or "False".
      k.s = lit.kind == Operand::Bool ? (lit.boolValue ? "True" : "False") : lit.text;
      if (ci_) k.s = foldText(k.s);
      return k;
    }
    if (lit.kind == Operand::Bool) {
      k.i = lit.boolValue ? 1 : 0;
      // In Cur mode TRUE becomes 10000, one whole unit.
      if (mode == Mode::Cur) k.i *= 10000;
      k.d = lit.boolValue ? 1 : 0;
      return k;
    }
    std::string num = lit.text;
    if (lit.kind == Operand::Text) {
      if (isDateType(c.type)) {
        try {
          // Text with a '.' is read as a Czech day.month.year date and any other text as ISO 8601;
          // either way it is kept as days for Dbl comparison.
          const DateTime d = num.find('.') != std::string::npos ? DateTime::parseCzech(num) : DateTime::parseIso8601(num);
          k.d = d.days();
          return k;
        } catch (const std::exception&) {
          fail("'" + num + "' is not a date for field '" + c.name + "'", lit.pos);
        }
      }
      // Text against a numeric column may use a comma as the decimal point ("12,5" becomes "12.5")
      // and a leading minus, but it needs at least one digit and at most one point.
      std::string t = num;
      std::replace(t.begin(), t.end(), ',', '.');
      bool ok = !t.empty();
      size_t digits = 0, dots = 0;
      for (size_t i = 0; i < t.size() && ok; ++i) {
        if (t[i] == '-' && i == 0) continue;
        if (t[i] == '.') ++dots;
        else if (t[i] >= '0' && t[i] <= '9') ++digits;
        else ok = false;
      }
      // A boolean column also accepts the texts true and false in any case.
      if (c.type == ftBoolean && (keywordText(num, "TRUE") || keywordText(num, "FALSE"))) {
        k.i = keywordText(num, "TRUE") ? 1 : 0;
        return k;
      }
      if (!ok || digits == 0 || dots > 1) fail("cannot compare field '" + c.name + "' with text '" + num + "'", lit.pos);
      num = t;
    }
    switch (mode) {
    case Mode::Int:
      try {
        k.i = std::stoll(num);
      } catch (const std::exception&) {
        fail("number '" + num + "' out of range", lit.pos);
      }
      break;
    case Mode::Cur:
      try {
        k.i = Currency::parse(num).raw();
      } catch (const std::exception&) {
        fail("number '" + num + "' out of range", lit.pos);
      }
      break;
    // strtod needs no error check here: the text is digits with an optional point or minus,
    // already checked by the tokenizer or the text check above.
    case Mode::Dbl: k.d = std::strtod(num.c_str(), nullptr); break;
    case Mode::Str: break;
    }
    return k;
  }

  static bool keywordText(const std::string& s, const char* kw) {
    Token t;
    t.type = Token::Ident;
    t.text = s;
    return keyword(t, kw);
  }

  // Tries, in order: IS [NOT] NULL, [NOT] IN, [NOT] LIKE, a comparison operator, and finally a
  // lone operand.
  int parsePredicate() {
    using K = FilterExpression::Node::Kind;
    const Operand left = parseOperand();
    const Token& t = cur();
    bool negate = false;
    if (keyword(t, "IS")) {
      take();
      if (keyword(cur(), "NOT")) { take(); negate = true; }
      if (!keyword(cur(), "NULL")) fail("expected NULL, found " + describe(cur()), cur().pos);
      take();
      if (left.kind != Operand::Field) fail("IS NULL needs a field", left.pos);
      FilterExpression::Node n{K::IsNull};
      n.col = left.col;
      n.negate = negate;
      ref(left.col);
      return add(std::move(n));
    }
    if (keyword(t, "NOT")) {
      take();
      negate = true;
      if (!keyword(cur(), "IN") && !keyword(cur(), "LIKE")) fail("expected IN or LIKE after NOT, found " + describe(cur()), cur().pos);
    }
    if (keyword(cur(), "IN")) {
      const size_t inPos = take().pos;
      if (left.kind != Operand::Field) fail("IN needs a field on its left", left.pos);
      if (cur().type != Token::LParen) fail("expected '(' after IN, found " + describe(cur()), cur().pos);
      take();
      FilterExpression::Node n{K::In};
      n.col = left.col;
      n.negate = negate;
      n.ci = ci_;
      ref(left.col);
      std::vector<Operand> items;
      while (true) {
        const Operand v = parseOperand();
        if (v.kind == Operand::Field) fail("IN list takes values, not field '" + column(v.col).name + "'", v.pos);
        if (v.kind == Operand::Null) fail("IN list cannot hold NULL", v.pos);
        items.push_back(v);
        if (cur().type == Token::Comma) { take(); continue; }
        if (cur().type == Token::RParen) { take(); break; }
        fail("expected ',' or ')' in the IN list, found " + describe(cur()), cur().pos);
      }
      (void)inPos;
      // One mode for the whole list: the widest any item needs.
      Mode mode = columnMode(column(left.col).type);
      // int column IN (1, 2.5) uses Cur, storing 10000 and 25000. One item with five decimals
      // switches every item to Dbl.
      for (const auto& v : items) {
        const Mode m = modeFor(left.col, v);
        if (m == Mode::Dbl || (m == Mode::Cur && mode == Mode::Int)) mode = m;
      }
      n.mode = mode;
      for (const auto& v : items) n.list.push_back(convert(v, left.col, mode));
      return add(std::move(n));
    }
    if (keyword(cur(), "LIKE")) {
      take();
      if (left.kind != Operand::Field) fail("LIKE needs a field on its left", left.pos);
      if (!isTextType(column(left.col).type)) fail("LIKE needs a text field, '" + column(left.col).name + "' is not one", left.pos);
      if (cur().type != Token::String) fail("expected a quoted pattern after LIKE, found " + describe(cur()), cur().pos);
      FilterExpression::Node n{K::Like};
      n.col = left.col;
      n.negate = negate;
      n.ci = ci_;
      const Token pattern = take();
      std::optional<char32_t> escape;
      if (keyword(cur(), "ESCAPE")) {
        take();
        const Token e = cur();
        // The escape must be exactly one valid UTF-8 character.
        if (e.type != Token::String || e.text.empty() || DecodeUtf8At(e.text, 0).length != e.text.size() ||
            !DecodeUtf8At(e.text, 0).valid)
          fail("expected one quoted character after ESCAPE, found " + describe(e), e.pos);
        escape = DecodeUtf8At(take().text, 0).code;
      }
      try {
        // A pattern the LikePattern compiler rejects is reported at the pattern's position.
        n.like = LikePattern::compile(pattern.text, escape, ci_);
      } catch (const std::invalid_argument& e) {
        fail(e.what(), pattern.pos);
      }
      ref(left.col);
      return add(std::move(n));
    }
    if (cur().type == Token::Op) {
      const Token op = take();
      Cmp cmp = Cmp::Eq;
      // Only ">=" reaches the last branch, since these are the only operator texts the tokenizer
      // produces.
      if (op.text == "=") cmp = Cmp::Eq;
      else if (op.text == "<>" || op.text == "!=") cmp = Cmp::Ne;
      else if (op.text == "<") cmp = Cmp::Lt;
      else if (op.text == "<=") cmp = Cmp::Le;
      else if (op.text == ">") cmp = Cmp::Gt;
      else cmp = Cmp::Ge;
      const Operand right = parseOperand();
      return comparison(left, cmp, right, op.pos);
    }
    // A lone operand: a boolean field, or TRUE / FALSE.
    if (left.kind == Operand::Bool) {
      FilterExpression::Node n{K::Const};
      n.value = left.boolValue;
      return add(std::move(n));
    }
    // A lone boolean field means field = TRUE.
    if (left.kind == Operand::Field && column(left.col).type == ftBoolean) {
      Operand one;
      one.kind = Operand::Bool;
      one.boolValue = true;
      return comparison(left, Cmp::Eq, one, left.pos);
    }
    fail("expected a comparison, IN, LIKE or IS, found " + describe(cur()), cur().pos);
  }

  // Used when the literal is on the left: "5 < [Qty]" becomes "[Qty] > 5".
  static Cmp mirror(Cmp c) {
    switch (c) {
    case Cmp::Lt: return Cmp::Gt;
    case Cmp::Le: return Cmp::Ge;
    case Cmp::Gt: return Cmp::Lt;
    case Cmp::Ge: return Cmp::Le;
    default: return c;
    }
  }

  int comparison(Operand left, Cmp cmp, Operand right, size_t opPos) {
    using K = FilterExpression::Node::Kind;
    if (left.kind != Operand::Field && right.kind == Operand::Field) {
      std::swap(left, right);
      cmp = mirror(cmp);
    }
    // Two literals, such as "1 = 1", are rejected.
    if (left.kind != Operand::Field) fail("a comparison needs a field on one side", left.pos);
    ref(left.col);
    FilterExpression::Node n{K::Compare};
    n.col = left.col;
    n.cmp = cmp;
    n.ci = ci_;
    // "= NULL" and "<> NULL" become IS NULL and IS NOT NULL nodes, reusing the node with its kind
    // changed.
    if (right.kind == Operand::Null) {
      if (cmp != Cmp::Eq && cmp != Cmp::Ne) fail("NULL can only be compared with = or <>", right.pos);
      n.kind = K::IsNull;
      n.negate = cmp == Cmp::Ne;
      return add(std::move(n));
    }
    if (right.kind == Operand::Field) {
      ref(right.col);
      // Field against field: text with numeric fails, otherwise the widest mode wins in the order
      // Dbl, Cur, Int, so an integer column against a currency column compares as Cur.
      const Mode a = columnMode(column(left.col).type), b = columnMode(column(right.col).type);
      if ((a == Mode::Str) != (b == Mode::Str))
        fail("cannot compare text field with numeric field ('" + column(left.col).name + "', '" + column(right.col).name + "')", opPos);
      n.rcol = right.col;
      n.mode = (a == Mode::Str) ? Mode::Str : (a == Mode::Dbl || b == Mode::Dbl) ? Mode::Dbl : (a == Mode::Cur || b == Mode::Cur) ? Mode::Cur : Mode::Int;
      return add(std::move(n));
    }
    n.mode = modeFor(left.col, right);
    n.k = convert(right, left.col, n.mode);
    return add(std::move(n));
  }
};

namespace {

// Currency is already stored in ten-thousandths, and other integer columns are scaled in Cur mode:
// 7 becomes 70000. int128 keeps the scaling of a 64-bit value from overflowing.
int128 numAsInt(ConstRowRef row, const ColumnDef& c, Mode mode) {
  // Value of a numeric column in Int or Cur representation.
  if (c.type == ftCurrency) return readRaw64(row, c);
  const int128 v = readInt(row, c);
  return mode == Mode::Cur ? v * 10000 : v;
}

// Currency is divided by 10000, and date columns give their stored day value.
double numAsDouble(ConstRowRef row, const ColumnDef& c) {
  if (c.type == ftFloat || isDateType(c.type)) return readDouble(row, c);
  if (c.type == ftCurrency) return static_cast<double>(readRaw64(row, c)) / 10000.0;
  return static_cast<double>(readInt(row, c));
}

// Needs only == and < on T: Le is !(b < a) and Ge is !(a < b).
template <typename T>
bool apply(Cmp cmp, const T& a, const T& b) {
  switch (cmp) {
  case Cmp::Eq: return a == b;
  case Cmp::Ne: return !(a == b);
  case Cmp::Lt: return a < b;
  case Cmp::Le: return !(b < a);
  case Cmp::Gt: return b < a;
  case Cmp::Ge: return !(a < b);
  }
  return false;
}

bool applyInt(Cmp cmp, int r) {
  switch (cmp) {
  case Cmp::Eq: return r == 0;
  case Cmp::Ne: return r != 0;
  case Cmp::Lt: return r < 0;
  case Cmp::Le: return r <= 0;
  case Cmp::Gt: return r > 0;
  case Cmp::Ge: return r >= 0;
  }
  return false;
}

// Case-insensitive text goes through CompareText; otherwise it is a byte-wise compare reduced to
// -1, 0 or 1 for applyInt.
int compareText(std::string_view a, std::string_view b, bool ci) {
  if (ci) return CompareText(a, b);
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Text form of a non-text column for "text field = number" style comparisons
// is not needed: the parser compares a text column with a number as text.

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

// Copies the columns, so the expression no longer depends on the caller's vector. Parse errors
// throw EFilterError and no expression is returned.
std::unique_ptr<FilterExpression> FilterExpression::compile(std::string_view text, const std::vector<ColumnDef>& columns,
                                                            bool caseInsensitive) {
  std::unique_ptr<FilterExpression> e(new FilterExpression());
  e->columns_ = columns;
  FilterParser p(text, *e, caseInsensitive);
  p.run();
  return e;
}

bool FilterExpression::matches(ConstRowRef row) const { return root_ < 0 || eval(root_, row); }

// OR and AND stop at the first side that decides the result.
bool FilterExpression::eval(int idx, ConstRowRef row) const {
  const Node& n = nodes_[static_cast<size_t>(idx)];
  using K = Node::Kind;
  switch (n.kind) {
  case K::Or: return eval(n.a, row) || eval(n.b, row);
  case K::And: return eval(n.a, row) && eval(n.b, row);
  case K::Not: return !eval(n.a, row);
  case K::Const: return n.value;
  // The Null test is flipped by negate for IS NOT NULL.
  case K::IsNull: return isNull(row, columns_[static_cast<size_t>(n.col)]) != n.negate;
  case K::Like: {
    const ColumnDef& c = columns_[static_cast<size_t>(n.col)];
    if (isNull(row, c)) return n.negate && false;
    return n.like.matches(readStr(row, c)) != n.negate;
  }
  case K::In: {
    const ColumnDef& c = columns_[static_cast<size_t>(n.col)];
    // A Null value fails both IN and NOT IN.
    if (isNull(row, c)) return false;
    bool found = false;
    switch (n.mode) {
    case Mode::Int: case Mode::Cur: {
      const int128 v = numAsInt(row, c, n.mode);
      for (const auto& k : n.list) if (k.i == v) { found = true; break; }
      break;
    }
    case Mode::Dbl: {
      const double v = numAsDouble(row, c);
      for (const auto& k : n.list) if (k.d == v) { found = true; break; }
      break;
    }
    case Mode::Str: {
      const std::string_view v = readStr(row, c);
      for (const auto& k : n.list) if (compareText(v, k.s, n.ci) == 0) { found = true; break; }
      break;
    }
    }
    return found != n.negate;
  }
  case K::Compare: {
    const ColumnDef& c = columns_[static_cast<size_t>(n.col)];
    // A Null on either side makes every comparison false, "<>" included, so NOT around it yields
    // true.
    if (isNull(row, c)) return false;
    if (n.rcol >= 0) {
      const ColumnDef& r = columns_[static_cast<size_t>(n.rcol)];
      if (isNull(row, r)) return false;
      switch (n.mode) {
      case Mode::Int: case Mode::Cur: return apply(n.cmp, numAsInt(row, c, n.mode), numAsInt(row, r, n.mode));
      case Mode::Dbl: return apply(n.cmp, numAsDouble(row, c), numAsDouble(row, r));
      case Mode::Str: return applyInt(n.cmp, compareText(readStr(row, c), readStr(row, r), n.ci));
      }
      return false;
    }
    switch (n.mode) {
    // Cur and Int compare exactly as int128; Dbl compares doubles with exact equality.
    case Mode::Int: case Mode::Cur: return apply(n.cmp, numAsInt(row, c, n.mode), n.k.i);
    case Mode::Dbl: return apply(n.cmp, numAsDouble(row, c), n.k.d);
    case Mode::Str: return applyInt(n.cmp, compareText(readStr(row, c), n.k.s, n.ci));
    }
    return false;
  }
  }
  return false;
}

} // namespace tonvel::Internal
