/*
 * Checks the bytes that PdfWriter::finish returns. A structural check parses the cross-reference
 * table and confirms each object offset, while the tests look for the font, the page count,
 * escaped text and stream lengths. toWinAnsi is tested on its own with accented, currency,
 * unmappable and broken UTF-8 input.
 */
#include "demo-server/server/PdfWriter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tonvel {
namespace {

// Takes the finished PDF as text; each writer is finished once here.
std::string pdfText(PdfWriter& w) {
  const auto bytes = w.finish();
  return std::string(bytes.begin(), bytes.end());
}

// Every xref entry points at "N 0 obj" of its own number, and startxref at the table.
void expectConsistentXref(const std::string& pdf) {
  ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  const auto sx = pdf.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos);
  // Skips the 10 characters of "startxref\n" to read the byte offset of the xref table.
  const std::size_t xref = std::stoul(pdf.substr(sx + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  std::size_t pos = xref + 5;
  const std::size_t nl = pdf.find('\n', pos);
  // The line after "xref" reads "0 N". Skipping "0 " leaves N, the entry count including the free
  // entry 0.
  const int count = std::stoi(pdf.substr(pos + 2, nl - pos - 2));
  pos = nl + 1;
  ASSERT_EQ(pdf.substr(pos, 20), "0000000000 65535 f \n");
  for (int n = 1; n < count; ++n) {
    // Each entry is exactly 20 bytes, so entry n starts 20·n bytes after entry 0.
    const std::string entry = pdf.substr(pos + 20 * static_cast<std::size_t>(n), 20);
    ASSERT_EQ(entry.size(), 20u);
    EXPECT_EQ(entry.substr(10), " 00000 n \n");
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    // The ten-digit offset must land on the object's own header, e.g. entry 3 on "3 0 obj".
    EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  // The trailer's /Size must equal the entry count.
  EXPECT_NE(pdf.find("/Size " + std::to_string(count) + " "), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST(PdfWriterTest, WritesAValidSinglePageFile) {
  PdfWriter w;
  w.heading("Faktura 2026/0042");
  w.line("Odběratel (hlavní)\\pobočka");
  const std::string pdf = pdfText(w);
  expectConsistentXref(pdf);
  EXPECT_NE(pdf.find("/BaseFont /Helvetica /Encoding /WinAnsiEncoding"), std::string::npos);
  EXPECT_NE(pdf.find("/Count 1 "), std::string::npos);
  // Parentheses and backslashes escaped; letters WinAnsi lacks lose their accent.
  EXPECT_NE(pdf.find("(Odberatel \\(hlavn\xED\\)\\\\pobocka) Tj"), std::string::npos);
}

TEST(PdfWriterTest, StreamLengthsMatchAndLongTextContinuesOnNewPages) {
  PdfWriter w;
  // 150 lines do not fit on one page, and the writer spreads them over three pages, each with one
  // content stream.
  for (int i = 0; i < 150; ++i) w.line("Řádek " + std::to_string(i));
  const std::string pdf = pdfText(w);
  expectConsistentXref(pdf);
  EXPECT_NE(pdf.find("/Count 3 "), std::string::npos);
  const std::regex stream(R"(/Length (\d+) >>\nstream\n)");
  int checked = 0;
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), stream); it != std::sregex_iterator(); ++it) {
    const std::size_t start = static_cast<std::size_t>(it->position()) + it->length();
    const std::size_t length = std::stoul((*it)[1]);
    // The data between "stream\n" and "endstream" must be exactly /Length bytes long; a wrong
    // length would put the compare off the keyword.
    EXPECT_EQ(pdf.compare(start + length, 9, "endstream"), 0);
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

TEST(PdfWriterTest, AnEmptyDocumentStillHasOnePage) {
  PdfWriter w;
  const std::string pdf = pdfText(w);
  expectConsistentXref(pdf);
  EXPECT_NE(pdf.find("/Count 1 "), std::string::npos);
}

TEST(PdfWriterTest, MapsTextToWinAnsi) {
  EXPECT_EQ(PdfWriter::toWinAnsi("Žluťoučký kůň"), "\x8Elutouck\xFD kun");
  EXPECT_EQ(PdfWriter::toWinAnsi("12 €"), "12 \x80");
  EXPECT_EQ(PdfWriter::toWinAnsi("čř"), "cr");
  // A character WinAnsi has no form of becomes a single '?'.
  EXPECT_EQ(PdfWriter::toWinAnsi("\xE6\x97\xA5"), "?");
  EXPECT_EQ(PdfWriter::toWinAnsi("a\xC3"), "a?") << "a cut sequence";
  // Each byte that cannot start a UTF-8 sequence becomes its own '?'.
  EXPECT_EQ(PdfWriter::toWinAnsi("\xFF\xFE"), "??");
}

} // namespace
} // namespace tonvel
