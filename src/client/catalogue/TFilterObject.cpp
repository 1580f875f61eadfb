/*
 * Builds a filter text on a stack of sections whose bottom is the root, created by the
 * constructor. StartSection pushes a section, and AddCondition joins "(text)" onto the top one.
 * EndSection pops the top and joins its whole text into the new top as one condition, using the
 * popped section's own type. ProcessFilter accepts only a stack reduced to the root.
 */
#include "client/catalogue/TFilterObject.h"

#include "common/SharedHelpers.h"
#include "store/TCustomMemTable.h"

#include <stdexcept>

namespace tonvel {

TFilterObject::TFilterObject() { SectionList.push_back(TSection{stAnd, {}}); }

void TFilterObject::StartSection(TSectionType sectionType) { SectionList.push_back(TSection{sectionType, {}}); }

// The join type of a section's first condition matters only when it is negated. For example, stOr
// "A" on an empty section gives "(A)", and a following stAnd "B" gives "(A) AND (B)".
void TFilterObject::Join(TSection& target, TSectionType sectionType, std::string_view conditionText) {
  const bool negated = sectionType == stAndNot || sectionType == stOrNot;
  if (target.SectionFilter.empty()) {
    target.SectionFilter = negated ? "NOT (" : "(";
  } else {
    switch (sectionType) {
    case stAnd: target.SectionFilter += " AND ("; break;
    case stAndNot: target.SectionFilter += " AND NOT ("; break;
    case stOr: target.SectionFilter += " OR ("; break;
    case stOrNot: target.SectionFilter += " OR NOT ("; break;
    }
  }
  target.SectionFilter += conditionText;
  target.SectionFilter += ')';
}

void TFilterObject::AddCondition(TSectionType sectionType, std::string_view conditionText) {
  Join(SectionList.back(), sectionType, conditionText);
}

void TFilterObject::AddCondition_ZnackaList(TSectionType sectionType, std::span<const std::string> charList,
                                            std::string_view andSuffix) {
  std::string positions;
  for (const std::string& code : charList) {
    // Position 0 means the code is not in BrandCodes. For example, {"A","x","I"} gives "Znacka IN
    // (7,10)".
    const int position = IndexOfText(code, BrandCodes);
    if (position == 0) continue;
    if (!positions.empty()) positions += ',';
    positions += std::to_string(position);
  }
  if (positions.empty()) return;
  std::string condition = "Znacka IN (" + positions + ")";
  if (!andSuffix.empty()) {
    condition += " AND (";
    condition += andSuffix;
    condition += ')';
  }
  AddCondition(sectionType, condition);
}

void TFilterObject::AddCondition_Skupina(int32_t id) { AddCondition(stOr, "Skupina = " + std::to_string(id)); }

void TFilterObject::EndSection() {
  // The root at index 0 must never be popped, because every later Join writes into
  // SectionList.back().
  if (SectionList.size() <= 1) throw std::logic_error("Excessive TFilterObject.EndSection call!");
  TSection closed = std::move(SectionList.back());
  SectionList.pop_back();
  // A section that got no condition is dropped without adding an empty "()" to its parent.
  if (!closed.SectionFilter.empty()) Join(SectionList.back(), closed.SectionType, closed.SectionFilter);
}

void TFilterObject::ProcessFilter(TCustomMemTable& dataSet) const {
  if (SectionList.size() != 1) throw std::logic_error("Invalid SectionIndex in TFilterObject.ProcessFilter!");
  // Case-insensitivity first, so the new text is compiled only once and with it.
  dataSet.SetFilterCaseInsensitive(true);
  dataSet.SetFilter(SectionList.front().SectionFilter);
}

} // namespace tonvel
