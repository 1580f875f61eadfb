#pragma once
// Readers of the ordering service's structures used by every caller of the
// contract. None of them throws; none creates an absent member.

#include "remote/contracts/B2BCommon.h"
#include "remote/contracts/B2BSession.h"

#include <string>

namespace tonvel {

// True for tvResultType_Success and tvResultType_SuccessNotify.
bool IsResultSuccess(const tvRTServiceResult& result);

// True when the customer's flag list holds the flag.
bool HasCustomerFlag(const tvRTCustomer& customer, tvCustomerFlag flag);

// City, street, postal code and state of the shipping address joined by ", ".
std::string ShippingAddressText(const tvRTCustomer& customer);

// True when the membership list holds the network.
bool HasNetwork(const tvRTMembership& membership, std::int32_t networkId);
// The network abbreviations joined by ", ".
std::string MembershipText(const tvRTMembership& membership);

// Current and maximum value of the loyalty programme; 0 when the list lacks it.
Currency BenefitCurrentValue(const tvRTBenefit& benefit, std::int32_t programId);
Currency BenefitMaximumValue(const tvRTBenefit& benefit, std::int32_t programId);

} // namespace tonvel
