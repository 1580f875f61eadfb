/*
 * Checks how the main data module turns its filter switches, session memberships and pre-order
 * mode into one filter expression on the product view, and which products that expression leaves
 * visible. The fixture seeds product group texts whose bracketed tags, matched ignoring case, tie
 * the group switches to group numbers. One test compares the exact expression text of each
 * situation, one applies it to six seeded products and lists the Cis values still visible, and one
 * makes sure an unknown stock column throws and keeps the previous filter. Filter, session and
 * mode are reset before each case so earlier switches do not carry over.
 */
#include "client/core/TMainDM.h"

#include "client/ClientTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace tonvel {
namespace {

// Read with AND before OR, as the visible rows below need it: product 1, base brand with no stock,
// is shown, while product 4, brand 10 in stock, is not.
const std::string DefaultOffer = "((SKL_SBB > 0) AND NOT (Znacka IN (10)) OR (Znacka IN (1,2,3,4,5,9,11,12,15)))";

class ProductFiltersTest : public test::ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    dm = std::make_unique<TMainDM>();
    // The stock conditions are written with this column name, so the seeded products store their
    // stock in SKL_SBB.
    dm->CurrentStockField = "SKL_SBB";
    // Product groups: 3 paints, 4 paints and glazes (tags in any case), 6
    // lacquers; a row of another text type carries a tag but is no group.
    AddGroupText(3, 14, "Farby [FAR]");
    // The lower-case [far] still counts as the paint tag, and with two tags group 4 answers both
    // the paint and the glaze switch.
    AddGroupText(4, 14, "[far] a [Laz]");
    // Text type 13 is not a group text, so group 5 is never selected although it carries the paint
    // tag.
    AddGroupText(5, 13, "[FAR]");
    AddGroupText(6, 14, "Laky [LAK]");
  }

  // Appends and posts one text row with the group number, text type and text.
  void AddGroupText(int32_t cis, int32_t typ, const std::string& text) {
    TMemTable& t = dm->vtProdText;
    t.Append();
    t.FieldByName("Cis").SetAsInteger(cis);
    t.FieldByName("Typ").SetAsInteger(typ);
    t.FieldByName("Text").SetAsString(text);
    t.Post();
  }

  struct Product {
    int32_t Cis;
    int32_t Znacka;
    int32_t Stock;
    std::string Naz;
    bool PreOrder = false;
    int32_t Skupina = 0;
  };

  void AddProducts(const std::vector<Product>& products) {
    TMemTable& t = dm->vtProduct;
    for (const Product& p : products) {
      t.Append();
      t.FieldByName("Cis").SetAsInteger(p.Cis);
      t.FieldByName("Znacka").SetAsInteger(p.Znacka);
      t.FieldByName("SKL_SBB").SetAsInteger(p.Stock);
      t.FieldByName("Naz").SetAsString(p.Naz);
      t.FieldByName("FlagPreO").SetAsBoolean(p.PreOrder);
      t.FieldByName("Skupina").SetAsInteger(p.Skupina);
      t.Post();
    }
    t.MergeChangeLog();
  }

  // Collects, in table order, the Cis of every row the current filter leaves visible.
  std::vector<int32_t> VisibleProducts() {
    std::vector<int32_t> cis;
    TMemTable& t = dm->vtProduct;
    t.First();
    while (t.DoNext()) cis.push_back(t.FieldByName("Cis").AsInteger());
    return cis;
  }

  std::unique_ptr<TMainDM> dm;
};

// One situation: setup switches filters or session state, expected is the whole filter text
// ProcessFilters must produce.
struct FilterCase {
  const char* name;
  std::function<void(TMainDM&)> setup;
  std::string expected;
};

const FilterCase FilterCases[] = {
    {"Default", [](TMainDM&) {}, DefaultOffer},
    {"ActionsWithoutMemberships", [](TMainDM& dm) { dm.Filter.JenAkceAll = true; },
     "((FlagAkce = 1) OR (FlagSada = 1) OR (FlagZboZ = 1)) AND " + DefaultOffer},
    {"ActionsWithEveryMembership",
     [](TMainDM& dm) {
       dm.Filter.JenAkceAll = true;
       // The single action switch adds nothing beside "all actions"; only memberships add their
       // flags.
       dm.Filter.JenAkceFarebnyZorel = true;  // ignored beside "all actions"
       // With all three memberships, FlagFZor, FlagFDen and FlagTelO are inserted between FlagAkce
       // and FlagSada.
       for (TMemberType m : {FarebnyZorel, FiremnyDen, AkceOmietky}) dm.Session.Membership.include(m);
     },
     "((FlagAkce = 1) OR (FlagFZor = 1) OR (FlagFDen = 1) OR (FlagTelO = 1) OR (FlagSada = 1) OR (FlagZboZ = 1)) AND " +
         DefaultOffer},
    {"ActionsWithOneMembership",
     [](TMainDM& dm) {
       dm.Filter.JenAkceAll = true;
       // One membership adds only its own flag, here FlagFDen.
       dm.Session.Membership.include(FiremnyDen);
     },
     "((FlagAkce = 1) OR (FlagFDen = 1) OR (FlagSada = 1) OR (FlagZboZ = 1)) AND " + DefaultOffer},
    {"SingleActionKinds",
     [](TMainDM& dm) {
       // Without "all actions" only the chosen kinds appear and FlagAkce is left out.
       dm.Filter.JenAkceFarebnyZorel = true;
       dm.Filter.ActionSet = true;
       dm.Filter.GoodsFree = true;
     },
     "((FlagFZor = 1) OR (FlagSada = 1) OR (FlagZboZ = 1)) AND " + DefaultOffer},
    {"OnlySets", [](TMainDM& dm) { dm.Filter.ActionSet = true; }, "((FlagSada = 1)) AND " + DefaultOffer},
    {"GroupTagIgnoringCaseOnlyTextType14", [](TMainDM& dm) { dm.Filter.JenFarby = true; },
     "((Skupina = 3) OR (Skupina = 4)) AND " + DefaultOffer},
    {"TwoGroupSwitches",
     [](TMainDM& dm) {
       // The glaze tag matches group 4 and the lacquer tag group 6; both are joined by OR in one
       // section.
       dm.Filter.JenLazury = true;
       dm.Filter.JenLaky = true;
     },
     "((Skupina = 4) OR (Skupina = 6)) AND " + DefaultOffer},
    {"GroupTagNobodyCarries", [](TMainDM& dm) { dm.Filter.JenDrogeria = true; }, DefaultOffer},
    {"ExactGroupWinsOverTags",
     [](TMainDM& dm) {
       // An exact group replaces the tag groups 3 and 4, even though no group text names 17.
       dm.Filter.JenFarby = true;
       dm.Filter.JenPresny = true;
       dm.Filter.JenPresnyID = 17;
     },
     "((Skupina = 17)) AND " + DefaultOffer},
    {"PreOrderMode", [](TMainDM& dm) { dm.PreOrderMode = true; }, "((FlagPreO = 1))"},
    {"VandrolMember", [](TMainDM& dm) { dm.Session.Membership.include(SortVandrol); },
     "((SKL_SBB > 0) OR (Znacka IN (10)) OR (Znacka IN (1,2,3,4,5,9,11,12,15)))"},
    {"BaseAndExtendedAssortment",
     [](TMainDM& dm) {
       dm.Filter.JenZakladna = true;
       dm.Filter.JenRozsirena = true;
     },
     DefaultOffer + " AND ((Znacka IN (1,2,3,4,5,9,11,12,15)) OR (Znacka IN (6,7,8,13,14,10)))"},
    {"RootConditions",
     [](TMainDM& dm) {
       // Each root condition is appended with AND after the offer, in the order of the expected
       // text; the apostrophe in the phrase is doubled inside the quoted literal.
       dm.Filter.JenZadane = true;
       dm.Filter.JenSkladem = true;
       dm.Filter.JenVyrobce = true;
       dm.Filter.JenVyrobceID = 42;
       dm.Filter.JenVyprodej = true;
       dm.Filter.JenNovinky = true;
       dm.Filter.Fulltext = true;
       dm.Filter.FulltextPhrase = "O'Neil";
     },
     DefaultOffer +
         " AND (Mnoz > 0) AND (SKL_SBB > 0) AND (CDo = 42) AND ((FlagVypr = 1) or (VyprSKL_SBB = 1))"
         " AND (FlagNewP = 1) AND (Naz LIKE '%O''Neil%')"},
    {"PhraseWithoutFulltextSwitch", [](TMainDM& dm) { dm.Filter.FulltextPhrase = "x"; }, DefaultOffer},
    {"PhraseWithWildcardsTakenLiterally",
     [](TMainDM& dm) {
       dm.Filter.Fulltext = true;
       // Percent, underscore and backslash are each escaped with a backslash and an ESCAPE clause
       // is added, so they match only themselves.
       dm.Filter.FulltextPhrase = "50%_a\\b";
     },
     DefaultOffer + " AND (Naz LIKE '%50\\%\\_a\\\\b%' ESCAPE '\\')"},
};

TEST_F(ProductFiltersTest, BuildsTheExpressionOfEachSituation) {
  for (const FilterCase& c : FilterCases) {
    SCOPED_TRACE(c.name);
    // Resetting every input, including the stock column, makes each case start from the default
    // offer.
    dm->Filter.Reset();
    dm->Session.Reset();
    dm->PreOrderMode = false;
    dm->CurrentStockField = "SKL_SBB";
    c.setup(*dm);
    dm->ProcessFilters();
    EXPECT_EQ(dm->vtProduct.FilterText(), c.expected);
    EXPECT_TRUE(dm->vtProduct.Filtered());
    EXPECT_TRUE(dm->vtProduct.FilterCaseInsensitive());
  }
}

TEST_F(ProductFiltersTest, UnknownStockColumnIsReportedAndTheOldFilterStays) {
  dm->ProcessFilters();
  dm->CurrentStockField = "SKL_ZA";
  EXPECT_THROW(dm->ProcessFilters(), EFilterError);
  EXPECT_EQ(dm->vtProduct.FilterText(), DefaultOffer);
}

TEST_F(ProductFiltersTest, SelectsTheRightProducts) {
  // Fields in order: Cis, brand, stock, name, pre-order, group.
  AddProducts({
      {1, 1, 0, "Farba O'Neil biela", false, 3},  // base brand "1": always offered
      {2, 6, 5, "ČISTIČ štetcov", false, 4},      // brand "6" in stock
      {3, 6, 0, "Lazúra dub", true, 6},           // brand "6" sold out, but on pre-order
      {4, 10, 5, "Vandrol lak", false, 6},        // brand "I" in stock: only for its network
      {5, 10, 0, "Vandrol farba", false, 3},      // brand "I" sold out
      {6, 9, 2, "Riedidlo R_1", false, 0},        // base brand "D"
  });

  struct Case {
    const char* name;
    std::function<void(TMainDM&)> setup;
    std::vector<int32_t> expected;
  };
  // Default shows 1 and 6 as base brands and 2 as brand 6 in stock; 3 has no stock and 4 and 5 are
  // brand 10.
  const Case cases[] = {
      {"Default", [](TMainDM&) {}, {1, 2, 6}},
      {"VandrolMember", [](TMainDM& dm) { dm.Session.Membership.include(SortVandrol); }, {1, 2, 4, 5, 6}},
      {"PreOrderWhateverTheStock", [](TMainDM& dm) { dm.PreOrderMode = true; }, {3}},
      {"InStockOnly", [](TMainDM& dm) { dm.Filter.JenSkladem = true; }, {2, 6}},
      {"PhraseWithQuote",
       [](TMainDM& dm) {
         // Upper-case letters in the name still match the lower-case phrase, and the apostrophe is
         // quoted.
         dm.Filter.Fulltext = true;
         dm.Filter.FulltextPhrase = "o'neil";
       },
       {1}},
      {"PhraseIgnoringCase",
       [](TMainDM& dm) {
         // Matching ignoring case also covers the accented capitals of "ČISTIČ".
         dm.Filter.Fulltext = true;
         dm.Filter.FulltextPhrase = "čistič";
       },
       {2}},
      {"PhraseWildcardTakenLiterally",
       [](TMainDM& dm) {
         // The underscore is taken literally, so only "Riedidlo R_1" matches.
         dm.Filter.Fulltext = true;
         dm.Filter.FulltextPhrase = "_";
       },
       {6}},
      {"PaintGroups", [](TMainDM& dm) { dm.Filter.JenFarby = true; }, {1, 2}},
      {"ExtendedAssortmentVandrol",
       [](TMainDM& dm) {
         // Brands 6 and 10 form the extended list here, so 2, 4 and 5 pass; 3 has no stock and is
         // not on pre-order mode.
         dm.Session.Membership.include(SortVandrol);
         dm.Filter.JenRozsirena = true;
       },
       {2, 4, 5}},
      {"BaseAndExtended",
       [](TMainDM& dm) {
         // Base and extended together add no restriction beyond the offer, so the default rows
         // stay.
         dm.Filter.JenZakladna = true;
         dm.Filter.JenRozsirena = true;
       },
       {1, 2, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm->Filter.Reset();
    dm->Session.Reset();
    dm->PreOrderMode = false;
    c.setup(*dm);
    dm->ProcessFilters();
    EXPECT_EQ(VisibleProducts(), c.expected);
  }
}

} // namespace
} // namespace tonvel
