/*
 * Collects text lines already converted from UTF-8 to one WinAnsi byte per character, and finish()
 * lays them out as a PDF with a single Helvetica font, 53 lines per A4 page. heading() and line()
 * only append to lines_. finish() moves those lines out and builds one content stream per page. It
 * then writes the catalog, the page tree, the font, and a page object and a stream object for each
 * page, and ends with a cross-reference table built from the byte offsets recorded while writing.
 * A writer with no lines still yields a one-page file.
 */
#include "demo-server/server/PdfWriter.h"

#include <cstdio>
#include <utility>

namespace tonvel {

namespace {

constexpr int Margin = 50;
constexpr int BodySize = 10;
constexpr int HeadingSize = 14;
constexpr int Leading = 14;
// (842 - 2 * 50) / 14 = 742 / 14 = 53 lines per page; a heading takes one line of the same
// leading.
constexpr int LinesPerPage = (PdfWriter::PageHeight - 2 * Margin) / Leading;

struct CodeMap {
  char32_t code;
  char byte;
};

// The WinAnsi positions 0x80-0x9F that differ from Latin-1.
constexpr CodeMap WinAnsiSpecials[] = {
    {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x0192, '\x83'}, {0x201E, '\x84'}, {0x2026, '\x85'},
    {0x2020, '\x86'}, {0x2021, '\x87'}, {0x02C6, '\x88'}, {0x2030, '\x89'}, {0x0160, '\x8A'},
    {0x2039, '\x8B'}, {0x0152, '\x8C'}, {0x017D, '\x8E'}, {0x2018, '\x91'}, {0x2019, '\x92'},
    {0x201C, '\x93'}, {0x201D, '\x94'}, {0x2022, '\x95'}, {0x2013, '\x96'}, {0x2014, '\x97'},
    {0x02DC, '\x98'}, {0x2122, '\x99'}, {0x0161, '\x9A'}, {0x203A, '\x9B'}, {0x0153, '\x9C'},
    {0x017E, '\x9E'}, {0x0178, '\x9F'},
};

// Czech and Slovak letters WinAnsi lacks, written without the accent.
constexpr CodeMap Unaccented[] = {
    {0x010C, 'C'}, {0x010D, 'c'}, {0x010E, 'D'}, {0x010F, 'd'}, {0x011A, 'E'}, {0x011B, 'e'},
    {0x0147, 'N'}, {0x0148, 'n'}, {0x0158, 'R'}, {0x0159, 'r'}, {0x0164, 'T'}, {0x0165, 't'},
    {0x016E, 'U'}, {0x016F, 'u'}, {0x0139, 'L'}, {0x013A, 'l'}, {0x013D, 'L'}, {0x013E, 'l'},
    {0x0154, 'R'}, {0x0155, 'r'},
};

// Next code point of UTF-8 text; a malformed byte yields U+FFFD and is skipped.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (b < 0x80) {
    ++i;
    return b;
  }
  // The lead byte's high bits give the count of continuation bytes and its payload bits; a stray
  // continuation byte, or 0xF8 and above, falls to the else branch.
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
  else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text: with the lead at index 4 of a 5-byte string and
  // extra 1, 4 + 1 >= 5 fails.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    // Only the lead byte is skipped on a bad continuation, so the next byte is decoded again on
    // its own.
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // E.g. "é" is C3 A9: cp starts as 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// A text string of the content stream: parentheses and backslashes escaped.
std::string literal(const std::string& winAnsi) {
  // toWinAnsi never emits bytes below 0x20, so only the three delimiters need a backslash; a(b)
  // becomes (a\(b\)).
  std::string out = "(";
  for (char c : winAnsi) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ')';
  return out;
}

} // namespace

std::string PdfWriter::toWinAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = nextCodePoint(utf8, i);
    // Printable ASCII and 0xA0-0xFF have the same value in WinAnsi as the code point, so the code
    // point itself is the byte.
    if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // A tab becomes a space; every other control character, newlines included, ends as '?'.
    if (cp == '\t') {
      out += ' ';
      continue;
    }
    // The two tables share no code point, so at most one matches; U+20AC gives 0x80, U+010D gives
    // 'c', and U+FFFD from bad UTF-8 stays '?'.
    char mapped = '?';
    for (const CodeMap& m : WinAnsiSpecials)
      if (m.code == cp) mapped = m.byte;
    for (const CodeMap& m : Unaccented)
      if (m.code == cp) mapped = m.byte;
    out += mapped;
  }
  return out;
}

// Text is converted when it is added, so finish() only has to escape it.
void PdfWriter::heading(std::string_view text) { lines_.push_back({toWinAnsi(text), true}); }

void PdfWriter::line(std::string_view text) { lines_.push_back({toWinAnsi(text), false}); }

std::vector<std::uint8_t> PdfWriter::finish() {
  // Clearing after the move leaves lines_ empty whatever the moved-from state, so the writer can
  // be used again.
  std::vector<Line> lines = std::move(lines_);
  lines_.clear();

  // Content streams, one per page.
  std::vector<std::string> pages;
  // pages.empty() lets one pass run for an empty writer and the break below stops it there; e.g.
  // 120 lines give pages starting at 0, 53 and 106.
  for (std::size_t first = 0; first < lines.size() || pages.empty(); first += LinesPerPage) {
    // Each page opens a text object at (50, 792) with body size and 14-point leading; the T* after
    // each Tj moves down one leading.
    std::string c = "BT\n/F1 " + std::to_string(BodySize) + " Tf\n" + std::to_string(Leading) + " TL\n" +
                    std::to_string(Margin) + " " + std::to_string(PageHeight - Margin) + " Td\n";
    for (std::size_t k = first; k < lines.size() && k < first + LinesPerPage; ++k) {
      const Line& l = lines[k];
      // A heading switches to 14 points and back, so the line after it is body size again.
      if (l.heading) c += "/F1 " + std::to_string(HeadingSize) + " Tf\n";
      c += literal(l.text) + " Tj T*\n";
      if (l.heading) c += "/F1 " + std::to_string(BodySize) + " Tf\n";
    }
    c += "ET\n";
    pages.push_back(std::move(c));
    if (lines.empty()) break;
  }

  // Objects: 1 catalog, 2 page tree, 3 font, then per page its page object
  // and its content stream.
  const std::size_t pageCount = pages.size();
  std::vector<std::string> objects;
  std::string kids;
  // Page p is object 4 + 2p and its stream 5 + 2p, matching the push order below; two pages give
  // kids 4 and 6 and streams 5 and 7.
  for (std::size_t p = 0; p < pageCount; ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (std::size_t p = 0; p < pageCount; ++p) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(PageWidth) + " " +
                      std::to_string(PageHeight) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(5 + 2 * p) + " 0 R >>");
    // Length counts the content bytes between "stream" and "endstream".
    objects.push_back("<< /Length " + std::to_string(pages[p].size()) + " >>\nstream\n" + pages[p] + "endstream");
  }

  // A binary comment line after the header marks the file as binary.
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t n = 0; n < objects.size(); ++n) {
    // The offset is taken before the object is written, and object n + 1 matches its place in
    // objects.
    offsets.push_back(out.size());
    out += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  // Entry 0 is the free head of the list, hence a size of objects + 1.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (std::size_t off : offsets) {
    // Each entry is exactly 20 bytes: a ten-digit offset, generation 00000, n, a space and a
    // newline.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    out += entry;
  }
  // startxref gives the byte offset of the "xref" keyword saved above.
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return {out.begin(), out.end()};
}

} // namespace tonvel
