#pragma once
// The session and discount rows that a login of a demo customer brings,
// applied to a data module without a server: for tests and benchmarks that
// price the demo catalogue for one customer.

#include "client/core/TMainDM.h"
#include "demo-server/data/DemoDataset.h"

namespace tonvel::test {

inline void ApplyDemoCustomer(TMainDM& dm, const DemoDataset& data, int32_t cdo) {
  const DemoCustomer& c = *data.FindCustomer(cdo);
  TSession& s = dm.Session;
  s.Reset();
  s.CDo = c.CDo;
  s.CD1 = c.CD1;
  s.PriceCalcType = static_cast<TPriceCalcType>(c.PriceCalcType);
  s.PovolitAkce = c.HasFlag(DemoFlag::PovolitAkce);
  s.ZdrazitBaleni = c.HasFlag(DemoFlag::ZdrazitBaleni);
  s.CenyIndividual = c.HasFlag(DemoFlag::CenyIndividual);
  s.SaleBudgetEnabled = c.BudgetEnabled;
  for (const DemoMembership& m : c.Memberships) {
    if (m.NetworkID == 1) s.Membership.include(FarebnyZorel);
    if (m.NetworkID == 3) s.Membership.include(FiremnyDen);
    if (m.NetworkID == 5) s.Membership.include(AkceOmietky);
    if (m.NetworkID == -1) s.Membership.include(SortVandrol);
  }
  TMemTable& rabat = dm.vtRabat;
  rabat.EmptyDataSet();
  for (const DemoDiscount& d : data.DiscountsFor(cdo)) {
    rabat.Append();
    rabat.FieldByName("CDo").SetAsInteger(d.CDo);
    rabat.FieldByName("Type").SetAsInteger(d.Type);
    rabat.FieldByName("Index").SetAsInteger(d.Index);
    rabat.FieldByName("Rabat").SetAsCurrency(d.Rabat);
    rabat.FieldByName("Deal").SetAsInteger(d.Deal);
    rabat.Post();
  }
}

} // namespace tonvel::test
