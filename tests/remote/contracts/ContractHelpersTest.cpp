// Readers of the result and session structures.

#include "remote/contracts/ContractHelpers.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(ContractHelpers, OnlySuccessAndSuccessNotifyAreSuccess) {
  // Walks every ordinal of the enumeration by its size, so a value added to tvResultType is
  // checked without editing this test. SCOPED_TRACE names the failing value.
  for (std::size_t i = 0; i < remoteEnumType(tvResultType{}).size(); ++i) {
    tvRTServiceResult result;
    result.ResultType = static_cast<tvResultType>(i);
    SCOPED_TRACE(remoteEnumType(tvResultType{}).valueName(i));
    EXPECT_EQ(IsResultSuccess(result),
              result.ResultType == tvResultType_Success || result.ResultType == tvResultType_SuccessNotify);
  }
}

TEST(ContractHelpers, CustomerFlagsAreASet) {
  tvRTCustomer customer;
  // A fresh customer and a cleared list must both report no flag, so HasCustomerFlag copes with an
  // absent list.
  EXPECT_FALSE(HasCustomerFlag(customer, tvCustomerFlag_Dluznik));  // absent list
  customer.Flags.clear();
  EXPECT_FALSE(HasCustomerFlag(customer, tvCustomerFlag_Dluznik));  // empty list
  customer.Flags.add(tvCustomerFlag_PodMinCenu);
  customer.Flags.add(tvCustomerFlag_PovolitAkce);
  EXPECT_TRUE(HasCustomerFlag(customer, tvCustomerFlag_PovolitAkce));
  EXPECT_TRUE(HasCustomerFlag(customer, tvCustomerFlag_PodMinCenu));
  EXPECT_FALSE(HasCustomerFlag(customer, tvCustomerFlag_OrderDisabled));
}

TEST(ContractHelpers, ShippingAddressTextIsCityStreetZipState) {
  tvRTCustomer customer;
  // Four empty parts joined by ", ". Reading the text must not make ShippingAddress present.
  EXPECT_EQ(ShippingAddressText(customer), ", , , ");
  EXPECT_FALSE(customer.ShippingAddress.present());
  customer.ShippingAddress->City = "Brno";
  customer.ShippingAddress->Street = "Vídeňská 12";
  customer.ShippingAddress->ZIP = "619 00";
  customer.ShippingAddress->State = "CZ";
  // Setting a billing city checks that the text draws only on the shipping address.
  customer.BillingAddress->City = "Praha";
  EXPECT_EQ(ShippingAddressText(customer), "Brno, Vídeňská 12, 619 00, CZ");
}

TEST(ContractHelpers, MembershipLookups) {
  tvRTMembership membership;
  EXPECT_FALSE(HasNetwork(membership, 1));
  EXPECT_EQ(MembershipText(membership), "");
  // Uses a negative network id to show it is looked up like any other. MembershipText joins the
  // abbreviations in list order.
  for (auto [id, abbr] : {std::pair{1, "FZ"}, std::pair{-1, "SV"}}) {
    auto& m = membership.MembershipList.add();
    m.NetworkID = id;
    m.NetworkAbbr = abbr;
  }
  EXPECT_TRUE(HasNetwork(membership, -1));
  EXPECT_FALSE(HasNetwork(membership, 3));
  EXPECT_EQ(MembershipText(membership), "FZ, SV");
}

TEST(ContractHelpers, MissingProgrammeHasZeroValues) {
  tvRTBenefit benefit;
  auto& item = benefit.BenefitList.add();
  item.ProgramID = 4;
  item.CurrentValue = Currency::parse("125.5");
  item.MaximumValue = Currency::fromInt(500);
  EXPECT_EQ(BenefitCurrentValue(benefit, 4), Currency::parse("125.5"));
  EXPECT_EQ(BenefitMaximumValue(benefit, 4), Currency::fromInt(500));
  // A programme id with no entry gives a default Currency, not an error.
  EXPECT_EQ(BenefitCurrentValue(benefit, 5), Currency());
  EXPECT_EQ(BenefitMaximumValue(benefit, 5), Currency());
}

} // namespace
} // namespace tonvel
