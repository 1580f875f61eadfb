// Orders from delimited text files: every line names a product by bar code
// or short code and a quantity. The preview says what each line would do;
// ImportOrder merges at once, asking about each product already in the
// cart. Unknown lines go to the error log, never stopping the rest.
#include "client/core/TMainDM.h"

#include "client/core/LinkCalculation.h"
#include "client/core/ProgressCursor.h"
#include "client/orders/CsvLine.h"
#include "client/orders/DelimitedText.h"
#include "client/orders/ImportErrorLog.h"
#include "common/AnsiText.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/SharedHelpers.h"
#include "common/TextTrim.h"
#include "common/TonvelError.h"
#include "common/UnicodeText.h"
#include "crypto/EncryptedStream.h"
#include "store/ControlsDisabled.h"

#include <filesystem>
#include <optional>

namespace tonvel {

namespace {

// The log is written into the orders folder and replaces the previous import's log.
constexpr const char* ErrorLogFileName = "ErrorLog.txt";

// The quantity of a line in the format's decimal mark; nothing for text that
// is not a number (a thousands separator is not a number either).
std::optional<Currency> readQuantity(std::string_view text, const TFormatSettings& settings) {
  // If the text holds the separator that is not the format's decimal mark, it is refused before
  // parsing. For example, with DecimalSeparator ',' the other mark is '.', so "1.000" gives
  // nullopt and "2,5" goes on to Currency::parse. A parse exception also becomes nullopt.
  const std::string_view t = TrimView(text);
  const char other = settings.DecimalSeparator == ',' ? '.' : ',';
  if (t.empty() || t.find(other) != std::string_view::npos) return std::nullopt;
  try {
    return Currency::parse(t);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TFormatSettings importSettings(int32_t ImportFormat) {
  const std::string_view name = FormatName(ImportFormat);
  if (name.empty()) throw TonvelError("ImportOrder - Invalid ImportFormat!");
  TFormatSettings settings;
  SetGlobalFormatSettings(name, settings);
  return settings;
}

std::string readImportText(const std::string& FileName) {
  // A file far beyond any order is refused before it is read into memory.
  std::error_code ec;
  // If the size cannot be read, ec is set and the check is skipped. ReadFileBytes then reports
  // whatever is wrong with the file.
  const std::uintmax_t size = std::filesystem::file_size(FileName, ec);
  if (!ec && size > MaxImportFileBytes)
    throw TonvelError("Soubor \"" + FileName + "\" je příliš velký (" + std::to_string(size) +
                      " bajtů), import objednávky přijímá soubory nejvýše do " +
                      std::to_string(MaxImportFileBytes / (1024 * 1024)) + " MB.");
  const Bytes bytes = ReadFileBytes(FileName);
  return DecodeUnicodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

// ---------------------------------------------------------------- reading the file

std::vector<TMainDM::TImportLine> TMainDM::ReadImportLines(int32_t ImportFormat, bool ImportHeader,
                                                            const std::string& FileName) {
  const TFormatSettings settings = importSettings(ImportFormat);
  const std::string text = readImportText(FileName);
  std::vector<TImportLine> lines;
  const std::vector<std::string_view> raw = SplitCsvLines(text);
  // ImportHeader skips only the first raw line. LineNo still counts that line and any blank lines,
  // so it stays the line's position in the file.
  for (size_t i = ImportHeader ? 1 : 0; i < raw.size(); ++i) {
    if (TrimView(raw[i]).empty()) continue;
    TImportLine line;
    // LineNo is 1-based: the third raw line gets 3.
    line.LineNo = static_cast<int32_t>(i + 1);
    line.Raw = raw[i];
    const std::vector<std::string> fields = SplitCsvLine(raw[i], settings.ListSeparator);
    line.Key = Trim(fields[0]);
    // A line with no second field has no quantity. It is then treated the same as one whose
    // quantity is not a number.
    line.Qty = fields.size() > 1 ? readQuantity(fields[1], settings) : std::nullopt;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Returns the product number Cis, or 0 when the key is empty or matches no product in the link
// view.
int32_t TMainDM::FindImportProduct(int32_t ImportLineType, const std::string& Key) {
  if (Key.empty()) return 0;
  if (ImportLineType == LineImportEAN) {
    // Without an active barcode table, an EAN key finds nothing.
    if (!vtBarcode.Active() || !vtBarcode.FindKey({Variant(Key)})) return 0;
    const int32_t cis = vtBarcode.FieldByName("Cis").AsInteger();
    // A bar code counts only if its product is also in vtProductLink. A found product leaves
    // vtProductLink positioned on it.
    return cis > 0 && vtProductLink.FindKey({Variant(cis)}) ? cis : 0;
  }
  // The link view is indexed by short code for the whole import.
  return vtProductLink.FindKey({Variant(Key)}) ? vtProductLink.FieldByName("Cis").AsInteger() : 0;
}

// ---------------------------------------------------------------- preview

TMergePreview TMainDM::PreviewImportFile(int32_t ImportFormat, int32_t ImportLineType, bool ImportHeader,
                                         const std::string& FileName) {
  if (ImportLineType != LineImportEAN && ImportLineType != LineImportZkr2)
    throw TonvelError("ImportOrder - Invalid ImportLineType!");
  const std::vector<TImportLine> lines = ReadImportLines(ImportFormat, ImportHeader, FileName);
  TMergePreview preview;
  preview.Source = FileName;
  // products runs parallel to lines: products[i] is the Cis found for lines[i], or 0.
  std::vector<int32_t> products(lines.size(), 0);
  {
    // Looked up first, with the link view in the order the lookup needs.
    if (ImportLineType == LineImportZkr2) vtProductLink.SetIndexFieldNames("Zkr2");
    // The destructor gives the default index back even if a lookup throws. The index is changed
    // only for Zkr2 but is always reset.
    struct Restore {
      TMemTable& link;
      ~Restore() { link.SetIndexFieldNames(link.DefaultIndex()); }
    } restore{vtProductLink};
    for (size_t i = 0; i < lines.size(); ++i) products[i] = FindImportProduct(ImportLineType, lines[i].Key);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    TMergePreviewLine p;
    p.LineNo = lines[i].LineNo;
    p.Raw = lines[i].Raw;
    p.Key = lines[i].Key;
    p.Cis = products[i];
    // The first matching case decides the status: empty key, then a quantity that is not a number,
    // then a quantity QtyStatus will not merge, then an unknown key. A line with an empty key and
    // a bad quantity is therefore mlsEmptyKey. Otherwise the status keeps its default.
    if (p.Key.empty()) p.Status = TMergeLineStatus::mlsEmptyKey;
    else if (!lines[i].Qty) p.Status = TMergeLineStatus::mlsBadQuantity;
    else if (const TMergeLineStatus q = TMergePreview::QtyStatus(*lines[i].Qty); q != TMergeLineStatus::mlsMerge)
      p.Status = q;
    else if (p.Cis == 0) p.Status = TMergeLineStatus::mlsUnknownKey;
    // Qty is copied only when it parsed, so a line with a bad quantity keeps the default Qty.
    if (lines[i].Qty) p.Qty = *lines[i].Qty;
    preview.Lines.push_back(std::move(p));
  }
  FillMergePreview(preview);
  return preview;
}

// ---------------------------------------------------------------- import as the window always did

bool TMainDM::ImportOrder(int32_t ImportType, int32_t ImportFormat, int32_t ImportLineType, bool ImportHeader,
                          const std::string& FileName) {
  Operation = "Import objednávky";
  // Created outside the try, the cursor lasts through the error dialog and the writing of the log.
  ProgressCursor cursor(*this);
  bool result = false;
  // The log exists only once the settings, line type and file have been read. A failure before
  // that point writes no log.
  std::optional<TImportErrorLog> log;
  try {
    const TFormatSettings settings = importSettings(ImportFormat);
    if (ImportLineType != LineImportEAN && ImportLineType != LineImportZkr2)
      throw TonvelError("ImportOrder - Invalid ImportLineType!");
    // The draft link is cleared before the type check, so even a rejected ImportType clears it.
    CurrentBackupID = 0;
    // Any other import type returns false without a dialog.
    if (ImportType != ImportTypeCSV) return false;
    const std::vector<TImportLine> lines = ReadImportLines(ImportFormat, ImportHeader, FileName);

    ControlsDisabled held(vtProduct, vtProductOrder);
    // Leaving the scope also gives the link view its own index back.
    LinkCalculation linkCalculation(*this);
    if (ImportLineType == LineImportZkr2) vtProductLink.SetIndexFieldNames("Zkr2");
    log.emplace(FileName, settings, ImportLineType, ImportHeader);
    const auto notTaken = [&](const TImportLine& line, std::string_view why) { log->Add(why, line.Raw); };
    for (const TImportLine& line : lines) {
      // Unlike the preview, an unknown key is checked before the quantity. A line that has both
      // faults is logged as not found.
      const int32_t cis = FindImportProduct(ImportLineType, line.Key);
      if (cis == 0) {
        notTaken(line, "Položka nebyla podle klíče nalezena");
        continue;
      }
      // A quantity that is not a number costs that line, not the rest.
      if (!line.Qty) {
        notTaken(line, "Množství položky není číslo");
        continue;
      }
      // A non-empty result is the merge's reason for refusing the line, and it goes into the log
      // as given.
      if (const std::string refused = MergeIntoCartRow(*line.Qty, std::nullopt, MergeAsk); !refused.empty()) {
        notTaken(line, refused);
        continue;
      }
      // result turns true only after a merged line with a positive quantity. Lines with zero or
      // negative quantities can merge but do not count.
      if (*line.Qty > Currency()) result = true;
    }
  } catch (const std::exception& e) {
    // Lines merged before an exception stay in the cart, and result keeps the value it had
    // reached.
    ShowErrorDialog("Načtení souboru se nezdařilo!",
                    "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo má vadnou strukturu.",
                    e.what(), Operation);
  }
  // The log is written even after an exception, whenever at least one line was logged.
  if (log && !log->Empty()) WriteImportErrorLog(log->Lines(), true);
  return result;
}

void TMainDM::WriteImportErrorLog(const std::vector<std::string>& Lines, bool Show) {
  std::string text;
  // Each line ends in "\r\n", and the whole text is converted by ToAnsi before it is written.
  for (const std::string& l : Lines) text += l + "\r\n";
  const std::string ansi = ToAnsi(text);
  const std::string file = Paths().OrdersDir + ErrorLogFileName;
  try {
    WriteFileAtomically(file, std::span(reinterpret_cast<const uint8_t*>(ansi.data()), ansi.size()));
  } catch (const std::exception& e) {
    // If writing fails, the warning and the opening of the log are skipped.
    ShowErrorDialog("Uložení souboru se nezdařilo!",
                    "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo nastala jiná chyba.",
                    e.what(), Operation);
    return;
  }
  // With Show false, the log is written without any dialog.
  if (!Show) return;
  ShowWarningDialog("Některé položky nebyly importovány!", "V dalším kroku bude zobrazen chybový protokol.",
                    "Buď nebyl nalezen příslušný záznam, nebo má importovaný soubor vadnou strukturu.", Operation);
  OpenShellDocument(file, true);
}

} // namespace tonvel
