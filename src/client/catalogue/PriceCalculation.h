#pragma once
// The customer's prices of one product row, computed on the client from the
// downloaded price lists, the customer's discount table and the promotional
// sale items: base price, discounted price, final price after actions,
// packaging surcharge, trade markup and fixed fee, the price with VAT, the
// loyalty points, the action texts and how the final price came about.
//
// It runs as the calculated-field handler of vtProduct or vtProductLink
// (TMainDM::DoCalcFields) on the row under calculation. Every amount is a
// Currency; each step's expression is evaluated exactly and rounded once to
// a ten-thousandth, ties to even.
//
// Throws: only what the table engine throws for a broken table.

#include "client/catalogue/TZbo.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "store/FieldRef.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace tonvel {

class TMainDM;
class TCustomMemTable;
struct TProductColumns;
class TPriceRecorder;

class TPriceCalculation {
public:
  explicit TPriceCalculation(TMainDM& dm);

  // Prices the row `DataSet` is calculating and writes the computed columns.
  void Calculate(TCustomMemTable& DataSet);
  // Attaches a recorder of the steps (nullptr detaches it); ordinary
  // pricing runs without one.
  void SetRecorder(TPriceRecorder* recorder) { rec_ = recorder; }

private:
  // Per-row state, reset at the start of every row.
  struct TState {
    Currency Cena1, Cena2, Cena, CenaX1, CenaX2, PackagingFee, OrigFinalPrice;
    std::string AkceText, ErrorText;
    int32_t PriceGroupId = 0;
    int32_t DiscountPriceGroup = 0;
    int32_t PriceCalcType = 0;
    TFinalPriceType FinalPriceType = fptUnknown;
    int64_t ActionRID = 0;
    int32_t ActionType = 0;
    uint32_t ActionFlags = 0;
    uint32_t CommonFlags = 0;
    int64_t DiscountRID = 0;
    uint32_t DiscountFlags = 0;
    Currency BaseDiscountLevel, AddedDiscountLevel;
    void Reset();
  };

  // A promotional sale item as the calculation reads it.
  struct TSaleItem {
    int64_t RID = 0;
    int32_t CDo = 0;
    int32_t CSkl = 0;
    int32_t Qty = 0;
    Currency Price;
    int32_t TypAkce = 0;
    int32_t SlevaCDS = 0;
    Currency MinValue;
    bool IsSleva = false;
    DateTime DatumOd, DatumDo;
  };

  bool ApplyPrice(Currency& Target, int32_t Group, uint32_t Flags, Currency Discount, Currency Price);
  bool ApplyActionPrice(Currency& Target, int32_t Qty, int32_t ActType, int64_t RID, Currency Discount, Currency Price);
  void SetActionFlags(int32_t ItemCDo, bool IsSleva);
  void AddActionText(int32_t ActType, bool IsSleva, int32_t CSkl, DateTime DateFrom, DateTime DateTo);
  void AddQtyText(int32_t Qty, Currency MinValue, Currency Price);
  bool CheckQtyCondition(int32_t Qty, Currency MinValue, Currency ActPrice);
  Currency FindSaleItemPrice(int32_t T);
  void ApplyCustomerRabat(int32_t CustomerNo);
  bool FindIndividualRabatPrice(int32_t CustomerNo, Currency& price);
  void ApplyActions();
  void ApplyPackagingSurcharge();
  void ApplyMarkupAndFee();
  // Budget eligibility and price, server prices, and every written column.
  void WriteResult(const TProductColumns& c);
  TSaleItem ReadSaleItem() const;
  uint32_t BuildCommonFlags() const;

  TMainDM& dm_;
  TPriceRecorder* rec_ = nullptr;
  // The fields read for every product, looked up once.
  struct TLookupFields {
    explicit TLookupFields(TMainDM& dm);
    TFieldRef ItemRID, ItemCDo, ItemCSkl, ItemQty, ItemPrice, ItemTypAkce, ItemSlevaCDS, ItemMinValue, ItemIsSleva,
        ItemDatumOd, ItemDatumDo;
    TFieldRef RabatDeal, RabatRabat;
    TFieldRef SupplierZkr, SupplierBody;
    TFieldRef BarcodeEAN;
  } f_;
  // The price the last ApplyPrice / ApplyActionPrice offered.
  Currency candidate_;
  TState s_;
  DateTime today_;
  std::time_t todaySecond_ = -1;  // the clock's second today_ was read in
};

} // namespace tonvel
