#pragma once
// A minimal PDF 1.4 writer for the demo server's printed documents: pages of
// text lines in Helvetica with the WinAnsi encoding, a cross-reference table
// with exact offsets. Text is UTF-8; letters WinAnsi lacks (Czech and Slovak
// carons and rings) are written without their accent, anything else it
// lacks as '?'.
//
//   PdfWriter pdf;
//   pdf.heading("Faktura 2026/0042");
//   pdf.line("Odběratel: Barvy Novák s.r.o.");
//   Bytes file = pdf.finish();
//
// Throws nothing but std::bad_alloc.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class PdfWriter {
public:
  // A4 portrait, points.
  static constexpr int PageWidth = 595;
  static constexpr int PageHeight = 842;

  // A line in the larger heading size.
  void heading(std::string_view text);
  // A line of body text; a full page continues on a new one.
  void line(std::string_view text);
  // An empty line.
  void blank() { line({}); }

  // The whole file; the writer is empty again afterwards.
  std::vector<std::uint8_t> finish();

  // UTF-8 to WinAnsi bytes as written into the file (exposed for tests).
  static std::string toWinAnsi(std::string_view utf8);

private:
  struct Line {
    std::string text;  // WinAnsi
    bool heading = false;
  };
  std::vector<Line> lines_;
};

} // namespace tonvel
