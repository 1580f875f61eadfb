/*
 * Merges a saved order file or an import file into the cart only after a preview has been shown
 * and answered. Drafts and archived orders are found by ID in their index table; their file is
 * parsed for header fields while PreviewOrderFile builds the lines. CurrentBackupID is set before
 * the question and put back if the user cancels. Imports check the format and line type first, and
 * after the merge every line that did not merge goes to the import error log. Read failures from
 * both paths use one shared dialog.
 */
#include "client/orders/PreviewedMerge.h"

#include "client/core/TMainDM.h"
#include "client/orders/DelimitedText.h"
#include "client/orders/ImportErrorLog.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/TonvelError.h"
#include "common/UnicodeText.h"
#include "crypto/EncryptedStream.h"

namespace tonvel {

namespace {

// One dialog for every read failure, with the exception text as detail and the caller's current
// operation name.
void ReportUnreadable(TMainDM& dm, const std::string& detail) {
  ShowErrorDialog("Načtení souboru se nezdařilo!",
                  "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo má vadnou strukturu.",
                  detail, dm.Operation);
}

// The saved order file merged as its preview was confirmed.
bool LoadOrderDataPreviewed(TMainDM& dm, const std::string& FileName, TOrderType& OrderType, std::string& OrderDesc,
                            const TMergeConfirm& Confirm, bool& Cancelled) {
  // The file is parsed here only for its header fields, which are written to the cart's state
  // after confirmation; the lines come from PreviewOrderFile.
  std::optional<TpOrderHead> head;
  TMergePreview preview;
  try {
    const Bytes bytes = ReadFileBytes(Paths().OrdersDir + FileName);
    std::string error;
    head = TpOrderHead::CreateFromJson(
        DecodeUnicodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), error);
    if (!head) throw TonvelError(error);
    preview = dm.PreviewOrderFile(FileName);
  } catch (const std::exception& e) {
    ReportUnreadable(dm, e.what());
    return false;
  }
  const std::optional<bool> addDuplicates = Confirm(preview);
  // Cancelled tells a user's cancel apart from a read failure, since both return false.
  Cancelled = !addDuplicates;
  if (Cancelled) return false;
  dm.ApplyMergePreview(preview, *addDuplicates);
  OrderDesc = head->OrderDesc;
  OrderType = head->OrderType;
  dm.LoadedOrderCustomerID = head->CustomerID;
  dm.LoadedOrderUserID = head->UserID;
  dm.LoadedOrderTime = head->OrderTime;
  return true;
}

bool LoadIndexedPreviewed(TMainDM& dm, TMemTable& index, int32_t AOrderID, int32_t BackupID, TOrderType& OrderType,
                          std::string& OrderDesc, const TMergeConfirm& Confirm) {
  // The previous draft ID is kept so a cancelled preview can restore it.
  const int32_t before = dm.CurrentBackupID;
  dm.CurrentBackupID = BackupID;
  if (AOrderID == 0 || !index.Locate("ID", {Variant(AOrderID)})) return false;
  bool cancelled = false;
  const bool loaded =
      LoadOrderDataPreviewed(dm, index.FieldByName("FileName").AsString(), OrderType, OrderDesc, Confirm, cancelled);
  // A cancelled preview leaves the cart where it was, the draft it belongs to included.
  if (cancelled) dm.CurrentBackupID = before;
  return loaded;
}

} // namespace

bool LoadOrderBackupPreviewed(TMainDM& dm, int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc,
                              const TMergeConfirm& Confirm) {
  dm.Operation = "Načtení rozpracované objednávky";
  // Into an empty cart the draft is continued; otherwise the merge is a new order.
  const bool emptyCart = dm.vtProductOrder.Active() && dm.vtProductOrder.IsEmpty();
  // Into an empty cart the draft's own ID is kept (AOrderID 5 gives CurrentBackupID 5); otherwise
  // 0 makes the merged cart a new order.
  return LoadIndexedPreviewed(dm, dm.vtBackup, AOrderID, emptyCart ? AOrderID : 0, OrderType, OrderDesc, Confirm);
}

bool LoadOrderHistoryPreviewed(TMainDM& dm, int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc,
                               const TMergeConfirm& Confirm) {
  dm.Operation = "Načtení odeslané objednávky";
  // An archived order never continues a draft, so the backup ID is always 0.
  return LoadIndexedPreviewed(dm, dm.vtHistory, AOrderID, 0, OrderType, OrderDesc, Confirm);
}

bool ImportOrderPreviewed(TMainDM& dm, int32_t ImportType, int32_t ImportFormat, int32_t ImportLineType,
                          bool ImportHeader, const std::string& FileName, const TMergeConfirm& Confirm) {
  dm.Operation = "Import objednávky";
  TFormatSettings settings;
  TMergePreview preview;
  try {
    const std::string_view format = FormatName(ImportFormat);
    if (format.empty()) throw TonvelError("ImportOrder - Invalid ImportFormat!");
    SetGlobalFormatSettings(format, settings);
    // Only the EAN and Zkr2 line types are accepted.
    if (ImportLineType != LineImportEAN && ImportLineType != LineImportZkr2)
      throw TonvelError("ImportOrder - Invalid ImportLineType!");
    // A type other than CSV returns false without a dialog.
    if (ImportType != ImportTypeCSV) return false;
    preview = dm.PreviewImportFile(ImportFormat, ImportLineType, ImportHeader, FileName);
  } catch (const std::exception& e) {
    ReportUnreadable(dm, e.what());
    return false;
  }
  // A cancelled preview leaves everything as it was, the draft the cart belongs to too.
  const std::optional<bool> addDuplicates = Confirm(preview);
  if (!addDuplicates) return false;
  // The draft link is cleared only after confirmation, so a cancel keeps it.
  dm.CurrentBackupID = 0;
  dm.ApplyMergePreview(preview, *addDuplicates);
  TImportErrorLog log(FileName, settings, ImportLineType, ImportHeader);
  bool result = false;
  // Merged lines make the result true only with a positive quantity, so a file whose lines all
  // have zero quantity merges yet returns false; lines that do not merge are logged with their
  // reason and raw text.
  for (const TMergePreviewLine& line : preview.Lines) {
    if (line.Merges()) {
      if (line.Qty > Currency()) result = true;
      continue;
    }
    log.Add(TMergePreview::ReasonText(line), line.Raw);
  }
  // The log is written only when at least one line was skipped.
  if (!log.Empty()) dm.WriteImportErrorLog(log.Lines(), true);
  return result;
}

} // namespace tonvel
