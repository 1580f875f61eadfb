#pragma once
// The switches of the product filter, set by the filter panel and the goods
// window and turned into one filter expression by TMainDM::ProcessFilters.
//
// Throws: nothing.

#include <cstdint>
#include <string>

namespace tonvel {

struct TFilter {
  bool Fulltext = false;
  std::string FulltextPhrase;
  bool JenZadane = false;
  bool JenSkladem = false;
  bool JenNovinky = false;
  bool JenVyprodej = false;
  bool JenVyrobce = false;
  int32_t JenVyrobceID = 0;
  bool JenAkceAll = false;
  bool ActionSet = false;
  bool GoodsFree = false;
  bool JenAkceFarebnyZorel = false;
  bool JenZakladna = false;
  bool JenRozsirena = false;
  bool JenFarby = false;
  bool JenLazury = false;
  bool JenLaky = false;
  bool JenRiedidla = false;
  bool JenSpreje = false;
  bool JenLepidla = false;
  bool JenTonovanie = false;
  bool JenDrogeria = false;
  bool JenDoplnky = false;
  bool JenPresny = false;
  int32_t JenPresnyID = 0;

  void Reset() { *this = TFilter(); }
};

} // namespace tonvel
