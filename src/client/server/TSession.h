#pragma once
// The flat session values the pricing and ordering code consult all the
// time, taken from the login answer (or the stored profile) by
// TMainDM::InitSessionCache.
//
// Throws: nothing.

#include "common/Currency.h"
#include "common/DateTime.h"

#include <cstdint>

namespace tonvel {

// How the customer's prices are classified (ordinal sent to the server).
enum TPriceCalcType : int32_t { pctUnknown, pctWholesale, pctRetail, pctEDI, pctKvtshop };

// Who computes the prices of the user's orders.
enum TPriceCalcMode : int32_t { pcmByServer, pcmByClient };

// Retail networks the customer may belong to (network IDs 1, 3, 5, -1).
enum TMemberType : uint8_t { FarebnyZorel, FiremnyDen, AkceOmietky, SortVandrol };

// A set of TMemberType.
class TMembership {
public:
  void include(TMemberType m) { bits_ |= static_cast<uint8_t>(1u << m); }
  bool contains(int member) const { return member >= 0 && member <= 7 && ((bits_ >> member) & 1u); }
  bool empty() const { return bits_ == 0; }
  bool operator==(const TMembership&) const = default;

private:
  uint8_t bits_ = 0;
};

struct TSession {
  int32_t CDo = 0;
  int32_t CD1 = 0;
  bool Dluznik = false;
  DateTime DatumDopr;
  bool PodMinCenu = false;
  bool PovolitAkce = false;
  bool PovolitZavoz = false;
  bool ZdrazitBaleni = false;
  bool OrderDisabled = false;
  bool PromoDisabled = false;
  bool ExportDatabase = false;
  bool CenyIndividual = false;
  bool JenUcelenaBaleni = false;
  bool NauctovatDopravu = false;
  Currency ObchodniPrirazka;
  bool SaleBudgetEnabled = false;
  bool SaleBudgetVisible = false;
  Currency SaleBudgetPercent;
  Currency SaleBudgetMinValue;
  TPriceCalcType PriceCalcType = pctUnknown;
  TPriceCalcMode PriceCalcMode = pcmByServer;
  TMembership Membership;

  // Everything zero, false or empty, except PovolitZavoz and ZdrazitBaleni
  // (true) and PriceCalcType (pctWholesale).
  void Reset();
  // False for values outside the set's range (above 7).
  bool IsMemberOf(int member) const { return Membership.contains(member); }
  bool IsBudgetEnabled() const { return SaleBudgetEnabled && SaleBudgetVisible; }
};

} // namespace tonvel
