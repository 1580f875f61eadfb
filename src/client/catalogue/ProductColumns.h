#pragma once
// The columns of a product view (vtProduct or one of its clones) the
// catalogue and the pricing read and write, looked up once per view instead
// of by name on every row.
//
// Throws: EMemTableError when the view lacks a product column.

#include "store/TCustomMemTable.h"

#include <string>
#include <vector>

namespace tonvel {

struct TProductColumns {
  // Downloaded.
  TField *Cis, *CDo, *Kod, *Druh, *Znacka, *Skupina, *Baleni, *Paleta, *Flagy, *Naz, *Zkr1, *Zkr2, *DPH, *FlagNewP,
      *FlagVypr, *CenaV1, *CenaV3, *CenaV12, *CenaV13, *CenaSPD, *FlagFZor, *FlagFDen, *FlagTelO, *Hmotnost;
  // The stock of the current warehouse and its sale-out flag (nullptr when
  // the table has no such column), and the column shown as short code.
  TField *Stock, *StockSaleOut, *ShortCode;
  // Computed by the client.
  TField *CID, *Mnoz, *Zkr, *Dod, *EAN, *AkceText, *ErrorText, *Body, *Disp, *Cena, *Cena1, *Cena2, *CenaX1, *CenaX2,
      *CenaDPH, *PriceGroupId, *PriceCalcType, *FinalPriceType, *ActionRID, *ActionType, *ActionFlags, *CommonFlags,
      *DiscountRID, *DiscountFlags, *BaseDiscountLevel, *AddedDiscountLevel, *FlagAkce, *FlagMnoz, *FlagSada,
      *FlagZboZ, *FlagPreO, *PackagingFee, *OrigFinalPrice, *BudgetPriceAllowed, *BudgetPriceApplied;
};

class TProductColumnCache {
public:
  // The columns of `view` with the given stock and short-code columns.
  const TProductColumns& Of(TCustomMemTable& view, const std::string& stockField, const std::string& zkrField);
  void Clear() { entries_.clear(); }

private:
  struct Entry {
    TCustomMemTable* view;
    std::string stockField;
    std::string zkrField;
    TProductColumns columns;
  };
  std::vector<Entry> entries_;
};

// Writers that leave a column alone when it already holds the value (a
// Null counts as different), so recalculating an unchanged row changes
// nothing.
void PutCurrency(TField& field, Currency value);
void PutInteger(TField& field, int32_t value);
void PutLargeInt(TField& field, int64_t value);
void PutBoolean(TField& field, bool value);
void PutString(TField& field, std::string_view value);

} // namespace tonvel
