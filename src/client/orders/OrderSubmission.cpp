// The way out of the cart: the checks before a request, the pre-order, the
// online recalculation that writes the server's prices and stock into the
// lines, and sending the order.
#include "client/core/TMainDM.h"

#include "client/core/LinkCalculation.h"
#include "client/core/ProgressCursor.h"
#include "client/server/RequestFailure.h"
#include "common/DailyLog.h"
#include "common/MessageDialog.h"
#include "common/ProgramTexts.h"
#include "common/SharedHelpers.h"
#include "common/TextTrim.h"
#include "remote/contracts/ContractHelpers.h"
#include "store/ControlsDisabled.h"
#include "store/TStockList.h"

#include <vector>

namespace tonvel {

namespace {

// The TypAkce value that marks pre-order actions. CheckPreOrderItems passes it to
// CheckValidSaleItem, and CheckPreOrderExist filters vtProdSale by it.
constexpr int32_t PreOrderActionType = 60;

// Puts the product name, after CollapseSpaces, in place of each %P% in the pattern.
std::string withProductName(std::string_view pattern, std::string_view naz) {
  const std::string patterns[] = {"%P%"};
  const std::string values[] = {CollapseSpaces(naz)};
  return AnsiReplaceArray(pattern, patterns, values);
}

} // namespace

// Every check runs even after an earlier one fails, because each call comes before "&& result".
// The user therefore sees every failing check's dialog in one pass.
bool TMainDM::CheckOrder(bool CheckBudget) {
  bool result = true;
  if (!vtProductOrder.Active() || vtProductOrder.IsEmpty()) {
    // AlertDisabled silences only the empty-cart warning. It is reset at the end, so it lasts for
    // one call.
    if (!AlertDisabled)
      ShowWarningDialog("Košík je prázdný!", "Operace nebude provedena, protože košík je prázdný.",
                        "Do košíku musíte nejprve přidat položky, aby operaci bylo možno provést.", Operation);
    result = false;
  }
  if (PreOrderMode) result = CheckPreOrderItems() && result;
  if (CheckBudget) result = CheckSaleBudget() && result;
  if (CheckBudget) result = CheckPieceCounts() && result;
  AlertDisabled = false;
  return result;
}

bool TMainDM::CheckPreOrderItems() {
  if (!vtProductOrder.Active()) return true;
  TField &cis = vtProductOrder.FieldByName("Cis"), &mnoz = vtProductOrder.FieldByName("Mnoz");
  for (vtProductOrder.First(); !vtProductOrder.Eof(); vtProductOrder.Next()) {
    // Lines with a quantity of zero or less are not checked.
    if (mnoz.AsCurrency() <= Currency()) continue;
    // A line is valid when CheckValidSaleItem accepts its product for the pre-order action type
    // and the chosen PreOrderID.
    if (CheckValidSaleItem(cis.AsInteger(), PreOrderActionType, PreOrderID)) continue;
    // The cursor stays on the line, so the user sees which one.
    ShowErrorDialog("Objednávka obsahuje neplatnou položku!",
                    withProductName("Položka [%P%] není platnou položkou z akce typu Předobjednávka. Položka musí být "
                                    "z košíku nejprve odebrána!",
                                    vtProductOrder.FieldByName("Naz").AsStringView()),
                    "Pro možnost odeslat zboží jako předobjednávku nesmí košík obsahovat položky mimo tuto akci.",
                    "Nastavení předobjednávky");
    return false;
  }
  // The cursor is rewound only on success. On failure it stays on the bad line.
  vtProductOrder.First();
  return true;
}

// True when any pre-order action's date span contains today, comparing date parts only and
// including both ends. An action whose DatumDo is today still counts.
bool TMainDM::CheckPreOrderExist() {
  if (!vtProdSale.Active()) return false;
  TMemTable sales;
  // The range and index are set on the clone, not on vtProdSale.
  sales.CloneCursor(vtProdSale);
  sales.SetIndexFieldNames("TypAkce");
  sales.SetRange({Variant(PreOrderActionType)}, {Variant(PreOrderActionType)});
  const DateTime today = DateTime::today();
  TField &from = sales.FieldByName("DatumOd"), &to = sales.FieldByName("DatumDo");
  for (sales.First(); !sales.Eof(); sales.Next()) {
    if (from.AsDateTime().datePart() <= today && today <= to.AsDateTime().datePart()) return true;
  }
  return false;
}

// The ID is stored even when it is not positive. Such an ID only brings the error dialog, with no
// flag setup and no recalculation.
void TMainDM::PreOrderInit(int64_t ID) {
  PreOrderID = ID;
  if (ID > 0) {
    InitProductFlags();
    // Pre-order prices start from the base price: everything is repriced.
    RecalcOrder(true, false, true);
    return;
  }
  ShowErrorDialog("Neplatná akce pro Předobjednávku!",
                  "Byla vybrána neplatná akce pro Předobjednávku! Systém nebude fungovat správně. Vyberte jinou akci!",
                  "V případě zobrazení této hlášky kontakujte technickou podporu KVT.", "Nastavení předobjednávky");
}

// Copies the line's price columns into the outgoing item's price info. For a budget-priced line,
// FinalPrice carries OrigFinalPrice and BudgetPrice carries Cena, so the request separates the
// customer's price from the one it replaced.
void TMainDM::InitSaleItem(tvRTSaleItem& SaleItem, TCustomMemTable& DataSet) {
  const TProductColumns& c = ProductColumns.Of(DataSet, CurrentStockField, ZkrFieldName);
  tvRTPriceInfo& p = SaleItem.PriceInfo.get();
  p.BasePrice = c.Cena1->AsCurrency();
  p.FinalPrice = c.Cena->AsCurrency();
  p.PackagingFee = c.PackagingFee->AsCurrency();
  p.OrigFinalPrice = c.OrigFinalPrice->AsCurrency();
  p.IsBudgetPrice = c.BudgetPriceApplied->AsBoolean();
  if (p.IsBudgetPrice) {
    p.BudgetPrice = c.Cena->AsCurrency();
    p.FinalPrice = c.OrigFinalPrice->AsCurrency();
  }
  p.PriceGroupID = c.PriceGroupId->AsInteger();
  p.PriceCalcType = c.PriceCalcType->AsInteger();
  p.FinalPriceType = c.FinalPriceType->AsInteger();
  p.ActionRID = c.ActionRID->AsLargeInt();
  p.ActionType = c.ActionType->AsInteger();
  p.ActionFlags = c.ActionFlags->AsInteger();
  p.CommonFlags = c.CommonFlags->AsInteger();
  p.DiscountRID = c.DiscountRID->AsLargeInt();
  p.DiscountFlags = c.DiscountFlags->AsInteger();
  p.BaseDiscountLevel = c.BaseDiscountLevel->AsCurrency();
  p.AddedDiscountLevel = c.AddedDiscountLevel->AsCurrency();
}

// Writes a response item back into the row, the reverse of InitSaleItem. The server's SalePrice
// goes to Cena2 and its item Price goes to Cena, unless a budget price holds Cena.
void TMainDM::AssignSaleItem(TCustomMemTable& DataSet, const tvRTSaleItem& SaleItem) {
  const TProductColumns& c = ProductColumns.Of(DataSet, CurrentStockField, ZkrFieldName);
  const tvRTPriceInfo& p = *SaleItem.PriceInfo;
  c.Cena1->SetAsCurrency(p.BasePrice);
  c.Cena2->SetAsCurrency(p.SalePrice);
  c.PriceGroupId->SetAsInteger(p.PriceGroupID);
  c.PriceCalcType->SetAsInteger(p.PriceCalcType);
  c.ActionRID->SetAsLargeInt(p.ActionRID);
  c.ActionType->SetAsInteger(p.ActionType);
  c.ActionFlags->SetAsInteger(p.ActionFlags);
  c.CommonFlags->SetAsInteger(p.CommonFlags);
  c.DiscountRID->SetAsLargeInt(p.DiscountRID);
  c.DiscountFlags->SetAsInteger(p.DiscountFlags);
  c.BaseDiscountLevel->SetAsCurrency(p.BaseDiscountLevel);
  c.AddedDiscountLevel->SetAsCurrency(p.AddedDiscountLevel);
  // The surcharge for broken packages is the server's too: it follows the
  // stock the server counted, not the figure the line had before.
  c.PackagingFee->SetAsCurrency(p.PackagingFee);
  // A budget price is the customer's: the server's price becomes the one
  // the budget is measured against.
  if (c.BudgetPriceApplied->AsBoolean()) {
    // Cena keeps the budget price, and FinalPriceType is left as it was.
    c.OrigFinalPrice->SetAsCurrency(SaleItem.Price);
  } else {
    c.FinalPriceType->SetAsInteger(p.FinalPriceType);
    c.Cena->SetAsCurrency(SaleItem.Price);
  }
}

// With CurrentRec true, only vtProduct's current record is sent, and the cart check is skipped, so
// an empty cart does not stop it. With false, every cart line is sent after CheckOrder(false).
bool TMainDM::ProcessUpdateOrder(bool CurrentRec) {
  if (!CheckLogin()) return false;
  Operation = "Přepočet objednávky";
  if (!CurrentRec && !CheckOrder(false)) return false;
  try {
    Struct<tvRTUpdateOrderRequest> request;
    // Counts the lines whose quantity RoundToWholePackages changed, for the warning after the
    // request is built.
    int32_t rounded = 0;
    {
      ControlsDisabled held(vtProduct, vtProductOrder);
      FillLoginRequest(*request, LoginParams, false);
      request->CurrentRecord = CurrentRec;
      // The totals sent are the ones from before this recalculation.
      request->BasePriceTotal = Totals.BaseTotalAvail;
      request->FinalPriceTotal = Totals.FinalTotalAvail;
      request->PriceCalcMode = Session.PriceCalcMode;
      request->SetPreOrder = PreOrderMode;
      request->PreOrderID = PreOrderID;
      request->StockID = CurrentStockID;
      auto addLine = [&](TMemTable& t) {
        // Rounding comes before Mnoz is read, so the request carries the rounded quantity.
        if (RoundToWholePackages(t)) ++rounded;
        tvRTSaleItem& item = request->Items.add();
        item.ID = t.FieldByName("Cis").AsInteger();
        item.Qty = t.FieldByName("Mnoz").AsCurrency();
        item.Price = t.FieldByName("Cena").AsCurrency();
      };
      // The item list is created before any add, so a current-record request with no record sends
      // an empty list.
      request->Items.create();
      if (CurrentRec) {
        if (vtProduct.HasCurrentRecord()) addLine(vtProduct);
      } else {
        // Rounding a line can move it within the view: walk the lines by
        // product number, not by position.
        std::vector<int32_t> lines;
        // The first pass only collects product numbers. The second pass locates each one afresh,
        // because rounding may have moved it in the view.
        for (vtProductOrder.First(); !vtProductOrder.Eof(); vtProductOrder.Next())
          lines.push_back(vtProductOrder.FieldByName("Cis").AsInteger());
        for (int32_t cis : lines)
          if (vtProductOrder.Locate("Cis", {Variant(cis)})) addLine(vtProductOrder);
      }
      // The cart cursor is rewound before the controls come back on.
      vtProductOrder.First();
    }
    // The warning comes after the block that disabled controls has ended, and before the request
    // leaves.
    if (rounded > 0)
      ShowWarningDialog("Proběhla kontrola ucelených balení!",
                        "U " + std::to_string(rounded) +
                            " položek bylo množství zaokrouhleno směrem nahoru na ucelená balení.",
                        "U některých položek je prodej možný jen po ucelených balení.", Operation);

    Struct<tvRTUpdateOrderResponse> response;
    // A failed request returns false before any line is touched.
    if (!InvokeRequest(rtUpdateOrder, request, response, CurrentRec)) return false;
    {
      ProgressCursor cursor(*this);
      ControlsDisabled held(vtProduct, vtProductOrder);
      LinkCalculation linkCalculation(*this);
      for (const tvRTSaleItem& item : response->Items) {
        // When SyncProductLink returns false, the item is skipped and its line keeps its old
        // figures.
        if (!SyncProductLink(item.ID, false, false, false)) continue;
        vtProductLink.Edit();
        for (const tvRTStockItem& stock : item.StockList) {
          // Only the stock columns of the product table take a figure.
          TField* column = vtProductLink.FindField(stock.FieldName);
          if (column && GlobalStockList().FindItem(stock.FieldName))
            column->SetAsInteger(static_cast<int32_t>(stock.StockDisp.trunc()));
        }
        if (item.PriceInfo.ifPresent()) {
          AssignSaleItem(vtProductLink, item);
          // The server's prices: the local calculation keeps them.
          vtProductLink.FieldByName("CID").SetAsInteger(static_cast<int32_t>(vtProductLink.ChangeNumber()));
        } else {
          // Without its price make-up the answer cannot price the line
          // (base and sale price would read 0): it is priced locally.
          vtProductLink.FieldByName("CID").SetAsInteger(0);
          WriteLog(true, "Přepočet objednávky: server vrátil položku bez cenových údajů, ponechány ceny vypočtené "
                         "v počítači.",
                   "Výrobek " + std::to_string(item.ID) + ", cena serveru " + item.Price.toString('.'));
        }
        // Each item is posted on its own, so items applied before a later exception stay applied.
        vtProductLink.Post();
      }
    }
    // LastRecalcTime moves only after the whole response has been applied.
    LastRecalcTime = DateTime::now();
    // TotalChangeID is reset to 0 before the totals are recalculated.
    TotalChangeID = 0;
    // The totals over the server's prices fail like the update itself.
    RecalcOrder(false, false, false);
  } catch (const std::exception& e) {
    ShowErrorDialog(RequestErrorInstruction, RequestErrorContent, e.what(), Operation);
    return false;
  }
  return true;
}

bool TMainDM::ProcessSaveOrder(bool KeepAsTemplate) {
  Operation = "Odeslání objednávky";
  // CheckOrder(true) also runs the budget and piece-count checks.
  if (!CheckLogin() || !CheckOrder(true)) return false;
  if (HasPendingOrder()) {
    // Callers settle an earlier unanswered send first; never send over it.
    ShowWarningDialog("Objednávka nebyla odeslána!",
                      "Předchozí odeslání objednávky zatím nebylo ověřeno na serveru.",
                      "Odešlete objednávku znovu tlačítkem \"Objednat\", program nejprve ověří předchozí odeslání.",
                      Operation);
    return false;
  }
  // request and attempt live outside the try because the send and the commit below still use them.
  Struct<tvRTSaveOrderRequest> request;
  TSendAttempt attempt;
  try {
    {
      // Only the cart view is held while its lines are walked.
      ControlsDisabled held(vtProductOrder);
      FillLoginRequest(*request, LoginParams, false);
      request->OrderRef = OrderParams.OrderRef;
      request->SalesNoteText = OrderParams.SalesNoteText;
      request->ShippingNoteText = OrderParams.ShippingNoteText;
      request->ShippingRequired = OrderParams.ShippingRequired;
      request->ShippingDate = OrderParams.ShippingDate;
      request->BasePrice = Totals.BaseTotalAvail;
      request->FinalPrice = Totals.FinalTotalAvail;
      // Both quantity totals are cast to int32_t, which drops any fractional part.
      request->ItemsQtySum = static_cast<int32_t>(Totals.ItemsQtySum);
      request->ItemsQtyWhole = static_cast<int32_t>(Totals.ItemsQtyWhole);
      request->WholenessFactor = Totals.WholenessFactor;
      request->ShippingFee = Totals.ShippingFee;
      request->PackagingFee = Totals.PackagingFee;
      request->PackagingRate = Totals.PackagingRate;
      request->BudgetAllowed = Totals.BudgetAllowed;
      request->BudgetApplied = Totals.BudgetApplied;
      request->PriceCalcMode = Session.PriceCalcMode;
      request->SetPreOrder = PreOrderMode;
      request->PreOrderID = PreOrderID;
      request->StockID = CurrentStockID;
      request->Items.create();
      for (vtProductOrder.First(); !vtProductOrder.Eof(); vtProductOrder.Next()) {
        tvRTSaleItem& item = request->Items.add();
        item.ID = vtProductOrder.FieldByName("Cis").AsInteger();
        item.Qty = vtProductOrder.FieldByName("Mnoz").AsCurrency();
        item.Price = vtProductOrder.FieldByName("Cena").AsCurrency();
        // InitSaleItem fills only PriceInfo. ID, Qty and Price stay as they were set just above.
        InitSaleItem(item, vtProductOrder);
      }
      vtProductOrder.First();
    }
    // On disk before the request leaves: whatever becomes of the answer,
    // this order is never taken for unsent.
    SetTimeStamp(DateTime::now());
    attempt.AttemptTime = FTimeStamp;
    // ServerTime is set only when a server clock offset is known. The offset is added in days.
    if (FServerClockOffset) attempt.ServerTime = FTimeStamp.addDays(*FServerClockOffset);
    attempt.OrderRef = OrderParams.OrderRef;
    attempt.FinalPrice = request->FinalPrice;
    attempt.BasePrice = request->BasePrice;
    attempt.ItemCount = static_cast<int32_t>(request->Items.size());
    attempt.CustomerID = LoginParams.CDo;
    attempt.UserID = LoginParams.UserID;
    attempt.KeepAsTemplate = KeepAsTemplate;
    // The draft the cart came from goes with the attempt, so committing the sent order can deal
    // with that draft.
    attempt.DraftID = CurrentBackupID;
    attempt.Order = CartAsOrder(0, otProcessed, OrderParams.OrderRef);
    // If recording fails, the exception stops the send before any request goes out.
    RecordSendAttempt(attempt);
  } catch (const std::exception& e) {
    ShowErrorDialog(RequestErrorInstruction, RequestErrorContent, e.what(), Operation);
    return false;
  }

  Struct<tvRTSaveOrderResponse> response;
  // On failure, LastRequestDelivery decides between two paths. A known outcome drops the recorded
  // attempt. An unknown outcome keeps it, so HasPendingOrder is true and SendOrder settles it
  // before the next send. Both paths return false and leave the cart as it was.
  if (!InvokeRequest(rtSaveOrder, request, response)) {
    if (LastRequestDelivery != rdOutcomeUnknown) {
      // Refused, or never delivered: the cart is as unsent as before.
      DropSendAttempt();
      return false;
    }
    WriteLog(true, "Objednávka možná byla odeslána: server nepotvrdil její přijetí.", FLastRequestError);
    ShowWarningDialog(
        "Objednávka možná byla odeslána!",
        "Spojení se serverem skončilo dříve, než server potvrdil přijetí objednávky, takže objednávka na server "
        "mohla dorazit. Košík zůstává beze změn. Před dalším odesláním program na serveru ověří, zda objednávka "
        "dorazila, aby nebyla odeslána dvakrát.",
        FLastRequestError, Operation);
    return false;
  }
  LastOrderRID = response->ZakRID;
  LastOrderNumber = Trim(response->ZakDocID);
  // With no document number, the RID stands in for it: a ZakRID of 4711 gives "RID4711".
  if (LastOrderNumber.empty()) LastOrderNumber = "RID" + std::to_string(LastOrderRID);
  attempt.Order.OrderNumber = LastOrderNumber;
  attempt.Order.OrderTime = DateTime::now();
  // The committed order carries the number and time set just above, with the same reference,
  // template choice and draft as the attempt.
  CommitSentOrder(attempt.Order, OrderParams.OrderRef, KeepAsTemplate, attempt.DraftID);

  // The number is what the customer quotes when calling about the order.
  ShowInfoDialog("Objednávka úspěšně vytvořena!",
                 "Číslo objednávky: " + LastOrderNumber + "\r\n\r\nVyčkejte na zobrazení dokladu v prohlížeči PDF.",
                 "Objednávky odeslané na server si můžete kdykoli zkontrolovat pomocí záložky \"Online - Doklady\".",
                 Operation);
  // The order stands whatever the document fetch says.
  ProcessGetDocument(DocTypeOrders, 0, LastOrderRID);
  return true;
}

void TMainDM::RefreshHeaderTexts() {
  // Without an active profile, both header texts show placeholders.
  if (!ProfileActive) {
    HeaderCompany = "Firma <nepřihlášen>";
    HeaderAddress = "Adresa <nepřihlášen>";
    return;
  }
  // With a profile, both texts come from the session's customer record.
  const tvRTCustomer& customer = *SessionData->Customer;
  HeaderCompany = customer.Name;
  HeaderAddress = ShippingAddressText(customer);
}

} // namespace tonvel
