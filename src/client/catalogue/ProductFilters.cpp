// The product filter of the goods window: TMainDM::ProcessFilters turns the
// switches of TMainDM::Filter and the customer's situation into one filter
// expression of vtProduct.

#include "client/catalogue/TFilterObject.h"
#include "client/core/TMainDM.h"
#include "common/TextCase.h"

#include <string>
#include <string_view>

namespace tonvel {

namespace {

struct GroupSwitch {
  bool TFilter::*Switch;
  std::string_view Tag;
};

constexpr GroupSwitch GroupSwitches[] = {
    {&TFilter::JenFarby, TagFarby},         {&TFilter::JenLazury, TagLazury},
    {&TFilter::JenLaky, TagLaky},           {&TFilter::JenRiedidla, TagRiedidla},
    {&TFilter::JenSpreje, TagSpreje},       {&TFilter::JenLepidla, TagLepidla},
    {&TFilter::JenTonovanie, TagTonovanie}, {&TFilter::JenDrogeria, TagDrogeria},
    {&TFilter::JenDoplnky, TagDoplnky},
};

// A text literal of the filter language: single quotes, inner ones doubled.
std::string QuotedText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

// "Naz LIKE '%phrase%'", the phrase taken literally: its "%" and "_" are
// escaped, and only then is the ESCAPE clause added, so an ordinary phrase
// gives the plain expression.
std::string FulltextCondition(std::string_view phrase) {
  if (phrase.find_first_of("%_") == std::string_view::npos) return "Naz LIKE " + QuotedText("%" + std::string(phrase) + "%");
  std::string pattern = "%";
  for (char c : phrase) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return "Naz LIKE " + QuotedText(pattern) + " ESCAPE '\\'";
}

} // namespace

void TMainDM::ProcessFilters() {
  TFilterObject fo;

  // Action products.
  fo.StartSection(stAnd);
  if (Filter.JenAkceAll) {
    fo.AddCondition(stOr, "FlagAkce = 1");
    if (Session.IsMemberOf(FarebnyZorel)) fo.AddCondition(stOr, "FlagFZor = 1");
    if (Session.IsMemberOf(FiremnyDen)) fo.AddCondition(stOr, "FlagFDen = 1");
    if (Session.IsMemberOf(AkceOmietky)) fo.AddCondition(stOr, "FlagTelO = 1");
    fo.AddCondition(stOr, "FlagSada = 1");
    fo.AddCondition(stOr, "FlagZboZ = 1");
  } else {
    if (Filter.JenAkceFarebnyZorel) fo.AddCondition(stOr, "FlagFZor = 1");
    if (Filter.ActionSet) fo.AddCondition(stOr, "FlagSada = 1");
    if (Filter.GoodsFree) fo.AddCondition(stOr, "FlagZboZ = 1");
  }
  fo.EndSection();

  // Product groups: one exact group, or every group tagged for a switch that is on.
  fo.StartSection(stAnd);
  if (Filter.JenPresny) {
    fo.AddCondition_Skupina(Filter.JenPresnyID);
  } else {
    bool anyGroupSwitch = false;
    for (const GroupSwitch& g : GroupSwitches) anyGroupSwitch = anyGroupSwitch || Filter.*g.Switch;
    if (anyGroupSwitch && vtProdText.Active()) {
      // A cursor of its own, so the texts the windows show keep their position and filter.
      TMemTable texts;
      texts.CloneCursor(vtProdText);
      TField& typ = texts.FieldByName("Typ");
      TField& cis = texts.FieldByName("Cis");
      TField& text = texts.FieldByName("Text");
      texts.First();
      while (texts.DoNext()) {
        if (typ.IsNull() || typ.AsInteger() != ProductGroupTextType) continue;
        const std::string_view groupText = text.AsStringView();
        for (const GroupSwitch& g : GroupSwitches)
          if (Filter.*g.Switch && ContainsText(groupText, g.Tag)) fo.AddCondition_Skupina(cis.AsInteger());
      }
    }
  }
  fo.EndSection();

  // What is offered at all: pre-order products in pre-order mode, otherwise
  // what is in stock (brand "I" only for its network) plus the base brands.
  fo.StartSection(stAnd);
  if (PreOrderMode) {
    fo.AddCondition(stOr, "FlagPreO = 1");
  } else {
    fo.AddCondition(stOr, CurrentStockField + " > 0");
    fo.AddCondition_ZnackaList(Session.IsMemberOf(SortVandrol) ? stOr : stAndNot, VandrolBrands);
    fo.AddCondition_ZnackaList(stOr, BaseAssortmentBrands);
  }
  fo.EndSection();

  // Base and extended assortment.
  fo.StartSection(stAnd);
  if (Filter.JenZakladna) fo.AddCondition_ZnackaList(stOr, BaseAssortmentBrands);
  if (Filter.JenRozsirena) fo.AddCondition_ZnackaList(stOr, ExtendedAssortmentBrands);
  fo.EndSection();

  if (Filter.JenZadane) fo.AddCondition(stAnd, "Mnoz > 0");
  if (Filter.JenSkladem) fo.AddCondition(stAnd, CurrentStockField + " > 0");
  if (Filter.JenVyrobce) fo.AddCondition(stAnd, "CDo = " + std::to_string(Filter.JenVyrobceID));
  if (Filter.JenVyprodej) fo.AddCondition(stAnd, "(FlagVypr = 1) or (Vypr" + CurrentStockField + " = 1)");
  if (Filter.JenNovinky) fo.AddCondition(stAnd, "FlagNewP = 1");
  if (Filter.Fulltext) fo.AddCondition(stAnd, FulltextCondition(Filter.FulltextPhrase));

  fo.ProcessFilter(vtProduct);
}

} // namespace tonvel
