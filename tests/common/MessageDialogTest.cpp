/*
 * Checks the message dialog functions against a recording presenter that is installed for the
 * fixture's lifetime. Text, kind, buttons and answers should reach that presenter, while in batch
 * mode or with no presenter each message goes to day files in the log folder instead. Before each
 * test the fixture points the application paths at a fresh temporary home. Afterwards it resets
 * the paths and batch mode, so neither log files nor the global mode carry over to the next test.
 * allLogText and logWithoutStamps read the day files back and drop the time stamps, so log lines
 * can be compared exactly.
 */
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/RecordingMessagePresenter.h"

#include "common/TestTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace tonvel {
namespace {

using test::ReadFileBytes;
using test::TempDir;

class MessageDialogTest : public ::testing::Test {
protected:
  // home is a member, so its folder already exists here, and every log file of the test lands
  // inside it.
  void SetUp() override { Paths() = AppPaths::under(home.dir()); }
  void TearDown() override {
    // Batch mode is global, so it is switched off here; otherwise the next test would log messages
    // instead of presenting them.
    SetBatchMode(false);
    Paths() = AppPaths{};
  }

  // Every day file of the log folder in date order (a run may straddle
  // midnight).
  static std::string allLogText() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(Paths().LogDir)) files.push_back(e.path());
    // Sorting by path makes the concatenation follow the file names, so entries of a run over
    // midnight stay in their written order.
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& f : files) text += ReadFileBytes(f);
    return text;
  }

  // The log's lines without their time stamps, each line ended by '|'.
  static std::string logWithoutStamps() {
    std::string text = allLogText();
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
      // Lines end with CRLF, and a last line without one runs to the end of the text. For example
      // "A\r\nB" gives "A|B|".
      size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      // "dd.mm.yyyy-hh:mm:ss " is 20 characters.
      out += line.size() >= 20 ? line.substr(20) : line;
      // Each log entry is followed by a blank line, which becomes an empty line here; that is why
      // the expected strings show "||" after every message.
      out += "|";
      // pos skips the two CRLF bytes; after the last line it may pass the size, which ends the
      // loop.
      pos = end + 2;
    }
    return out;
  }

  TempDir home;
  std::shared_ptr<RecordingMessagePresenter> recorder = std::make_shared<RecordingMessagePresenter>();
  // Declared after recorder, so it is built with the recorder already made and is destroyed before
  // it.
  ScopedMessagePresenter scope{recorder};
};

TEST_F(MessageDialogTest, TheFooterLineIsPrefixedOnlyWhenTheFooterHasText) {
  struct Case {
    const char* footer;
    const char* line;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"Přihlášení k serveru", "Reakce na událost: Přihlášení k serveru"},
      {"  Odeslání objednávky ", "Reakce na událost: Odeslání objednávky"},
  };
  for (const Case& c : cases) {
    // Footers that are empty or only whitespace give no footer line; other footers are trimmed
    // before the prefix, while footer keeps the text exactly as passed.
    ShowErrorDialog("i", "c", "d", c.footer);
    DialogMessage m = recorder->last();
    EXPECT_EQ(m.footerLine, c.line) << '"' << c.footer << '"';
    EXPECT_EQ(m.footer, c.footer);
  }
}

TEST_F(MessageDialogTest, TheWrappersSetKindButtonsAndEveryText) {
  struct Case {
    // The pointer type takes a buttons argument that every lambda ignores, so passing Ok below
    // still has to yield YesNo for the question wrapper: each wrapper picks its own buttons.
    int (*show)(std::string_view, std::string_view, std::string_view, std::string_view, DialogButtons);
    DialogKind kind;
    DialogButtons buttons;
  } cases[] = {
      {[](auto i, auto c, auto d, auto f, auto) { return ShowWarningDialog(i, c, d, f); },
       DialogKind::Warning, DialogButtons::Ok},
      {[](auto i, auto c, auto d, auto f, auto) { return ShowErrorDialog(i, c, d, f); },
       DialogKind::Error, DialogButtons::Ok},
      {[](auto i, auto c, auto d, auto f, auto) { return ShowInfoDialog(i, c, d, f); },
       DialogKind::Info, DialogButtons::Ok},
      {[](auto i, auto c, auto d, auto f, auto) { return ShowQuestionDialog(i, c, d, f); },
       DialogKind::Question, DialogButtons::YesNo},
  };
  for (const Case& c : cases) {
    c.show("Pokračovat k odeslání?", "Obsah", "Detail", "Operace", DialogButtons::Ok);
    DialogMessage m = recorder->last();
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.buttons, c.buttons);
    // The caption is the same for all four kinds.
    EXPECT_EQ(m.caption, "Hlášení");
    EXPECT_EQ(m.instruction, "Pokračovat k odeslání?");
    EXPECT_EQ(m.content, "Obsah");
    EXPECT_EQ(m.detail, "Detail");
    EXPECT_EQ(m.footerLine, "Reakce na událost: Operace");
  }
  // One presentation per case and no others.
  EXPECT_EQ(recorder->count(), 4u);
}

TEST_F(MessageDialogTest, ScriptedAnswersComeInOrderThenTheDefault) {
  recorder->queueAnswer(DialogResultNo);
  recorder->queueAnswer(DialogResultYes);
  // Queued answers are used first in, first out: the No queued first comes back as 7, then the Yes
  // as 6.
  EXPECT_EQ(ShowQuestionDialog("q1"), 7);
  EXPECT_EQ(ShowQuestionDialog("q2"), 6);
  EXPECT_EQ(ShowQuestionDialog("q3"), 6);  // affirmative answer of Yes/No
  // With the queue empty, an Ok dialog answers 1 while a Yes/No dialog answered 6, so the fallback
  // follows the buttons.
  EXPECT_EQ(ShowInfoDialog("i"), 1);
  // A set default replaces that fallback for the following questions.
  recorder->setDefaultAnswer(DialogResultNo);
  EXPECT_EQ(ShowQuestionDialog("q4"), 7);
}

TEST_F(MessageDialogTest, BatchModeLogsEveryMessageAndAnswersForTheUser) {
  SetBatchMode(true);
  EXPECT_EQ(ShowWarningDialog("Varování", "Obsah", "", "Export"), 1);
  EXPECT_EQ(ShowErrorDialog("Chyba", "Spojení selhalo", "timeout", ""), 1);
  EXPECT_EQ(ShowQuestionDialog("Pokračovat k odeslání?"), 6);
  EXPECT_EQ(ShowInfoDialog("Hotovo", "", "", "  Export "), 1);
  // A kind outside the enumeration still gets a log line but answers 0.
  EXPECT_EQ(ShowMessageDialog(static_cast<DialogKind>(9), "?"), 0);
  EXPECT_EQ(recorder->count(), 0u) << "nothing is shown in batch mode";
  // Only the error kind logs as ERROR; the warning, the question and the unknown kind all log as
  // INFO. The fields are instruction, content, detail and the raw footer with its spaces, not the
  // prefixed footer line.
  EXPECT_EQ(logWithoutStamps(),
            "INFO >> Varování >> Obsah >>  >> Export||"
            "ERROR >> Chyba >> Spojení selhalo >> timeout >> ||"
            "INFO >> Pokračovat k odeslání? >>  >>  >> ||"
            "INFO >> Hotovo >>  >>  >>   Export ||"
            "INFO >> ? >>  >>  >> ||");
}

TEST_F(MessageDialogTest, BatchLogIsByteExactWithCrLfAndEmptyLines) {
  SetBatchMode(true);
  ShowWarningDialog("W", "c");
  ShowErrorDialog("E", "c", "d", "f");
  ShowQuestionDialog("Q");
  std::string text = allLogText();
  // Replace each 19-character time stamp by a marker, then compare bytes.
  std::string expected = "@ INFO >> W >> c >>  >> \r\n\r\n"
                         "@ ERROR >> E >> c >> d >> f\r\n\r\n"
                         "@ INFO >> Q >>  >>  >> \r\n\r\n";
  std::string masked;
  size_t pos = 0;
  while (pos < text.size()) {
    // Each entry must be long enough to hold the 19-character stamp before it is masked.
    ASSERT_GE(text.size() - pos, 19u);
    masked += '@';
    size_t end = text.find("\r\n\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    // Copies from just after the stamp through the blank-line ending. For an entry at 0 whose
    // ending starts at 40, that is 40+4-0-19 = 25 bytes, bytes 19 to 43.
    masked += text.substr(pos + 19, end + 4 - pos - 19);
    pos = end + 4;
  }
  EXPECT_EQ(masked, expected);
}

TEST_F(MessageDialogTest, WithoutAPresenterTheMessageIsLoggedAndNotAnswered) {
  // A nested scope with no presenter makes the question fall back to the log and answer 0, where a
  // presenter would have defaulted to 6.
  ScopedMessagePresenter none{nullptr};
  EXPECT_EQ(ShowQuestionDialog("Smazat?"), 0);
  EXPECT_EQ(logWithoutStamps(), "INFO >> Smazat? >>  >>  >> ||");
}

} // namespace
} // namespace tonvel
