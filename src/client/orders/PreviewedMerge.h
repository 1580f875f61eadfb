#pragma once
// Loading a saved order and importing a file with the preview in front of
// the merge: the preview is built, the user's answer decides, and only then
// does anything enter the cart (no question per product: one answer for
// every product already in the cart). The rest is as LoadOrderBackup,
// LoadOrderHistory and ImportOrder do it: the same operation names, the
// same error dialogs, the draft the cart belongs to, the import error log.
//
// Throws: nothing; failures are reported through the dialogs.

#include "client/orders/TMergePreview.h"
#include "client/orders/TpOrderHead.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tonvel {

class TMainDM;

// The user's answer to a preview: nothing when cancelled, else whether
// products already in the cart add the quantities up (true) or keep the
// cart's quantity (false).
using TMergeConfirm = std::function<std::optional<bool>(const TMergePreview&)>;

// True when merged; false when the file could not be read (reported) or the
// preview was cancelled, which leaves the cart and CurrentBackupID as they were.
bool LoadOrderBackupPreviewed(TMainDM& dm, int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc,
                              const TMergeConfirm& Confirm);
bool LoadOrderHistoryPreviewed(TMainDM& dm, int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc,
                               const TMergeConfirm& Confirm);
// True when a line with a positive quantity was merged; skipped lines go
// to the import error log, which is shown.
bool ImportOrderPreviewed(TMainDM& dm, int32_t ImportType, int32_t ImportFormat, int32_t ImportLineType,
                          bool ImportHeader, const std::string& FileName, const TMergeConfirm& Confirm);

} // namespace tonvel
