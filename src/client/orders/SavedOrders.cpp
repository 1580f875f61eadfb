// Saved orders: drafts and templates, the archive of sent orders and the
// automatic backup of the cart, each an order file in OrdersDir; loading one
// merges it into the cart. Every file and index is replaced atomically, so a
// crash leaves the old or the new version, never a broken one.
#include "client/core/TMainDM.h"

#include "client/core/LinkCalculation.h"
#include "client/core/ProgressCursor.h"
#include "client/core/UnreadableFile.h"
#include "client/orders/ItemQuantity.h"
#include "common/AppPaths.h"
#include "common/LocaleText.h"
#include "common/MessageDialog.h"
#include "common/SafeFileName.h"
#include "common/SharedHelpers.h"
#include "common/UnicodeText.h"
#include "crypto/EncryptedStream.h"
#include "store/ControlsDisabled.h"

#include <algorithm>
#include <filesystem>

namespace tonvel {

namespace {

std::string ordersFile(const std::string& fileName) { return Paths().OrdersDir + fileName; }

std::string productName(std::string_view naz) { return CollapseSpaces(naz); }

std::string withProductName(std::string_view pattern, std::string_view name) {
  const std::string patterns[] = {"%P%"};
  const std::string values[] = {std::string(name)};
  return AnsiReplaceArray(pattern, patterns, values);
}

// Who the saved order is for, as both index tables list it.
void fillIndexRow(TMainDM& dm, TMemTable& index) {
  index.FieldByName("CDo").SetAsInteger(dm.LoginParams.CDo);
  index.FieldByName("UserID").SetAsLargeInt(dm.LoginParams.UserID);
  index.FieldByName("ItemCount").SetAsInteger(dm.vtProductOrder.Active() ? dm.vtProductOrder.RecordCount() : 0);
  index.FieldByName("Company").SetAsString(dm.HeaderCompany);
  index.FieldByName("Address").SetAsString(dm.HeaderAddress);
}

} // namespace

TpOrderHead TMainDM::CartAsOrder(int32_t OrderID, TOrderType OrderType, const std::string& OrderDesc) {
  TpOrderHead head;
  head.UserID = LoginParams.UserID;
  head.OrderID = OrderID > 0 ? OrderID : 0;
  head.OrderType = OrderType;
  head.OrderDesc = OrderDesc;
  head.OrderTime = FTimeStamp;
  if (OrderType == otProcessed) head.OrderNumber = LastOrderNumber;
  head.CustomerID = LoginParams.CDo;
  head.CustomerName = HeaderCompany;
  head.CustomerAddr = HeaderAddress;
  if (vtProductTotal.Active()) {
    TField &cis = vtProductTotal.FieldByName("Cis"), &ean = vtProductTotal.FieldByName("EAN"),
           &mnoz = vtProductTotal.FieldByName("Mnoz"), &naz = vtProductTotal.FieldByName("Naz"),
           &cena = vtProductTotal.FieldByName("Cena"), &budget = vtProductTotal.FieldByName("BudgetPriceApplied");
    for (vtProductTotal.First(); !vtProductTotal.Eof(); vtProductTotal.Next()) {
      TpOrderItem item;
      item.ItemID = cis.AsInteger();
      item.ItemEAN = ean.AsStringView();
      item.ItemQty = mnoz.AsCurrency();
      item.ItemName = productName(naz.AsStringView());
      item.ItemPrice = cena.AsCurrency();
      item.ItemBudget = budget.AsBoolean();
      head.OrderPrice += (Exact(item.ItemQty) * Exact(item.ItemPrice)).round();
      head.OrderItems.push_back(std::move(item));
    }
  }
  return head;
}

void TMainDM::SaveOrderData(int32_t OrderID, TOrderType OrderType, Currency& OrderTotal, std::string& FileName,
                            const std::string& OrderDesc) {
  const TpOrderHead head = CartAsOrder(OrderID, OrderType, OrderDesc);
  OrderTotal = head.OrderPrice;
  if (FileName.empty()) FileName = FTimeStamp.format("yymmdd-hhnnss") + std::to_string(head.OrderID) + ".txt";
  const std::string json = head.ToJson();
  WriteFileAtomically(ordersFile(FileName), std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
}

void TMainDM::SaveOrderBackup(TOrderType OrderType, const std::string& OrderDesc, bool ResetOrderID) {
  SetTimeStamp(DateTime::now());
  ProgressCursor cursor(*this);
  if (ResetOrderID) CurrentBackupID = 0;
  if (CurrentBackupID != 0 && vtBackup.Locate("ID", {Variant(CurrentBackupID)})) vtBackup.Edit();
  else vtBackup.Append();
  fillIndexRow(*this, vtBackup);
  vtBackup.FieldByName("OrderType").SetAsInteger(OrderType);
  vtBackup.FieldByName("Description").SetAsString(OrderDesc);
  vtBackup.FieldByName("LastUpdate").SetAsDateTime(FTimeStamp);
  vtBackup.Post();
  CurrentBackupID = vtBackup.FieldByName("ID").AsInteger();

  Currency total;
  std::string fileName;
  SaveOrderData(CurrentBackupID, OrderType, total, fileName, OrderDesc);
  vtBackup.Edit();
  vtBackup.FieldByName("FileName").SetAsString(fileName);
  vtBackup.FieldByName("OrderPrice").SetAsCurrency(total);
  vtBackup.Post();
  SaveTables({dbBackup});
}

void TMainDM::SaveOrderHistory(const std::string& OrderDesc) {
  SetTimeStamp(DateTime::now());
  ArchiveOrder(CartAsOrder(0, otProcessed, OrderDesc));
}

void TMainDM::ArchiveOrder(TpOrderHead Order) {
  vtHistory.Append();
  vtHistory.FieldByName("CDo").SetAsInteger(Order.CustomerID);
  vtHistory.FieldByName("UserID").SetAsLargeInt(Order.UserID);
  vtHistory.FieldByName("ItemCount").SetAsInteger(static_cast<int32_t>(Order.OrderItems.size()));
  vtHistory.FieldByName("Company").SetAsString(Order.CustomerName);
  vtHistory.FieldByName("Address").SetAsString(Order.CustomerAddr);
  vtHistory.FieldByName("OrderNumber").SetAsString(Order.OrderNumber);
  vtHistory.FieldByName("Description").SetAsString(Order.OrderDesc);
  vtHistory.FieldByName("Created").SetAsDateTime(Order.OrderTime);
  vtHistory.Post();
  const int32_t id = vtHistory.FieldByName("ID").AsInteger();
  Order.OrderID = id;
  Order.OrderType = otProcessed;

  // Named by the archive row and the server's number ("2026/0042" of row 7
  // is "7-2026-0042.txt"): numbers repeat between servers and years, and
  // come from outside, so only a plain name inside the orders folder is
  // used, and an archive file is never written over.
  std::string number = Order.OrderNumber;
  std::replace(number.begin(), number.end(), '/', '-');
  number = SafeBaseName(number, "");
  const std::string stem = std::to_string(id) + (number.empty() ? "" : "-" + number);
  const std::string json = Order.ToJson();
  const std::span bytes(reinterpret_cast<const uint8_t*>(json.data()), json.size());
  std::string fileName = stem + ".txt";
  for (int n = 2; !CreateFileAtomically(ordersFile(fileName), bytes); ++n) {
    if (n > 1000) throw std::runtime_error("No free name for the archive file " + stem + ".txt");
    fileName = stem + "(" + std::to_string(n) + ").txt";
  }
  vtHistory.Edit();
  vtHistory.FieldByName("FileName").SetAsString(fileName);
  vtHistory.FieldByName("OrderPrice").SetAsCurrency(Order.OrderPrice);
  vtHistory.Post();
  SaveTables({dbHistory});
}

void TMainDM::SaveQuickBackup() {
  SetTimeStamp(DateTime::now());
  // An unattended job's cart is its own: the window's backup stays as it was.
  if (UnattendedCart || !vtProductTotal.Active()) return;
  const int64_t changeNumber = vtProductTotal.ChangeNumber();
  if (changeNumber <= BackupChangeID) return;
  if (vtProductTotal.IsEmpty()) {
    // The cart held lines this run and the last one went: the backup goes
    // with it, or a restart would bring the deleted lines back. (Before the
    // first backup of a run the file may still wait to be restored.)
    if (BackupChangeID > 0) {
      DeleteQuickBackup();
      BackupChangeID = changeNumber;
    }
    return;
  }
  try {
    Currency total;
    std::string fileName = QuickBackupFileName;
    SaveOrderData(0, otBackup, total, fileName, "Automatická záloha");
    BackupChangeID = changeNumber;
  } catch (const std::exception& e) {
    ShowErrorDialog("Uložení zálohy se nezdařilo!", "Uložení automatické zálohy košíku se nezdařilo.", e.what(),
                    "Uložení automatické zálohy");
  }
  Ticker = 0;
}

void TMainDM::DeleteQuickBackup() {
  if (UnattendedCart) return;
  std::error_code ec;
  std::filesystem::remove(ordersFile(QuickBackupFileName), ec);
}

void TMainDM::DeleteBackup(int32_t OrderID, bool Force) {
  ProgressCursor cursor(*this);
  if (OrderID != 0) {
    if (vtBackup.Locate("ID", {Variant(OrderID)}) &&
        (Force || vtBackup.FieldByName("OrderType").AsInteger() == otBackup))
      vtBackup.Delete();
  } else if (Force) {
    vtBackup.EmptyDataSet();
  }
  SaveTables({dbBackup});
}

bool TMainDM::LoadOrderData(const std::string& FileName, TOrderType& OrderType, std::string& OrderDesc) {
  std::optional<TpOrderHead> head;
  std::string error;
  try {
    const Bytes bytes = ReadFileBytes(ordersFile(FileName));
    head = TpOrderHead::CreateFromJson(
        DecodeUnicodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!head) {
    ShowErrorDialog("Načtení souboru se nezdařilo!",
                    "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo má vadnou strukturu.",
                    error, Operation);
    return false;
  }

  // Whatever a file holds, loading it never ends the program: a line the
  // cart cannot take is reported and skipped, and anything else that fails
  // counts as an unreadable file.
  try {
    ControlsDisabled held(vtProduct, vtProductOrder);
    LinkCalculation linkCalculation(*this);
    OrderDesc = head->OrderDesc;
    OrderType = head->OrderType;
    for (const TpOrderItem& item : head->OrderItems) {
      if (!SyncProductLink(item.ItemID, false, false, false)) {
        ShowErrorDialog("Položka nebyla nalezena!",
                        withProductName("Položka [%P%] nebyla v databázi nalezena a do košíku nebude přidána!",
                                        item.ItemName),
                        "Tato situace může nastat, pokud byla načtena stará objednávka a v mezidobí byla položka "
                        "z nabídky stažena.",
                        Operation);
        continue;
      }
      const std::string refused =
          MergeIntoCartRow(item.ItemQty, item.ItemBudget ? std::optional(item.ItemPrice) : std::nullopt, MergeAsk);
      if (!refused.empty())
        ShowErrorDialog("Položka nebyla přidána!",
                        withProductName("Položka [%P%] s množstvím " + item.ItemQty.toString(UserDecimalSeparator) +
                                            " nebude do košíku přidána: " + refused + ".",
                                        item.ItemName),
                        "Košík přijímá jen celé kusy, nejvýše " + MaxItemQtyText() + " u jedné položky.",
                        Operation);
    }
  } catch (const std::exception& e) {
    ShowErrorDialog("Načtení souboru se nezdařilo!",
                    "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo má vadnou strukturu.",
                    e.what(), Operation);
    return false;
  }
  LoadedOrderCustomerID = head->CustomerID;
  LoadedOrderUserID = head->UserID;
  LoadedOrderTime = head->OrderTime;
  return true;
}

bool TMainDM::LoadOrderBackup(int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc) {
  Operation = "Načtení rozpracované objednávky";
  ProgressCursor cursor(*this);
  // Into an empty cart the draft is continued; otherwise the merge is a new order.
  CurrentBackupID = vtProductOrder.Active() && vtProductOrder.IsEmpty() ? AOrderID : 0;
  if (AOrderID == 0 || !vtBackup.Locate("ID", {Variant(AOrderID)})) return false;
  return LoadOrderData(vtBackup.FieldByName("FileName").AsString(), OrderType, OrderDesc);
}

bool TMainDM::LoadOrderHistory(int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc) {
  Operation = "Načtení odeslané objednávky";
  ProgressCursor cursor(*this);
  CurrentBackupID = 0;
  if (AOrderID == 0 || !vtHistory.Locate("ID", {Variant(AOrderID)})) return false;
  return LoadOrderData(vtHistory.FieldByName("FileName").AsString(), OrderType, OrderDesc);
}

bool TMainDM::LoadQuickBackup() {
  Operation = "Načtení automatické zálohy";
  const std::string file = ordersFile(QuickBackupFileName);
  if (!std::filesystem::exists(file)) return false;
  TOrderType type = otBackup;
  std::string desc;
  if (LoadOrderData(QuickBackupFileName, type, desc)) return true;
  // The next backup would replace it: it is kept aside for support instead.
  SetAsideUnreadable(file, "Automatickou zálohu košíku nelze načíst.");
  return false;
}

} // namespace tonvel
