#pragma once
// The working copy of one product row: pricing, grid images and hints read
// the row once into this record instead of reading fields repeatedly.
//
// Throws: nothing.

#include "common/Currency.h"

#include <cstdint>
#include <string>

namespace tonvel {

// How a line's final price came about (ordinal sent to the server).
enum TFinalPriceType : int32_t {
  fptUnknown,
  fptBasePrice,
  fptOtherPriceGroup,
  fptDiscounts,
  fptPriceAction,
  fptActionSet,
  fptGoodsFree,
  fptClientBudgetPrice,
};

// Bit sets of a priced row (see PriceFlags.h for the bits).
using TActionFlags = uint32_t;
using TCommonFlags = uint32_t;
using TDiscountFlags = uint32_t;

struct TZbo {
  int32_t Cis = 0;
  int32_t CID = 0;
  int32_t CDo = 0;
  int32_t Kod = 0;
  Currency DPH;
  std::string Zkr1;
  std::string Zkr2;
  int32_t Druh = 0;
  int32_t Flagy = 0;
  int32_t Znacka = 0;
  int32_t Skupina = 0;
  int32_t Baleni = 0;
  int32_t Paleta = 0;
  int32_t Sklad = 0;
  int32_t Disp = 0;
  int32_t Mnoz = 0;
  Currency Cena;
  Currency Cena1;
  Currency Cena2;
  Currency CenaX1;
  Currency CenaX2;
  Currency CenaV1;
  Currency CenaV3;
  Currency CenaV12;
  Currency CenaV13;
  Currency CenaV14;
  Currency CenaSPD;
  std::string ItemText;
  TFinalPriceType PriceType = fptUnknown;
  int32_t ActionType = 0;
  TActionFlags ActionFlags = 0;
  TCommonFlags CommonFlags = 0;
  TDiscountFlags DiscountFlags = 0;
  bool FlagAkce = false;
  bool FlagMnoz = false;
  bool FlagSada = false;
  bool FlagZboZ = false;
  bool FlagPreO = false;
  bool FlagNewP = false;
  bool FlagVypr = false;
  bool FlagFZor = false;
  bool FlagFDen = false;
  bool FlagTelO = false;
  int32_t OldDisp = 0;
  int32_t OldMnoz = 0;
  bool IsUpdated = false;
  bool IsInitialized = false;
  bool IsBudgetPrice = false;
  bool ZdrazitBaleni = false;
  bool JenUcelenaBal = false;

  void Reset() { *this = TZbo(); }
  // Remembers the quantities before an edit.
  void Backup() {
    OldDisp = Disp;
    OldMnoz = Mnoz;
    IsUpdated = true;
  }
  bool IsValid(int32_t ACis) const { return IsInitialized && Cis == ACis; }
};

} // namespace tonvel
