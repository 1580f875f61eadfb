// Bar-code entry into the cart: which unit a code adds, repeated scans,
// codes that change nothing, and telling a scanner from a person typing.
#include "client/CatalogueTestSupport.h"

#include "client/orders/ItemQuantity.h"
#include "client/orders/ScanEntry.h"

namespace tonvel {
namespace {

// Product 1 comes in packages of 6 and pallets of 120; product 2 has flag bit 5 set and packages
// of 4. addBarcode's second argument picks the unit a code stands for: 0 a piece, 2 a package, 3 a
// pallet, as the cases use them.
class ScanEntryTest : public test::CatalogueFixture {
protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    addProduct({.Cis = 1, .Baleni = 6, .Paleta = 120, .CenaV1 = "10", .Naz = "Farba biela"});
    addProduct({.Cis = 2, .Flagy = 1 << 5, .Baleni = 4, .CenaV1 = "3", .Naz = "Lak v celom balení"});
    addBarcode(1, 0, "8580000001006");
    addBarcode(1, 2, "8580000001020");
    addBarcode(1, 3, "8580000001037");
    addBarcode(2, 0, "8580000002003");
    dm->vtBarcode.First();
  }
  // Reads the product's current Mnoz from its row in vtProductLink.
  int32_t mnoz(int32_t cis) {
    EXPECT_TRUE(dm->vtProductLink.FindKey({Variant(cis)}));
    return dm->vtProductLink.FieldByName("Mnoz").AsInteger();
  }
};

TEST_F(ScanEntryTest, EachCodeAddsTheUnitItStandsFor) {
  struct Case {
    const char* code;
    int32_t cis, added;
  } cases[] = {
      {"8580000001006", 1, 1},    // a piece
      {"8580000001020", 1, 6},    // a package
      {"8580000001037", 1, 120},  // a pallet
      {" 8580000001006\r\n", 1, 1},
      {"8580000002003", 2, 4},  // sold only in whole packages: rounded up
  };
  // Quantities build up over the cases, 1 + 6 + 120 + 1 = 128 for product 1. The code padded with
  // a space and CR LF still matches. The result reports both the amount added and the line's new
  // quantity.
  for (const Case& c : cases) {
    const int32_t before = mnoz(c.cis);
    const TScanResult r = AddScannedCode(*dm, c.code);
    ASSERT_EQ(r.Status, TScanStatus::Added) << c.code << ": " << r.Text;
    EXPECT_EQ(r.Cis, c.cis) << c.code;
    EXPECT_EQ(r.Added, c.added) << c.code;
    EXPECT_EQ(mnoz(c.cis), before + c.added) << c.code;
    EXPECT_EQ(r.Mnoz, before + c.added) << c.code;
    EXPECT_NE(r.Text.find(r.Naz), std::string::npos) << r.Text;
  }
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 2);
  EXPECT_GT(dm->Totals.BaseTotal, Currency()) << "the cart was recalculated";
}

TEST_F(ScanEntryTest, CodesThatNameNoProductChangeNothing) {
  AddScannedCode(*dm, "8580000001006");
  // ChangeNumber is taken after one good scan; any write to vtProduct by a refused code would move
  // it.
  const int64_t change = dm->vtProduct.ChangeNumber();
  struct Case {
    const char* code;
    TScanStatus status;
  } cases[] = {
      {"8580000009996", TScanStatus::Unknown}, {"", TScanStatus::Invalid},
      {"85800A0001003", TScanStatus::Invalid}, {"'; DROP", TScanStatus::Invalid},
      {"0", TScanStatus::Unknown},
  };
  // An empty code, letters and SQL-like text are Invalid, while a well-formed unknown code and the
  // lone "0" are Unknown. Every result text carries the same "beze změn" phrase that ends the
  // refusal message below.
  for (const Case& c : cases) {
    const TScanResult r = AddScannedCode(*dm, c.code);
    EXPECT_EQ(r.Status, c.status) << c.code;
    EXPECT_NE(r.Text.find("beze změn"), std::string::npos) << r.Text;
    EXPECT_EQ(r.Added, 0);
  }
  EXPECT_EQ(dm->vtProduct.ChangeNumber(), change);
  EXPECT_EQ(mnoz(1), 1);
}

TEST_F(ScanEntryTest, ALineHoldsNoMoreThanTheQuantityDialogTakes) {
  struct Case {
    const char* name;
    int32_t before;
    const char* code;
    TScanStatus status;
    int32_t after;
  } cases[] = {
      {"a piece up to the limit", MaxItemQty - 1, "8580000001006", TScanStatus::Added, MaxItemQty},
      {"a piece beyond it", MaxItemQty, "8580000001006", TScanStatus::Refused, MaxItemQty},
      {"a package up to the limit", MaxItemQty - 6, "8580000001020", TScanStatus::Added, MaxItemQty},
      {"a package beyond it", MaxItemQty - 5, "8580000001020", TScanStatus::Refused, MaxItemQty - 5},
  };
  // order(1, before) sets the line before each scan. A unit that would pass MaxItemQty is refused
  // whole, not cut down: MaxItemQty − 5 plus a package of 6 is one over, so the line stays at
  // MaxItemQty − 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order(1, c.before);
    const TScanResult r = AddScannedCode(*dm, c.code);
    EXPECT_EQ(r.Status, c.status) << r.Text;
    EXPECT_EQ(mnoz(1), c.after);
    if (c.status == TScanStatus::Refused) {
      EXPECT_EQ(r.Text, "Množství položky by v košíku přesáhlo 9\xC2\xA0" "999\xC2\xA0" "999 (Farba biela), košík zůstal "
                        "beze změn.");
    }
  }
}

TEST_F(ScanEntryTest, PreOrderModeRefusesProductsOutsideThePreOrder) {
  // In pre-order mode product 1 is outside the pre-order, so the scan adds nothing.
  dm->PreOrderMode = true;
  const TScanResult r = AddScannedCode(*dm, "8580000001006");
  EXPECT_EQ(r.Status, TScanStatus::Refused);
  EXPECT_EQ(mnoz(1), 0);
}

TEST_F(ScanEntryTest, GtinCheckDigit) {
  struct Case {
    const char* code;
    bool valid;
  } cases[] = {
      {"8580000001006", true}, {"8580000001004", false}, {"96385074", true},   {"96385075", false},
      {"036000291452", true},  {"10012345678902", true}, {"123456", false},    {"85800000010060", false},
      {"", false},             {"858000000100a", false},
  };
  // Lengths 8, 12, 13 and 14 pass when the last digit matches the GTIN check digit. For
  // 858000000100, weighting the digits 3 and 1 from the right gives 34, so the check digit is 6
  // and a final 4 fails. Six digits and a letter fail whatever they are.
  for (const Case& c : cases) EXPECT_EQ(IsValidGtin(c.code), c.valid) << c.code;
}

TEST_F(ScanEntryTest, DetectorTellsAScannerFromAPerson) {
  struct Case {
    const char* name;
    const char* typed;
    int64_t gapMs;
    const char* entered;
    bool scan;
  } cases[] = {
      {"scanner", "8580000001006", 5, "8580000001006", true},
      {"scanner at the limit", "8580000001006", 50, "8580000001006", true},
      {"person typing", "8580000001006", 150, "8580000001006", false},
      {"fast but no bar code", "123456", 5, "123456", false},
      {"fast, wrong check digit", "8580000001004", 5, "8580000001004", false},
      {"edited after the burst", "8580000001006", 5, "8580000001", false},
      {"letters in between", "858A0000001006", 5, "858A0000001006", false},
  };
  // Keys arrive gapMs apart from t = 1000; a 50 ms gap still counts as a scanner, 150 ms does not.
  // A burst must also be a valid GTIN and equal the entered text exactly.
  for (const Case& c : cases) {
    TScanDetector d;
    int64_t t = 1000;
    for (const char* p = c.typed; *p; ++p, t += c.gapMs) d.KeyTyped(static_cast<char32_t>(*p), t);
    EXPECT_EQ(d.IsScan(c.entered), c.scan) << c.name;
    EXPECT_FALSE(d.IsScan(c.entered)) << c.name << ": the burst is forgotten after Enter";
  }
}

} // namespace
} // namespace tonvel
