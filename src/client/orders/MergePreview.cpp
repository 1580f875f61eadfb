// Merging lines into the cart: one line at a time (asking, adding or
// keeping when the product is there already), and the preview of a whole
// file or saved order that is applied in one step.
#include "client/core/TMainDM.h"

#include "client/catalogue/PriceFlags.h"
#include "client/core/LinkCalculation.h"
#include "client/core/ProgressCursor.h"
#include "client/orders/ItemQuantity.h"
#include "common/AppPaths.h"
#include "common/LocaleText.h"
#include "common/MessageDialog.h"
#include "common/SharedHelpers.h"
#include "common/TonvelError.h"
#include "common/UnicodeText.h"
#include "crypto/EncryptedStream.h"
#include "store/ControlsDisabled.h"

#include <map>

namespace tonvel {

namespace {

// The placeholder names and their texts are split into two parallel vectors in the same order, as
// AnsiReplaceArray takes them.
std::string replaced(std::string_view pattern, std::initializer_list<std::pair<const char*, std::string>> values) {
  std::vector<std::string> names, texts;
  for (const auto& [name, text] : values) {
    names.emplace_back(name);
    texts.push_back(text);
  }
  return AnsiReplaceArray(pattern, names, texts);
}

} // namespace

int TMergePreview::Skipped() const {
  // Every line whose status is anything but a merge counts as skipped, whatever the reason.
  return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [](const auto& l) { return !l.Merges(); }));
}

int TMergePreview::Duplicates() const {
  return static_cast<int>(
      std::count_if(Lines.begin(), Lines.end(), [](const auto& l) { return l.Merges() && l.Duplicate; }));
}

std::string TMergePreview::ReasonText(const TMergePreviewLine& line) {
  switch (line.Status) {
  case TMergeLineStatus::mlsMerge: return {};
  case TMergeLineStatus::mlsUnknownKey: return "Položka nebyla podle klíče nalezena";
  case TMergeLineStatus::mlsEmptyKey: return "Řádek neobsahuje klíč položky";
  case TMergeLineStatus::mlsBadQuantity: return "Množství položky není číslo";
  case TMergeLineStatus::mlsProductGone: return "Položka již není v nabídce";
  // The quantity reasons reuse the ItemQuantity texts, so preview and single entry word them the
  // same.
  case TMergeLineStatus::mlsFractionQty: return ItemQtyProblemText(TQtyProblem::Fraction);
  case TMergeLineStatus::mlsNegativeQty: return ItemQtyProblemText(TQtyProblem::Negative);
  case TMergeLineStatus::mlsQtyTooLarge: return ItemQtyProblemText(TQtyProblem::TooLarge);
  case TMergeLineStatus::mlsSumTooLarge: return ItemQtySumTooLargeText();
  }
  return {};
}

TMergeLineStatus TMergePreview::QtyStatus(Currency qty) {
  switch (CheckItemQty(qty)) {
  case TQtyProblem::None: return TMergeLineStatus::mlsMerge;
  case TQtyProblem::Fraction: return TMergeLineStatus::mlsFractionQty;
  case TQtyProblem::Negative: return TMergeLineStatus::mlsNegativeQty;
  case TQtyProblem::TooLarge: return TMergeLineStatus::mlsQtyTooLarge;
  }
  // Reached only for a value outside the enumeration.
  return TMergeLineStatus::mlsQtyTooLarge;
}

std::string TMainDM::MergeIntoCartRow(Currency Qty, std::optional<Currency> BudgetPrice, TMergeDuplicates Duplicates) {
  // The quantity is checked before the cart is touched. The return value is the refusal text, or
  // empty when the row was written.
  if (const TQtyProblem problem = CheckItemQty(Qty); problem != TQtyProblem::None) return ItemQtyProblemText(problem);
  // The row written is whatever row vtProductLink is on, so the caller positions it first, as with
  // SyncProductLink.
  TMemTable& t = vtProductLink;
  TField& mnoz = t.FieldByName("Mnoz");
  Currency q = Qty;
  const Currency current = mnoz.AsCurrency();
  if (current > Currency()) {
    // A sum the line cannot hold is refused, not asked about.
    if (!ItemQtySumFits(current, Qty) && Duplicates != MergeKeep) return ItemQtySumTooLargeText();
    bool add = Duplicates == MergeAdd;
    if (Duplicates == MergeAsk) {
      add = ShowQuestionDialog(
                "Položka již existuje!",
                replaced("Položka [%P%] s množstvím %M1% již v košíku existuje. Přejete si povýšit její množství o "
                         "%M2%?",
                         {{"%P%", CollapseSpaces(t.FieldByName("Naz").AsStringView())},
                          {"%M1%", current.toString(UserDecimalSeparator)},
                          {"%M2%", Qty.toString(UserDecimalSeparator)}}),
                "Pokud zvolíte Ne, položka zůstane v košíku beze změn.", Operation) == DialogResultYes;
    }
    // For example, with current 5 and Qty 3, MergeAdd writes 8, and MergeKeep or a No answer
    // writes 5. With current 0 the line simply takes Qty.
    q = add ? current + Qty : current;
  }
  t.Edit();
  // A budget price is written even when the quantity is kept, and it switches the session's sale
  // budget on.
  if (BudgetPrice) {
    Session.SaleBudgetEnabled = true;
    t.FieldByName("Cena").SetAsCurrency(*BudgetPrice);
    t.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
  }
  mnoz.SetAsCurrency(q);
  // The server's prices are not restored: the line is priced anew.
  t.FieldByName("CID").SetAsInteger(0);
  t.Post();
  return {};
}

TMergePreview TMainDM::PreviewOrderFile(const std::string& FileName) {
  const Bytes bytes = ReadFileBytes(Paths().OrdersDir + FileName);
  std::string error;
  const std::optional<TpOrderHead> head = TpOrderHead::CreateFromJson(
      DecodeUnicodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), error);
  // A file that does not parse aborts the whole preview with the parser's error text.
  if (!head) throw TonvelError("Load Order Data - " + error);
  TMergePreview preview;
  preview.Source = FileName;
  int32_t n = 0;
  for (const TpOrderItem& item : head->OrderItems) {
    TMergePreviewLine p;
    // Lines are numbered from 1 in item order. The product ID stands as the key.
    p.LineNo = ++n;
    p.Raw = item.ItemName;
    p.Key = std::to_string(item.ItemID);
    p.Naz = item.ItemName;
    p.Qty = item.ItemQty;
    p.StoredPrice = item.ItemPrice;
    p.BudgetPrice = item.ItemBudget;
    p.Cis = SyncProductLink(item.ItemID, false, false, false) ? item.ItemID : 0;
    p.Status = TMergePreview::QtyStatus(item.ItemQty);
    // A product that cannot be found overrides any quantity status, so a missing product with a
    // bad quantity shows as gone.
    if (p.Cis == 0) p.Status = TMergeLineStatus::mlsProductGone;
    preview.Lines.push_back(std::move(p));
  }
  FillMergePreview(preview);
  return preview;
}

void TMainDM::FillMergePreview(TMergePreview& Preview) {
  ProgressCursor cursor(*this);
  // The progress cursor, disabled controls and link calculation last for the whole loop and are
  // released when it ends.
  ControlsDisabled held(vtProduct, vtProductOrder);
  LinkCalculation linkCalculation(*this);
  const TProductColumns& c = ProductColumns.Of(vtProductLink, CurrentStockField, ZkrFieldName);
  // The cart as the lines before each one would leave it: both ways.
  std::map<int32_t, std::pair<Currency, Currency>> cart;
  for (TMergePreviewLine& p : Preview.Lines) {
    if (!p.Merges()) continue;
    // Found again with the pricing forced: today's price for this customer.
    if (!SyncProductLink(p.Cis, true, true, true)) {
      p.Status = TMergeLineStatus::mlsProductGone;
      continue;
    }
    p.Zkr = c.Zkr->AsStringView();
    p.Naz = c.Naz->AsStringView();
    p.Price = c.Cena->AsCurrency();
    p.Available = Zbo.Sklad;
    // The first line of a product starts both values from its current cart quantity.
    auto [it, fresh] = cart.try_emplace(p.Cis, c.Mnoz->AsCurrency(), c.Mnoz->AsCurrency());
    auto& [add, keep] = it->second;
    p.InCart = add;
    // With 4 in the cart, a line of 3 gives InCart 4, add 7 and keep 4. A second line of 2 then
    // gives InCart 7, add 9 and keep 4. With an empty cart the first line gives add 3 and keep 3,
    // and the second is a duplicate.
    p.Duplicate = add > Currency();
    if (p.Duplicate && !ItemQtySumFits(add, p.Qty)) {
      p.Status = TMergeLineStatus::mlsSumTooLarge;
      // A refused line leaves the map as it was, so later lines of the product are measured
      // without it.
      continue;
    }
    add = p.Duplicate ? add + p.Qty : p.Qty;
    keep = keep > Currency() ? keep : p.Qty;
    p.AfterAdd = add;
    p.AfterKeep = keep;
    const bool wholeOnly = (Zbo.Flagy & PriceFlags::ProductWholePackagesOnly) != 0 || Session.JenUcelenaBaleni;
    const int64_t pieces = add.trunc();
    p.Rounded = add;
    // Rounding goes up to the next whole multiple of Baleni: 25 pieces in packages of 12 give 36.
    // An exact multiple is left as it is.
    if (wholeOnly && Zbo.Baleni > 0 && pieces > 0 && pieces % Zbo.Baleni > 0)
      p.Rounded = Currency::fromInt(Zbo.Baleni * (pieces / Zbo.Baleni + 1));
  }
}

int TMainDM::ApplyMergePreview(const TMergePreview& Preview, bool AddDuplicates) {
  ProgressCursor cursor(*this);
  int merged = 0;
  {
    ControlsDisabled held(vtProduct, vtProductOrder);
    LinkCalculation linkCalculation(*this);
    for (const TMergePreviewLine& p : Preview.Lines) {
      // A product that can no longer be found is skipped silently at this point, even though the
      // preview listed it.
      if (!p.Merges() || !SyncProductLink(p.Cis, false, false, false)) continue;
      // The stored price is applied as a budget price only when the line has both a budget and a
      // stored price.
      const std::optional<Currency> budget = p.BudgetPrice && p.StoredPrice ? p.StoredPrice : std::nullopt;
      // AddDuplicates picks MergeAdd or MergeKeep, so no question dialog appears. Only rows
      // written without a refusal count.
      if (MergeIntoCartRow(p.Qty, budget, AddDuplicates ? MergeAdd : MergeKeep).empty()) ++merged;
    }
  }
  return merged;
}

} // namespace tonvel
