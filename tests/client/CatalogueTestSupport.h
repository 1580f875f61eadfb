#pragma once
// A data module with hand-made product, discount, sale-item, supplier and
// bar-code rows, for the catalogue and pricing tests. Rows are added to the
// real tables, so the pricing runs exactly as it does on downloaded data.

#include "client/ClientTestSupport.h"

#include "client/core/TMainDM.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tonvel::test {

inline Currency C(const char* text) { return Currency::parse(text); }

struct ProductRow {
  int32_t Cis = 1;
  int32_t CDo = 0;
  int32_t Kod = 0;
  int32_t Flagy = 0;
  int32_t Baleni = 1;
  int32_t Paleta = 0;
  const char* Hmotnost = "0";
  const char* CenaV1 = "0";
  const char* CenaV3 = "0";
  const char* CenaV12 = "0";
  const char* CenaSPD = "0";
  const char* DPH = "20";
  int32_t Stock = 100;
  int32_t Mnoz = 0;
  std::string Naz = "Farba";
};

struct SaleItemRow {
  int64_t RID = 1;
  int32_t Cis = 1;
  int32_t TypAkce = 2;
  const char* Price = "0";
  int32_t Qty = 0;
  const char* MinValue = "0";
  bool IsSleva = false;
  int32_t SlevaCDS = 0;
  int32_t CDo = 0;
  int32_t CSkl = 0;
  // Days from today.
  int From = -10;
  int To = 10;
};

// A row of vtActionSet or vtGoodsFree.
struct ActionRow {
  int64_t RID = 1;
  int32_t Flags = 1;
  int32_t SaleBy = 1;
  int32_t UnitID = 1;
  // Goods-free actions: the amount needed per hit.
  const char* Qty = "0";
  bool IsSuperSale = false;
  bool ForPreOrder = false;
  int64_t ActionRID = 0;
  int From = -10;
  int To = 10;
  std::string Name1 = "Akce";
};

class CatalogueFixture : public ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    dm = std::make_unique<TMainDM>();
    dm->SkladChanged("SKL_SBB");
    dm->Session.Reset();
    dm->Session.CDo = 500;
    dm->Session.PovolitAkce = true;
  }
  void TearDown() override {
    dm.reset();
    ClientFixture::TearDown();
  }

  // The row arrives as a downloaded one (outside the change log); a
  // quantity then puts it into the cart as the user would.
  void addProduct(const ProductRow& r) {
    TMemTable& t = dm->vtProduct;
    t.SetLogChanges(false);
    t.Append();
    t.FieldByName("Cis").SetAsInteger(r.Cis);
    t.FieldByName("CDo").SetAsInteger(r.CDo);
    t.FieldByName("Kod").SetAsInteger(r.Kod);
    t.FieldByName("Flagy").SetAsInteger(r.Flagy);
    t.FieldByName("Baleni").SetAsInteger(r.Baleni);
    t.FieldByName("Paleta").SetAsInteger(r.Paleta);
    t.FieldByName("Hmotnost").SetAsCurrency(C(r.Hmotnost));
    t.FieldByName("CenaV1").SetAsCurrency(C(r.CenaV1));
    t.FieldByName("CenaV3").SetAsCurrency(C(r.CenaV3));
    t.FieldByName("CenaV12").SetAsCurrency(C(r.CenaV12));
    t.FieldByName("CenaSPD").SetAsCurrency(C(r.CenaSPD));
    t.FieldByName("DPH").SetAsCurrency(C(r.DPH));
    t.FieldByName("SKL_SBB").SetAsInteger(r.Stock);
    t.FieldByName("Naz").SetAsString(r.Naz);
    t.FieldByName("Zkr1").SetAsString("Z1-" + std::to_string(r.Cis));
    t.FieldByName("Zkr2").SetAsString("Z2-" + std::to_string(r.Cis));
    t.Post();
    t.SetLogChanges(true);
    if (r.Mnoz != 0) {
      // Through the link view: no edit bookkeeping, the running total stays
      // what the test sets.
      TMemTable& link = dm->vtProductLink;
      ASSERT_TRUE(link.FindKey({Variant(r.Cis)}));
      link.Edit();
      link.FieldByName("Mnoz").SetAsInteger(r.Mnoz);
      link.Post();
    }
  }

  void addRabat(int32_t cdo, int32_t type, int32_t index, const char* rabat, int32_t deal = 201) {
    TMemTable& t = dm->vtRabat;
    t.Append();
    t.FieldByName("CDo").SetAsInteger(cdo);
    t.FieldByName("Type").SetAsInteger(type);
    t.FieldByName("Index").SetAsInteger(index);
    t.FieldByName("Rabat").SetAsCurrency(C(rabat));
    t.FieldByName("Deal").SetAsInteger(deal);
    t.Post();
  }

  void addSaleItem(const SaleItemRow& r) {
    TMemTable& t = dm->vtProdSaleItem;
    t.Append();
    t.FieldByName("RID").SetAsLargeInt(r.RID);
    t.FieldByName("Cis").SetAsInteger(r.Cis);
    t.FieldByName("TypAkce").SetAsInteger(r.TypAkce);
    t.FieldByName("Price").SetAsCurrency(C(r.Price));
    t.FieldByName("Qty").SetAsInteger(r.Qty);
    t.FieldByName("MinValue").SetAsCurrency(C(r.MinValue));
    t.FieldByName("IsSleva").SetAsBoolean(r.IsSleva);
    t.FieldByName("SlevaCDS").SetAsInteger(r.SlevaCDS);
    t.FieldByName("CDo").SetAsInteger(r.CDo);
    t.FieldByName("CSkl").SetAsInteger(r.CSkl);
    t.FieldByName("DatumOd").SetAsDateTime(DateTime::today().addDays(r.From));
    t.FieldByName("DatumDo").SetAsDateTime(DateTime::today().addDays(r.To));
    t.Post();
  }

  void addSupplier(int32_t cdo, int32_t body, const char* zkr) {
    TMemTable& t = dm->vtSupplier;
    t.Append();
    t.FieldByName("CDo").SetAsInteger(cdo);
    t.FieldByName("Body").SetAsInteger(body);
    t.FieldByName("Zkr").SetAsString(zkr);
    t.Post();
  }

  void addBarcode(int32_t cis, int32_t unit, const char* ean) {
    TMemTable& t = dm->vtBarcode;
    t.Append();
    t.FieldByName("Cis").SetAsInteger(cis);
    t.FieldByName("UnitID").SetAsInteger(unit);
    t.FieldByName("EAN").SetAsString(ean);
    t.Post();
  }

  // A line of an action appended as the download brings it: its calculated
  // fields (among them the product name the line views are ordered by) stay
  // empty until the line is first read.
  static void appendDownloaded(TMemTable& t, const std::function<void()>& fill) {
    const TCustomMemTable::TNotifyEvent calc = t.OnCalcFields();
    t.SetOnCalcFields({});
    t.Append();
    fill();
    t.Post();
    t.SetOnCalcFields(calc);
  }

  void addActionSet(const ActionRow& r) { addAction(dm->vtActionSet, r); }
  void addGoodsFree(const ActionRow& r) { addAction(dm->vtGoodsFree, r); }

  void addAction(TMemTable& t, const ActionRow& r) {
    t.Append();
    t.FieldByName("RID").SetAsLargeInt(r.RID);
    t.FieldByName("ActionRID").SetAsLargeInt(r.ActionRID);
    t.FieldByName("ForPreOrder").SetAsBoolean(r.ForPreOrder);
    if (TField* f = t.FindField("IsSuperSale")) f->SetAsBoolean(r.IsSuperSale);
    if (TField* f = t.FindField("Qty")) f->SetAsCurrency(C(r.Qty));
    t.FieldByName("DateFrom").SetAsDateTime(DateTime::today().addDays(r.From));
    t.FieldByName("DateTo").SetAsDateTime(DateTime::today().addDays(r.To));
    t.FieldByName("Name1").SetAsString(r.Name1);
    t.FieldByName("Flags").SetAsInteger(r.Flags);
    t.FieldByName("SaleBy").SetAsInteger(r.SaleBy);
    t.FieldByName("UnitID").SetAsInteger(r.UnitID);
    t.Post();
  }

  // A variant of set `rid`: the amount needed and the discount in per cent.
  void addVariant(int64_t rid, const char* qty, const char* sale = "0") {
    TMemTable& t = dm->vtActionSetSale;
    t.Append();
    t.FieldByName("RID").SetAsLargeInt(rid);
    t.FieldByName("Qty").SetAsCurrency(C(qty));
    t.FieldByName("Sale").SetAsCurrency(C(sale));
    t.Post();
  }

  void addSetItem(int64_t rid, int32_t cis, const char* price) {
    TMemTable& t = dm->vtActionSetItem;
    appendDownloaded(t, [&] {
      t.FieldByName("RID").SetAsLargeInt(rid);
      t.FieldByName("Cis").SetAsInteger(cis);
      t.FieldByName("Price").SetAsCurrency(C(price));
    });
  }

  void addGoodsFreeItem(int64_t rid, int32_t cis) {
    TMemTable& t = dm->vtGoodsFreeItem;
    appendDownloaded(t, [&] {
      t.FieldByName("RID").SetAsLargeInt(rid);
      t.FieldByName("Cis").SetAsInteger(cis);
    });
  }

  void addGift(int64_t rid, int32_t cis, int32_t qty, const char* price = "0") {
    TMemTable& t = dm->vtGoodsFreeGift;
    appendDownloaded(t, [&] {
      t.FieldByName("RID").SetAsLargeInt(rid);
      t.FieldByName("Cis").SetAsInteger(cis);
      t.FieldByName("Qty").SetAsInteger(qty);
      t.FieldByName("Price").SetAsCurrency(C(price));
    });
  }

  // Sets the quantity of a product the way the goods window does.
  void order(int32_t cis, int32_t mnoz) {
    TMemTable& t = dm->vtProduct;
    ASSERT_TRUE(t.Locate("Cis", {Variant(cis)}));
    t.Edit();
    t.FieldByName("Mnoz").SetAsInteger(mnoz);
    t.Post();
  }

  // Positions the link view on the product with the pricing on, as every
  // background recalculation does, and returns that view.
  TMemTable& priced(int32_t cis = 1) {
    dm->UseProductLinkCalc(true);
    EXPECT_TRUE(dm->SyncProductLink(cis, false, true, true));
    dm->UseProductCalc();
    return dm->vtProductLink;
  }

  Currency cur(int32_t cis, const char* field) { return priced(cis).FieldByName(field).AsCurrency(); }
  int32_t num(int32_t cis, const char* field) { return priced(cis).FieldByName(field).AsInteger(); }
  std::string text(int32_t cis, const char* field) { return priced(cis).FieldByName(field).AsString(); }

  std::unique_ptr<TMainDM> dm;
};

} // namespace tonvel::test
