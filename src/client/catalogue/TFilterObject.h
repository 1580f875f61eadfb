#pragma once
// Builds one filter expression of the table engine from conditions nested in
// sections. A section collects conditions joined by AND / AND NOT / OR /
// OR NOT; when it ends, its text joins the enclosing section as one
// parenthesised condition of the section's own type, and an empty section
// leaves no trace. The builder starts with the root section (type stAnd,
// empty text), and the finished root text is what ProcessFilter applies.
//
// The catalogue constants the product filter is made of live here too: the
// brand codes whose 1-based position is a product's `Znacka`, the brands of
// the base and extended assortment, and the tags that put a product group
// (a `vtProdText` row of type ProductGroupTextType) under a filter switch.
//
// Throws: std::logic_error "Excessive TFilterObject.EndSection call!" from
// EndSection with only the root left, and "Invalid SectionIndex in
// TFilterObject.ProcessFilter!" from ProcessFilter while a section is still
// open (both are programming errors: unbalanced sections); ProcessFilter
// passes on EFilterError of the table engine for an expression it cannot
// compile (the data set then keeps its previous filter).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class TCustomMemTable;

// Brand codes in the order that numbers them: "A" is 7, "I" is 10.
inline const std::array<std::string, 15> BrandCodes = {"1", "2", "3", "4", "5", "6", "A", "C",
                                                       "D", "I", "N", "T", "U", "V", "Z"};
inline const std::array<std::string, 9> BaseAssortmentBrands = {"1", "2", "3", "4", "5", "D", "N", "T", "Z"};
inline const std::array<std::string, 6> ExtendedAssortmentBrands = {"6", "A", "C", "U", "V", "I"};
// The brand offered only to members of the SortVandrol network.
inline const std::array<std::string, 1> VandrolBrands = {"I"};

// `Typ` of the vtProdText rows that describe product groups (`Cis` is the
// group number, `Text` carries the tags below).
inline constexpr int32_t ProductGroupTextType = 14;
inline constexpr std::string_view TagFarby = "[FAR]";
inline constexpr std::string_view TagLazury = "[LAZ]";
inline constexpr std::string_view TagLaky = "[LAK]";
inline constexpr std::string_view TagRiedidla = "[RIE]";
inline constexpr std::string_view TagSpreje = "[SPR]";
inline constexpr std::string_view TagLepidla = "[LEP]";
inline constexpr std::string_view TagTonovanie = "[TON]";
inline constexpr std::string_view TagDrogeria = "[DRO]";
inline constexpr std::string_view TagDoplnky = "[DOP]";

enum TSectionType : uint8_t { stAnd, stAndNot, stOr, stOrNot };

struct TSection {
  TSectionType SectionType = stAnd;
  std::string SectionFilter;
};

class TFilterObject {
public:
  TFilterObject();

  // Opens a new, empty section of the given type.
  void StartSection(TSectionType sectionType);
  // Adds "(c)" to the current section, joined by the given type ("NOT (c)"
  // for a negated first condition).
  void AddCondition(TSectionType sectionType, std::string_view conditionText);
  // Adds "Znacka IN (positions)" for the known codes of `charList` (looked
  // up ignoring case, unknown codes skipped), followed by " AND (suffix)"
  // when a suffix is given; nothing when no code is known.
  void AddCondition_ZnackaList(TSectionType sectionType, std::span<const std::string> charList,
                               std::string_view andSuffix = {});
  // Adds "Skupina = id" joined by OR.
  void AddCondition_Skupina(int32_t id);
  // Closes the current section into its parent.
  void EndSection();

  // Sets the finished expression as the data set's filter, case-insensitive,
  // and switches filtering on.
  void ProcessFilter(TCustomMemTable& dataSet) const;

  // The text of the current section (the whole expression once only the
  // root is left) and the number of open sections, the root included.
  const std::string& FilterText() const { return SectionList.back().SectionFilter; }
  size_t SectionCount() const { return SectionList.size(); }

private:
  static void Join(TSection& target, TSectionType sectionType, std::string_view conditionText);

  std::vector<TSection> SectionList;
};

} // namespace tonvel
