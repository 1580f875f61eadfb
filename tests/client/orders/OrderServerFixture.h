#pragma once
// The cart against the demo server: a customer logged in on its own warehouse,
// products picked from the demo catalogue, quantities entered as the goods
// window enters them, and the send-order dialog scripted.
#include "client/DemoServerFixture.h"

#include "common/AppPaths.h"
#include "common/MessagePresenter.h"

#include <functional>

namespace tonvel::test {

// The send-order dialog as the user fills it.
class ScriptedSendDialog final : public TSendOrderDialog {
public:
  bool send = true;
  bool keepAsTemplate = false;
  TOrderParam params;
  int shown = 0;
  bool ShowAsOrder(TOrderParam& p, bool& keep) override {
    ++shown;
    p.SalesNoteText = params.SalesNoteText;
    p.ShippingNoteText = params.ShippingNoteText;
    keep = keepAsTemplate;
    return send;
  }
};

class OrderServerFixture : public DemoServerFixture {
protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    dm->OnDataCheckRecalc = nullptr;
  }

  void loginAs(const std::string& user) {
    ASSERT_TRUE(login(user)) << lastDialogText();
    dm->SkladChanged("SKL_SBB");
    dialogs->clear();
  }

  // A product of the demo catalogue matching `accept`, with stock.
  int32_t product(const std::function<bool(TMemTable&)>& accept) {
    TMemTable& t = dm->vtProductLink;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("SKL_SBB").AsInteger() > 50 && accept(t)) return t.FieldByName("Cis").AsInteger();
    ADD_FAILURE() << "no such product in the demo data";
    return 0;
  }

  void order(int32_t cis, int32_t qty) {
    TMemTable& t = dm->vtProduct;
    ASSERT_TRUE(t.Locate("Cis", {Variant(cis)}));
    t.Edit();
    t.FieldByName("Mnoz").SetAsInteger(qty);
    t.Post();
  }

  TMemTable& line(int32_t cis) {
    EXPECT_TRUE(dm->vtProductOrder.Locate("Cis", {Variant(cis)}));
    return dm->vtProductOrder;
  }
};

} // namespace tonvel::test
