/*
 * Constant word tables from which the demo catalogue's assortment groups, makers and product names
 * are built, all fixed at compile time. Groups ties each assortment group to one DemoCategory;
 * Categories, indexed by that enum, gives each category spans of nouns, product lines, variants
 * and package sizes, plus price bounds and a per-piece fee. Makers names a main and a second
 * category for each maker, which index into Categories to find the words for that maker's
 * products. Because Categories is indexed by the enum, the order of DemoCategory and the order of
 * Categories' rows must stay the same.
 */
#pragma once
// Word lists of the demo catalogue: makers, assortment groups and the parts
// product names are made of (Slovak and Czech, as the distributor's
// catalogue mixes both). All makers and product lines are invented.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tonvel::Internal {

// The fifteen brand codes; a product's Znacka is the 1-based position.
inline constexpr std::array<std::string_view, 15> BrandCodes = {"1", "2", "3", "4", "5", "6", "A", "C",
                                                                "D", "I", "N", "T", "U", "V", "Z"};

// catCount comes last and is the number of real categories (ten); it sizes Categories, so a new
// category goes before it and needs a row at the same position in Categories.
enum DemoCategory : int { catFar, catLaz, catLak, catRie, catSpr, catLep, catTon, catDro, catDop, catOmi, catCount };

// One assortment group: Number is its Skupina value and Category chooses the word set its products
// draw from.
struct DemoGroupWords {
  int32_t Number;           // Skupina
  DemoCategory Category;
  std::string_view Zkr;     // at most 12 characters
  std::string_view Text;    // at most 30 characters, carries the filter tags
  std::string_view Desc;
};

// Numbers ascend and their tens digit follows the category (11 to 13 for catFar, 21 and 22 for
// catLaz, and so on), with 95 under catOmi; group 32's text carries two tags, LAK and FAR, and
// group 95's text carries none.
inline constexpr DemoGroupWords Groups[] = {
    {11, catFar, "FAR-INT", "Farby interiérové [FAR]", "Interiérové disperzné farby na steny a stropy"},
    {12, catFar, "FAR-FAS", "Farby fasádne [FAR]", "Fasádne farby akrylátové a silikónové"},
    {13, catFar, "FAR-KOV", "Farby na kov [FAR]", "Syntetické a akrylové farby na kov"},
    {21, catLaz, "LAZ-DRE", "Lazúry na drevo [LAZ]", "Tenkovrstvé a hrubovrstvé lazúry na drevo"},
    {22, catLaz, "LAZ-OLE", "Oleje na drevo [LAZ]", "Oleje na terasy a záhradný nábytok"},
    {31, catLak, "LAK-DRE", "Laky na drevo [LAK]", "Vrchné laky na drevo a parkety"},
    {32, catLak, "LAK-EMA", "Emaily [LAK][FAR]", "Syntetické emaily, farba aj lak v jednom"},
    {41, catRie, "RIE-SYN", "Riedidlá [RIE]", "Riedidlá a rozpúšťadlá"},
    {42, catRie, "RIE-ODS", "Odstraňovače [RIE]", "Odstraňovače starých náterov"},
    {51, catSpr, "SPR-AKR", "Spreje akrylové [SPR]", "Akrylové farby a laky v spreji"},
    {52, catSpr, "SPR-TEC", "Technické spreje [SPR]", "Technické a žiaruvzdorné spreje"},
    {61, catLep, "LEP-LEP", "Lepidlá [LEP]", "Montážne a disperzné lepidlá"},
    {62, catLep, "LEP-TME", "Tmely a silikóny [LEP]", "Tmely, silikóny a montážne peny"},
    {71, catTon, "TON-PAS", "Tónovacie pasty [TON]", "Tónovacie pasty a koncentráty"},
    {72, catTon, "TON-BAZ", "Tónovacie bázy [TON]", "Bázy pre tónovací systém"},
    {81, catDro, "DRO-CIS", "Drogéria [DRO]", "Čistiace a pracie prostriedky"},
    {82, catDro, "DRO-HYG", "Hygiena domácnosti [DRO]", "Mydlá a hygienické potreby"},
    {91, catDop, "DOP-NAR", "Štetce a valčeky [DOP]", "Maliarske náradie"},
    {92, catDop, "DOP-PAS", "Pásky a fólie [DOP]", "Zakrývacie pásky a fólie"},
    {93, catDop, "DOP-BRU", "Brúsivo [DOP]", "Brúsne papiere a hubky"},
    {95, catOmi, "OMI", "Omietky a stierky", "Omietky, stierky a lepiace malty"},
};

// One package size of a category: its label, its weight and its price relative to the category's
// smallest size.
struct DemoSize {
  std::string_view Text;
  int Tenths;  // weight of one piece in tenths of a kilogram
  // By this rule a size with factor 520 on a base price of 1000 cents costs 5200 cents; every size
  // table here starts with factor 100, its smallest size.
  int PriceFactor;  // per cent of the category's base price
};

// The spans view the constexpr arrays in Words, which have static storage, so they stay valid for
// the whole program.
struct DemoCategoryWords {
  std::span<const std::string_view> Nouns;
  std::span<const std::string_view> Lines;
  std::span<const std::string_view> Variants;
  std::span<const DemoSize> Sizes;
  // Bounds for the size whose PriceFactor is 100, the first entry of each size table; larger sizes
  // scale from that base.
  int MinCents;  // base price range of the smallest size
  int MaxCents;
  // Set only for thinners (10 cents) and sprays (5 cents); every other category has 0.
  int SpdCents;  // fixed fee per piece (recycling), 0 for none
};

namespace Words {
inline constexpr std::string_view FarNouns[] = {"Interiérová farba", "Fasádna farba", "Syntetická farba",
                                                "Disperzní barva", "Farba na kov", "Farba na betón",
                                                "Vnitřní malířská barva"};
inline constexpr std::string_view FarLines[] = {"Primacolor", "Fasadex", "Kovolux", "Betonit", "Bielin", "Aquadekor"};
inline constexpr std::string_view FarVariants[] = {"biela", "slonová kosť", "béžová", "svetlošedá", "antracit",
                                                   "červenohnedá", "zelená", "modrá", "žltá", "čierna", "bílá",
                                                   "šedá"};
// Sizes ascend in weight and price; the 0,75 l tin weighs 0.9 kg, the 15 kg bucket weighs 15.5 kg
// and costs 13 times the smallest size.
inline constexpr DemoSize FarSizes[] = {{"0,75 l", 9, 100}, {"2,5 l", 30, 280}, {"5 l", 65, 520},
                                        {"10 l", 130, 950}, {"15 kg", 155, 1300}};
inline constexpr std::string_view LazNouns[] = {"Lazúra na drevo", "Tenkovrstvá lazúra", "Hrubovrstvá lazúra",
                                                "Olej na terasy", "Lazura na dřevo"};
inline constexpr std::string_view LazLines[] = {"Lazurin", "Woodcare", "Dubex", "Terasol"};
inline constexpr std::string_view LazVariants[] = {"bezfarebná", "dub", "orech", "teak", "palisander",
                                                   "mahagón", "borovica", "eben"};
inline constexpr DemoSize LazSizes[] = {{"0,75 l", 8, 100}, {"2,5 l", 26, 290}, {"5 l", 52, 540}};
inline constexpr std::string_view LakNouns[] = {"Lak na drevo", "Parketový lak", "Vrchný lak", "Email syntetický",
                                                "Lak na nábytek"};
inline constexpr std::string_view LakLines[] = {"Aqualak", "Parketol", "Synolak", "Glossit"};
inline constexpr std::string_view LakVariants[] = {"lesklý", "matný", "pololesklý", "hodvábny"};
inline constexpr DemoSize LakSizes[] = {{"0,375 l", 4, 100}, {"0,75 l", 8, 180}, {"2,5 l", 26, 520}};
inline constexpr std::string_view RieNouns[] = {"Riedidlo syntetické", "Riedidlo nitro", "Technický benzín",
                                                "Odstraňovač starých náterov", "Ředidlo do barev", "Acetón"};
inline constexpr std::string_view RieLines[] = {"Solvex", "Nitrosol", "Cleanit"};
// A single entry, so thinners still have a variant list of length one to pick from.
inline constexpr std::string_view RieVariants[] = {""};
inline constexpr DemoSize RieSizes[] = {{"0,4 l", 4, 100}, {"0,7 l", 7, 160}, {"1 l", 9, 210}, {"4 l", 36, 700}};
inline constexpr std::string_view SprNouns[] = {"Akrylový sprej", "Sprej na kov", "Základný sprej", "Lak v spreji",
                                                "Sprej žiaruvzdorný", "Sprej fluorescenčný"};
inline constexpr std::string_view SprLines[] = {"Colorspray", "Sprayfix", "Hotspray"};
inline constexpr std::string_view SprVariants[] = {"biela lesklá", "čierna matná", "strieborná", "zlatá",
                                                   "červená RAL 3000", "modrá RAL 5010", "bezfarebný lak"};
inline constexpr DemoSize SprSizes[] = {{"150 ml", 2, 100}, {"400 ml", 4, 170}};
inline constexpr std::string_view LepNouns[] = {"Lepidlo na polystyrén", "Montážne lepidlo", "Disperzné lepidlo",
                                                "Silikón sanitárny", "Akrylový tmel", "Montážna pena"};
inline constexpr std::string_view LepLines[] = {"Fixall", "Bondex", "Sealpro"};
inline constexpr std::string_view LepVariants[] = {"biely", "transparentný", "šedý", "hnedý"};
inline constexpr DemoSize LepSizes[] = {{"280 ml", 4, 100}, {"310 ml", 4, 110}, {"750 ml", 9, 220},
                                        {"5 kg", 50, 900}, {"25 kg", 250, 2600}};
inline constexpr std::string_view TonNouns[] = {"Tónovacia pasta", "Tónovacia báza", "Pigmentová pasta",
                                                "Tónovací koncentrát"};
inline constexpr std::string_view TonLines[] = {"Tintex", "Colormix"};
inline constexpr std::string_view TonVariants[] = {"oxidová žltá", "oxidová červená", "ultramarín", "zeleň",
                                                   "umbra", "čierna", "báza A", "báza B", "báza C"};
// Both small tubes weigh 1 tenth, 0.1 kg, the lowest weight the tenths scale can give above zero.
inline constexpr DemoSize TonSizes[] = {{"40 ml", 1, 100}, {"100 ml", 1, 210}, {"0,9 l", 11, 900},
                                        {"2,7 l", 32, 2400}};
inline constexpr std::string_view DroNouns[] = {"Univerzálny čistič", "Prostriedok na riad", "Prací gél",
                                                "Čistič okien", "Odmasťovač", "Tekuté mydlo", "Čisticí prostředek"};
inline constexpr std::string_view DroLines[] = {"Cleanix", "Brilo", "Frescal"};
inline constexpr std::string_view DroVariants[] = {"citrón", "levanduľa", "horská vôňa", "bez parfumu"};
inline constexpr DemoSize DroSizes[] = {{"0,5 l", 5, 100}, {"1 l", 10, 170}, {"3 l", 30, 420}, {"5 l", 50, 650}};
inline constexpr std::string_view DopNouns[] = {"Štetec plochý", "Valček maliarsky", "Maliarska páska",
                                                "Zakrývacia fólia", "Brúsny papier", "Špachtľa nerezová",
                                                "Vanička na farbu", "Teleskopická tyč"};
inline constexpr std::string_view DopLines[] = {"Profi", "Hobby", "Master"};
inline constexpr std::string_view DopVariants[] = {"25 mm", "50 mm", "75 mm", "18 cm", "25 cm", "zrnitosť 120",
                                                   "4 x 5 m", "38 mm x 50 m"};
// One size only, so every tool is priced at its category base, within the 80 to 2500 cent range
// set in Categories.
inline constexpr DemoSize DopSizes[] = {{"", 2, 100}};
inline constexpr std::string_view OmiNouns[] = {"Omietka silikónová", "Stierka vyrovnávacia", "Omietka akrylátová",
                                                "Lepiaca malta"};
inline constexpr std::string_view OmiLines[] = {"Omitex", "Stierpro"};
inline constexpr std::string_view OmiVariants[] = {"zrno 1,5 mm", "zrno 2 mm", "biela"};
// Only the 25 kg bag, weighing 250 tenths; its factor 100 makes its price the base drawn from 900
// to 3500 cents.
inline constexpr DemoSize OmiSizes[] = {{"25 kg", 250, 100}};
} // namespace Words

// Row i belongs to DemoCategory i; row 3, for instance, is catRie, with a smallest-size base of
// 180 to 600 cents and a 10-cent fee per piece.
inline constexpr DemoCategoryWords Categories[catCount] = {
    {Words::FarNouns, Words::FarLines, Words::FarVariants, Words::FarSizes, 350, 2400, 0},
    {Words::LazNouns, Words::LazLines, Words::LazVariants, Words::LazSizes, 600, 1900, 0},
    {Words::LakNouns, Words::LakLines, Words::LakVariants, Words::LakSizes, 450, 1800, 0},
    {Words::RieNouns, Words::RieLines, Words::RieVariants, Words::RieSizes, 180, 600, 10},
    {Words::SprNouns, Words::SprLines, Words::SprVariants, Words::SprSizes, 290, 900, 5},
    {Words::LepNouns, Words::LepLines, Words::LepVariants, Words::LepSizes, 190, 800, 0},
    {Words::TonNouns, Words::TonLines, Words::TonVariants, Words::TonSizes, 150, 700, 0},
    {Words::DroNouns, Words::DroLines, Words::DroVariants, Words::DroSizes, 90, 450, 0},
    {Words::DopNouns, Words::DopLines, Words::DopVariants, Words::DopSizes, 80, 2500, 0},
    {Words::OmiNouns, Words::OmiLines, Words::OmiVariants, Words::OmiSizes, 900, 3500, 0},
};

// CDo numbers run from 5001 to 5018 without gaps; Body 20 gives 10 points on a price of 500, and
// the two makers with Body 0 give none; where Main equals Second, all of that maker's products
// come from one category.
struct DemoMakerWords {
  int32_t CDo;
  std::string_view Zkr;
  std::string_view Naz;
  int32_t Body;  // loyalty points per 1000 of price
  DemoCategory Main;
  DemoCategory Second;
};

// Makers; the brand of maker i is BrandCodes[i % 15], so every brand occurs.
inline constexpr DemoMakerWords Makers[] = {
    {5001, "FARBEX", "Farbex Slovakia s.r.o.", 20, catFar, catLak},
    {5002, "LAKOCHEM", "Lakochem Trnava a.s.", 15, catLak, catRie},
    {5003, "BARVYPOL", "Barvy Polabí s.r.o.", 10, catFar, catLaz},
    {5004, "TATRALAK", "Tatralak Poprad a.s.", 25, catLak, catFar},
    {5005, "DREVOCARE", "Drevocare s.r.o.", 30, catLaz, catLak},
    {5006, "NITROSOL", "Nitrosol Zvolen s.r.o.", 5, catRie, catSpr},
    {5007, "LEPEX", "Lepex Záhorie s.r.o.", 12, catLep, catOmi},
    {5008, "SPRAYTEC", "Spraytec Morava s.r.o.", 8, catSpr, catRie},
    {5009, "TINTEX", "Tintex Color s.r.o.", 40, catTon, catFar},
    {5010, "VANDROL", "Vandrol Chemie s.r.o.", 35, catFar, catLaz},
    {5011, "DROGAPLUS", "Droga Plus s.r.o.", 0, catDro, catDro},
    {5012, "HRONTOOL", "Náradie Hron s.r.o.", 6, catDop, catDop},
    {5013, "OMITEX", "Omitex Stavebné hmoty a.s.", 10, catOmi, catLep},
    {5014, "AQUADEKOR", "Aquadekor Brno s.r.o.", 18, catFar, catTon},
    {5015, "KOVOLUX", "Kovolux Kysuce s.r.o.", 14, catSpr, catFar},
    {5016, "PARKETOL", "Parketol Nitra s.r.o.", 22, catLak, catLaz},
    {5017, "CLEANIX", "Cleanix Hygiene s.r.o.", 0, catDro, catRie},
    {5018, "HOBBYTOOL", "Hobbytool Česko s.r.o.", 4, catDop, catLep},
};

} // namespace tonvel::Internal
