/*
 * Runs an order job from command-line switches without opening any window. It reads the file name,
 * import format and line type, logs in and builds a merge preview of the file. It logs the
 * preview's lines, collects rejected ones in an error log, applies the preview to the cart and
 * recalculates it online. It can then export the order or the database and send the order.
 * SwitchesSendDialog takes the send head from the switches, and LoggingLauncher, set on
 * dm.AppLauncher first, logs fetched documents instead of opening them. Each failure logs, and
 * exceptions are caught, so the caller gets an exit code.
 */
#include "client/core/UnattendedOrder.h"

#include "client/core/ClientApplication.h"
#include "client/core/TMainDM.h"
#include "client/orders/ImportErrorLog.h"
#include "common/DailyLog.h"
#include "common/LocaleText.h"
#include "common/TextCase.h"

namespace tonvel {

namespace {

// Set as dm.Operation, which the cart's warning dialogs pass along as their operation.
constexpr const char* JobName = "Objednávka ze souboru";

// Matches case-insensitively, so "sk" gives FormatSK; an absent switch gives the fallback, and any
// other text, such as "DE", gives 0.
int32_t formatNumber(const std::string& name, int32_t fallback) {
  if (name.empty()) return fallback;
  if (SameText(name, "US")) return FormatUS;
  if (SameText(name, "CZ")) return FormatCZ;
  if (SameText(name, "SK")) return FormatSK;
  return 0;
}

// The send-order dialog of an unattended job: the head comes from the switches.
class SwitchesSendDialog final : public TSendOrderDialog {
public:
  explicit SwitchesSendDialog(const CommandLine& args) : args_(args) {}
  // Fills the order head from switches: ShippingRequired is true only for exactly "1", and an
  // absent or empty ShippingDate leaves p.ShippingDate as it was. It returns true with
  // keepAsTemplate false, so the send goes on as a real order.
  bool ShowAsOrder(TOrderParam& p, bool& keepAsTemplate) override {
    p.SalesNoteText = args_.value("SalesNote");
    p.ShippingNoteText = args_.value("ShippingNote");
    p.ShippingRequired = args_.value("ShippingRequired") == "1";
    if (const std::string date = args_.value("ShippingDate"); !date.empty()) p.ShippingDate = DateTime::parseIso8601(date);
    // The server takes what the dialog would let through, no more.
    if (p.FitToDialogLimits())
      WriteLog(false, "Vlastní popis nebo poznámka byly zkráceny na délku, kterou přijímá okno odeslání objednávky.",
               "nejvýše " + std::to_string(OrderRefMaxLength) + " znaků popisu, " +
                   std::to_string(OrderNoteMaxLength) + " znaků poznámky");
    keepAsTemplate = false;
    return true;
  }

private:
  // A reference, not a copy: the CommandLine must outlive the dialog.
  const CommandLine& args_;
};

// A job opens nothing on the desktop: the documents it fetches are logged.
class LoggingLauncher final : public Launcher {
public:
  // Only logs the path and reports success; the error text is never set.
  bool open(const std::string& pathOrUrl, std::string&) override {
    WriteLog(false, "Doklad uložen.", pathOrUrl);
    return true;
  }
};

// A line that does not merge gives its reason and a "not processed" note. A merging line shows
// code, name, quantity with the user's decimal separator, the cart quantity when it duplicates a
// cart line, and a two-decimal EUR price.
std::string lineText(const TMergePreviewLine& l) {
  std::string text = "Řádek " + std::to_string(l.LineNo) + " [" + l.Key + "]: ";
  if (!l.Merges()) return text + TMergePreview::ReasonText(l) + ", řádek nebyl zpracován.";
  text += l.Zkr + " " + l.Naz + ", množství " + l.Qty.toString(UserDecimalSeparator);
  if (l.Duplicate) text += ", v košíku již " + l.InCart.toString(UserDecimalSeparator);
  return text + ", cena " + FormatNumber(l.Price, 2) + " EUR";
}

} // namespace

int RunUnattendedOrder(TMainDM& dm, const CommandLine& args) {
  const std::string fileName = args.value("FileName");
  // An absent ImportFormat means CZ; an unrecognised one gives 0 and is refused below.
  const int32_t importFormat = formatNumber(args.value("ImportFormat"), FormatCZ);
  // Anything but "Zkr2" (any case), including an absent switch, imports by EAN.
  const int32_t lineType = SameText(args.value("ImportLineType"), "Zkr2") ? LineImportZkr2 : LineImportEAN;
  // Installed before the try, so any document fetched during the job is logged rather than opened.
  dm.AppLauncher = std::make_shared<LoggingLauncher>();
  try {
    if (fileName.empty() || importFormat == 0) {
      WriteLog(true, "Objednávka ze souboru: chybí soubor nebo je neznámý formát.", fileName);
      return ExitFailed;
    }
    dm.SkladChanged(dm.CurrentStockField);
    if (!dm.ProcessLogin()) {
      WriteLog(true, "Objednávka ze souboru nebyla zpracována, přihlášení k serveru se nezdařilo.", fileName);
      return ExitFailed;
    }
    dm.InitProductFlags();
    dm.Operation = JobName;
    const TMergePreview preview = dm.PreviewImportFile(importFormat, lineType, args.value("ImportHeader") == "1", fileName);
    TFormatSettings settings;
    // The settings follow the import format, so the error log reproduces rejected lines in the
    // file's own number format.
    SetGlobalFormatSettings(FormatName(importFormat), settings);
    TImportErrorLog errorLog(fileName, settings, lineType, args.value("ImportHeader") == "1");
    // The first lines one by one, the rest as a count: the daily log stays
    // readable whatever the file holds.
    size_t restSkipped = 0;
    // Only the first MaxLines lines are logged one by one, each flagged as an error when it does
    // not merge. Later lines only add to restSkipped. Every non-merging line, wherever it is, goes
    // to the error log.
    for (size_t i = 0; i < preview.Lines.size(); ++i) {
      const TMergePreviewLine& l = preview.Lines[i];
      if (i < TImportErrorLog::MaxLines) WriteLog(!l.Merges(), lineText(l));
      else if (!l.Merges()) ++restSkipped;
      if (!l.Merges()) errorLog.Add(TMergePreview::ReasonText(l), l.Raw);
    }
    // Taken before anything is sent; any skipped line makes the final exit code ExitLinesSkipped,
    // even after a successful send.
    const int skipped = preview.Skipped();
    if (preview.Lines.size() > TImportErrorLog::MaxLines) {
      const size_t rest = preview.Lines.size() - TImportErrorLog::MaxLines;
      WriteLog(restSkipped > 0, "Dalších " + std::to_string(rest) + " řádků souboru se jednotlivě nevypisuje: " +
                                    std::to_string(rest - restSkipped) + " převzato, " + std::to_string(restSkipped) +
                                    " nezpracováno (důvody v chybovém protokolu).");
    }
    if (!errorLog.Empty()) dm.WriteImportErrorLog(errorLog.Lines(), false);
    // A result of 0 ends the job before any recalculation, export or send.
    if (dm.ApplyMergePreview(preview, true) == 0) {
      WriteLog(true, "Objednávka ze souboru: žádný řádek nebyl převzat, nic nebylo odesláno.", fileName);
      return ExitFailed;
    }
    dm.CurrentBackupID = 0;
    // A failed online recalculation stops the job before either export or the send.
    if (!dm.ProcessUpdateOrder(false)) {
      WriteLog(true, "Objednávka ze souboru: online přepočet se nezdařil, nic nebylo odesláno.", fileName);
      return ExitFailed;
    }
    WriteLog(false, "Objednávka přepočítána: " + dm.GetItemCountText() + ", celkem " +
                        FormatNumber(dm.Totals.FinalTotalAvail, 2) + " EUR.");

    const std::string exportFile = args.value("ExportFileName");
    // Without ExportFormat the export uses the import's format.
    const int32_t exportFormat = formatNumber(args.value("ExportFormat"), importFormat);
    const bool exportHeader = args.value("ExportHeader") == "1";
    const bool utf8 = args.value("Encoding") == "UTF8";
    if (args.has("Export-Order")) {
      const std::string t = args.value("ExportLineType");
      // "22" selects Zkr2 lines, "23" full lines, and anything else, including "21" or no switch,
      // EAN lines. A failed export returns ExitFailed without a log line of its own here.
      const int32_t exportLine = t == "22" ? LineExportZkr2 : t == "23" ? LineExportFull : LineExportEAN;
      if (!dm.ExportOrder(ExportTypeOrderCSV, exportFormat, 201, exportLine, exportHeader, utf8, exportFile))
        return ExitFailed;
      WriteLog(false, "Objednávka zapsána do souboru.", exportFile);
    }
    if (args.has("Export-DB")) {
      // The filter is cleared and reapplied so the database export is not narrowed by a filter
      // from earlier.
      dm.Filter.Reset();
      dm.ProcessFilters();
      if (!dm.ExportDatabase(ExportTypeDatabaseCSV, exportFormat, 301, LineExportDatabase, exportHeader, utf8,
                             exportFile))
        return ExitFailed;
      WriteLog(false, "Databáze s cenami košíku zapsána do souboru.", exportFile);
    }
    if (args.has("Send-Order")) {
      SwitchesSendDialog dialog(args);
      // Only srOutcomeUnknown and srNotSent end the job here. The unknown outcome has its own exit
      // code, so a caller can tell "maybe sent" from a plain failure.
      switch (dm.SendOrder(args.value("OrderRef"), dialog)) {
      case TMainDM::srSent: WriteLog(false, "Objednávka odeslána, číslo " + dm.LastOrderNumber + "."); break;
      case TMainDM::srAlreadyReceived:
        WriteLog(false, "Objednávka již byla serverem přijata jako " + dm.LastOrderNumber + ", znovu odeslána nebyla.");
        break;
      case TMainDM::srOutcomeUnknown:
        WriteLog(true, "Objednávka možná byla odeslána, server její přijetí nepotvrdil. Opakované spuštění úlohy "
                       "nejprve ověří na serveru, zda objednávka dorazila.",
                 fileName);
        return ExitOutcomeUnknown;
      case TMainDM::srNotSent: WriteLog(true, "Objednávka nebyla odeslána.", fileName); return ExitFailed;
      }
    }
    return skipped > 0 ? ExitLinesSkipped : ExitOk;
  } catch (const std::exception& e) {
    WriteLog(true, "Objednávka ze souboru se nezdařila.", e.what());
    return ExitFailed;
  }
}

} // namespace tonvel
