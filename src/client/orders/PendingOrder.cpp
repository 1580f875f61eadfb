// Sends without an answer. Before SaveOrder goes out the order is recorded
// on disk; when the request may have reached the server but no usable
// answer came back, the record stays and the cart is marked as possibly
// sent. Before anything is sent again, the server's order list says
// whether that order arrived: then it is archived with its number and not
// sent twice.
#include "client/core/TMainDM.h"

#include "client/core/UnreadableFile.h"
#include "common/AppPaths.h"
#include "common/DailyLog.h"
#include "common/LocaleText.h"
#include "common/MessageDialog.h"
#include "crypto/EncryptedStream.h"
#include "remote/contracts/B2BDocuments.h"
#include "store/TMemTable.h"

#include <filesystem>
#include <map>

namespace tonvel {

namespace {

// Operation name passed to every dialog of the pending-order check; FetchOrderList and
// ResolvePendingOrder also store it in Operation, so dialogs shown after them carry it too.
constexpr const char* CheckOperation = "Ověření odeslané objednávky";

// Builds the short description used in dialogs and log lines: attempt time, final price to two
// decimals, line count, and the reference only when it is not empty; an attempt with 3 items and
// no reference ends in "3 pol.".
std::string orderText(const TSendAttempt& a) {
  std::string text = "z " + a.AttemptTime.format("d.m.yyyy h:nn") + ", " + FormatNumber(a.FinalPrice, 2) + " EUR, " +
                     std::to_string(a.ItemCount) + " pol.";
  if (!a.OrderRef.empty()) text += ", popis \"" + a.OrderRef + "\"";
  return text;
}

// The cart's lines by product, as the attempt recorded them or as they are now.
std::map<int32_t, int64_t> linesOf(const TpOrderHead& order) {
  std::map<int32_t, int64_t> lines;
  // Quantities are summed per ItemID by their raw value, so line order does not matter and two
  // lines of one product count as one; lines (5, qty 1) and (5, qty 2) give a single entry for
  // product 5 holding the raw sum of 1 and 2.
  for (const TpOrderItem& i : order.OrderItems) lines[i.ItemID] += i.ItemQty.raw();
  return lines;
}

} // namespace

std::string TMainDM::PendingOrderFile() const {
  // The unattended cart has its own record file, so its pending send and the window cart's are
  // kept apart.
  return Paths().OrdersDir + (UnattendedCart ? "SendAttempt-Unattended.txt" : "SendAttempt.txt");
}

bool TMainDM::HasPendingOrder() const {
  std::error_code ec;
  // With the error_code overload, a folder that cannot be read counts as no record instead of
  // throwing.
  return std::filesystem::exists(PendingOrderFile(), ec);
}

void TMainDM::RecordSendAttempt(const TSendAttempt& Attempt) {
  const std::string json = Attempt.ToJson();
  // The whole attempt is stored as JSON in the record file of the current cart kind;
  // ReadPendingOrder parses it back with TSendAttempt::FromJson.
  WriteFileAtomically(PendingOrderFile(), std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
}

void TMainDM::DropSendAttempt() {
  std::error_code ec;
  // Errors are ignored through the error_code, so dropping a record that is already gone is
  // harmless.
  std::filesystem::remove(PendingOrderFile(), ec);
}

// A parse failure (FromJson returns nothing and fills error) and a read exception end on the same
// path: the file is set aside, a warning is shown and nothing is returned, which
// ResolvePendingOrder treats as prNone.
std::optional<TSendAttempt> TMainDM::ReadPendingOrder() {
  std::string error;
  try {
    const Bytes bytes = ReadFileBytes(PendingOrderFile());
    if (auto a = TSendAttempt::FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                        error))
      return a;
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Kept aside for support; the customer is told to look at the order list.
  SetAsideUnreadable(PendingOrderFile(), "Záznam o neověřeném odeslání objednávky nelze načíst.");
  ShowWarningDialog("Odeslání objednávky nelze ověřit!",
                    "Záznam o předchozím odeslání objednávky, jehož přijetí server nepotvrdil, je poškozený. "
                    "Zkontrolujte prosím na záložce \"Online - Doklady\", zda objednávka na server dorazila.",
                    error, CheckOperation);
  return std::nullopt;
}

// Asks the server for order documents dated from the attempt's day to today and appends one entry
// per row to List; List is not cleared, and rows read before a failure stay in it. Returns false
// when the request fails or the returned data cannot be read.
bool TMainDM::FetchOrderList(DateTime From, std::vector<TOrderListEntry>& List) {
  Struct<tvRTGetDocListRequest> request;
  FillLoginRequest(*request, LoginParams, false);
  // Only the date part is sent, so the range starts at midnight of the attempt's day and an order
  // dated that day is listed whatever its time.
  request->DocDateFrom = From.datePart();
  request->DocDateTo = DateTime::today();
  request->DocType = DocTypeOrders;
  Struct<tvRTGetDocListResponse> response;
  if (!InvokeRequest(rtGetDocList, request, response)) return false;
  Operation = CheckOperation;
  try {
    TMemTable list;
    list.LoadFromBytes(response->DocListDataSet->DataSetStream, TDataSource::dsOutside);
    TField &rid = list.FieldByName("RID"), &number = list.FieldByName("Doklad"), &issued = list.FieldByName("DVyst"),
           &value = list.FieldByName("Netto");
    // A server may leave out the time received, the reference and the line
    // count; the match then goes by what the list shows.
    TField* received = list.FindField("Prijato");
    TField* reference = list.FindField("Popis");
    TField* count = list.FindField("Polozek");
    // An optional column counts as shown for a row only when the server sent the column and the
    // row's value is not null.
    auto shown = [](TField* f) { return f && !f->IsNull(); };
    for (list.First(); !list.Eof(); list.Next()) {
      TOrderListEntry e;
      e.RID = rid.AsLargeInt();
      e.Number = number.AsString();
      e.HasTime = shown(received);
      // Without a received time the issue date stands in; HasTime tells FindSentOrder which of the
      // two it got.
      e.Created = e.HasTime ? received->AsDateTime() : issued.AsDateTime();
      e.Value = value.AsCurrency();
      if (shown(reference)) e.Reference = reference->AsString();
      if (shown(count)) e.ItemCount = count->AsInteger();
      List.push_back(std::move(e));
    }
  } catch (const std::exception& e) {
    ShowErrorDialog("Seznam objednávek nelze přečíst!", "Server poslal seznam objednávek, kterému program nerozumí.",
                    e.what(), Operation);
    return false;
  }
  return true;
}

// Results: prNone when there is no readable record; prUnknown when login or the order list fails;
// prDeclined for another customer's record or when the user declines a resend; prNotReceived once
// the record is dropped and a resend is agreed; prReceived or prReceivedCartChanged when the order
// was found.
TMainDM::TPendingResult TMainDM::ResolvePendingOrder() {
  if (!HasPendingOrder()) return prNone;
  std::optional<TSendAttempt> attempt = ReadPendingOrder();
  if (!attempt) return prNone;
  // The login is checked first because the customer comparison and the order list both rely on
  // LoginParams.
  if (!CheckLogin()) return prUnknown;
  if (attempt->CustomerID != LoginParams.CDo) {
    // Another customer's send can be checked only under that customer's login.
    ShowWarningDialog("Objednávka nebyla odeslána!",
                      "Předchozí odeslání objednávky zákazníka " + std::to_string(attempt->CustomerID) + " (" +
                          orderText(*attempt) +
                          ") server nepotvrdil. Ověřit je lze jen po přihlášení za tohoto zákazníka; do té doby "
                          "nebude nic odesláno.",
                      "Objednávky odeslané na server si můžete zkontrolovat na záložce \"Online - Doklady\".",
                      CheckOperation);
    // The record is not dropped, so the check runs again once that customer logs in.
    return prDeclined;
  }

  std::vector<TOrderListEntry> list;
  if (!FetchOrderList(attempt->AttemptTime, list)) {
    Operation = CheckOperation;
    ShowErrorDialog("Nelze ověřit, zda objednávka dorazila na server!",
                    "Předchozí odeslání objednávky (" + orderText(*attempt) +
                        ") server nepotvrdil a jeho seznam objednávek se nyní nepodařilo načíst. Aby objednávka "
                        "nebyla odeslána dvakrát, nebude nic odesláno. Zkuste to prosím později znovu.",
                    "Objednávky odeslané na server si můžete zkontrolovat na záložce \"Online - Doklady\".",
                    Operation);
    // The record stays, so the next call checks again instead of sending.
    return prUnknown;
  }
  Operation = CheckOperation;

  // The customer's archived orders (number and creation time) are given to FindSentOrder so it can
  // report whether the match is already in the archive; with vtHistory inactive the list stays
  // empty. The rows are walked through a cloned cursor, not through vtHistory itself.
  std::vector<TArchivedOrder> archive;
  if (vtHistory.Active()) {
    TMemTable rows;
    rows.CloneCursor(vtHistory);
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.FieldByName("CDo").AsInteger() == attempt->CustomerID)
        archive.push_back({rows.FieldByName("OrderNumber").AsString(), rows.FieldByName("Created").AsDateTime()});
  }
  const std::optional<TSentOrderMatch> match = FindSentOrder(*attempt, list, archive);
  // On No the record stays and prDeclined is returned, so the check repeats next time; only Yes
  // drops the record and lets the caller send again.
  if (!match) {
    WriteLog(false, "Objednávka z neověřeného odeslání na serveru není.", orderText(*attempt));
    if (ShowQuestionDialog("Objednávka na server nedorazila.",
                           "Předchozí odeslání objednávky (" + orderText(*attempt) +
                               ") server nepotvrdil a v jeho seznamu objednávek tato objednávka není. Přejete si "
                               "košík odeslat znovu?",
                           "Pokud zvolíte Ne, košík zůstane beze změn a nic nebude odesláno.",
                           Operation) != DialogResultYes)
      return prDeclined;
    DropSendAttempt();
    return prNotReceived;
  }

  LastOrderRID = match->Entry.RID;
  // With no number from the server the RID stands in, e.g. RID 812 gives "RID812".
  LastOrderNumber = match->Entry.Number.empty() ? "RID" + std::to_string(match->Entry.RID) : match->Entry.Number;
  std::optional<TpOrderHead> toArchive;
  // An order already in the archive is not archived again; otherwise the recorded order is
  // archived with the server's number and the attempt time.
  if (!match->AlreadyArchived) {
    toArchive = attempt->Order;
    toArchive->OrderNumber = LastOrderNumber;
    toArchive->OrderTime = attempt->AttemptTime;
  }
  // Only products and quantities are compared: the current cart is turned into an order solely to
  // collect its lines, and prices and descriptions play no part.
  const bool sameCart = linesOf(attempt->Order) == linesOf(CartAsOrder(0, otProcessed, {}));
  WriteLog(false, "Objednávka z neověřeného odeslání již byla serverem přijata jako " + LastOrderNumber + ".",
           orderText(*attempt));
  if (sameCart) {
    // The same cart is committed as if the send had just been confirmed: archive, template or
    // draft handling, emptied cart, dropped record.
    CommitSentOrder(toArchive, attempt->OrderRef, attempt->KeepAsTemplate, attempt->DraftID);
    ShowInfoDialog("Objednávka již byla serverem přijata!",
                   "Objednávka " + LastOrderNumber +
                       " z předchozího odeslání na server dorazila, i když její potvrzení se ztratilo. Byla uložena "
                       "do archivu odeslaných objednávek a košík byl vyprázdněn; znovu odeslána nebude.",
                   "Objednávky odeslané na server si můžete kdykoli zkontrolovat pomocí záložky \"Online - Doklady\".",
                   Operation);
    return prReceived;
  }
  // The cart changed since: the order that arrived is archived, the cart stays.
  std::string archiveError;
  // An archive failure does not stop the rest; its text replaces the usual hint in the dialog's
  // detail.
  try {
    if (toArchive) ArchiveOrder(*toArchive);
  } catch (const std::exception& e) {
    archiveError = e.what();
  }
  // The order is confirmed on the server, so the record is dropped even when archiving failed.
  DropSendAttempt();
  ShowInfoDialog("Předchozí objednávka již byla serverem přijata!",
                 "Objednávka " + LastOrderNumber + " z předchozího odeslání (" + orderText(*attempt) +
                     ") na server dorazila a byla uložena do archivu. Košík se od ní liší a zůstává beze změn.",
                 archiveError.empty() ? "Pokračováním odešlete košík jako novou objednávku." : archiveError, Operation);
  return prReceivedCartChanged;
}

void TMainDM::CommitSentOrder(const std::optional<TpOrderHead>& ToArchive, const std::string& OrderDesc,
                              bool KeepAsTemplate, int32_t DraftID) {
  // Each step on its own: a failed archive must neither keep the draft
  // looking unsent nor leave the cart to be sent again.
  std::vector<std::string> errors;
  // Runs one step, collecting its exception text instead of letting it cut short the steps after
  // it.
  auto step = [&](auto&& action) {
    try {
      action();
    } catch (const std::exception& e) {
      errors.emplace_back(e.what());
    }
  };
  if (ToArchive) step([&] { ArchiveOrder(*ToArchive); });
  // A template is saved as a new backup row (ResetOrderID true) before the cart is reset;
  // otherwise the draft is deleted with Force false, which removes it only when its row's type is
  // otBackup.
  step([&] {
    if (KeepAsTemplate) SaveOrderBackup(otTemplate, OrderDesc, true);
    else DeleteBackup(DraftID, false);
  });
  DeleteQuickBackup();
  DropSendAttempt();
  // The number stays for the confirmation and the document.
  const std::string number = LastOrderNumber;
  const int64_t rid = LastOrderRID;
  ResetOrder();
  LastOrderNumber = number;
  LastOrderRID = rid;
  if (errors.empty()) return;
  std::string detail;
  // Messages are joined one per line for the dialog's detail.
  for (const std::string& e : errors) detail += (detail.empty() ? "" : "\n") + e;
  ShowErrorDialog("Uložení objednávky se nezdařilo!",
                  "Objednávka " + LastOrderNumber + " byla odeslána, ale její kopii se nepodařilo uložit.", detail,
                  Operation);
}

} // namespace tonvel
