/*
 * Read-only helpers over the session structures. Each one only reads its argument, and lookups by
 * id scan the list in order.
 */
#include "remote/contracts/ContractHelpers.h"

#include <algorithm>

namespace tonvel {

namespace {

// Linear scan that returns the address of the first matching element, or nullptr if none matches.
// The pointer stays valid only as long as benefit does.
const tvRTBenefitItem* findProgram(const tvRTBenefit& benefit, std::int32_t programId) {
  for (const tvRTBenefitItem& item : benefit.BenefitList)
    if (item.ProgramID == programId) return &item;
  return nullptr;
}

} // namespace

bool IsResultSuccess(const tvRTServiceResult& result) {
  return result.ResultType == tvResultType_Success || result.ResultType == tvResultType_SuccessNotify;
}

bool HasCustomerFlag(const tvRTCustomer& customer, tvCustomerFlag flag) {
  // indexOf gives a negative index when the flag is absent.
  return customer.Flags.indexOf(flag) >= 0;
}

std::string ShippingAddressText(const tvRTCustomer& customer) {
  const tvRTAddress& a = *customer.ShippingAddress;
  // Empty parts still get their separators, so an address with all four parts empty yields ", , ,
  // ".
  return a.City + ", " + a.Street + ", " + a.ZIP + ", " + a.State;
}

bool HasNetwork(const tvRTMembership& membership, std::int32_t networkId) {
  const auto& list = membership.MembershipList;
  return std::any_of(list.begin(), list.end(),
                     [networkId](const tvRTMembershipItem& m) { return m.NetworkID == networkId; });
}

std::string MembershipText(const tvRTMembership& membership) {
  std::string text;
  for (const tvRTMembershipItem& m : membership.MembershipList) {
    // The separator goes only before the second and later entries, so {A, B} gives "A, B" and an
    // empty list gives "".
    if (!text.empty()) text += ", ";
    text += m.NetworkAbbr;
  }
  return text;
}

Currency BenefitCurrentValue(const tvRTBenefit& benefit, std::int32_t programId) {
  const tvRTBenefitItem* item = findProgram(benefit, programId);
  // When the programme is not found, the result is a default-constructed Currency.
  return item ? item->CurrentValue : Currency();
}

Currency BenefitMaximumValue(const tvRTBenefit& benefit, std::int32_t programId) {
  const tvRTBenefitItem* item = findProgram(benefit, programId);
  return item ? item->MaximumValue : Currency();
}

} // namespace tonvel
