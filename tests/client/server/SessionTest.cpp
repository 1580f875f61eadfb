// The session operations of the data module without a server: applying a
// login answer, restoring profiles offline, the data check, log-out.
#include "client/server/SessionXml.h"
#include "client/core/TMainDM.h"

#include "client/ClientTestSupport.h"
#include "client/SessionTestData.h"
#include "common/AppPaths.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace tonvel {
namespace {

// Builds a new TMainDM after the base setup and destroys it before the base teardown runs, so the
// module is gone before the base cleans up.
class SessionTest : public test::ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    dm = std::make_unique<TMainDM>();
  }
  void TearDown() override {
    dm.reset();
    ClientFixture::TearDown();
  }

  // A login answer applied as the login exchange applies it.
  void login(tvRTSessionData data, const std::string& username, const std::string& password, bool savePassword,
             bool setDefault = false) {
    // Sets LoginParams from the customer and user of the answer, as the login exchange does, then
    // applies the answer. setDefault marks the profile that RestoreDefaultProfile later finds.
    dm->LoginParams.Create(data.Customer->CDo, data.User->UserID, username, password);
    dm->LoginParams.SavePassword = savePassword;
    dm->LoginParams.SetDefault = setDefault;
    dm->UpdateSession(data);
  }
  bool findProfile(int32_t cdo, int64_t userId) {
    // Profiles are keyed by customer number and user id. A successful FindKey also makes that row
    // current, which userField then reads.
    return dm->vtUser.FindKey({Variant(cdo), Variant(static_cast<long long>(userId))});
  }
  std::string userField(const char* name) { return dm->vtUser.FieldByName(name).AsString(); }

  std::unique_ptr<TMainDM> dm;
};

// Reset returns the defaults of no customer: delivery and package surcharge allowed, wholesale
// prices, an empty membership and the budget switched off.
TEST_F(SessionTest, ResetGivesTheDefaultsOfNoCustomer) {
  TSession s;
  s.CDo = 5;
  s.Membership.include(SortVandrol);
  s.SaleBudgetEnabled = s.SaleBudgetVisible = true;
  EXPECT_TRUE(s.IsBudgetEnabled());
  EXPECT_TRUE(s.IsMemberOf(SortVandrol));
  EXPECT_FALSE(s.IsMemberOf(8)) << "outside the set";
  s.Reset();
  EXPECT_EQ(s.CDo, 0);
  EXPECT_TRUE(s.PovolitZavoz);
  EXPECT_TRUE(s.ZdrazitBaleni);
  EXPECT_EQ(s.PriceCalcType, pctWholesale);
  EXPECT_FALSE(s.IsMemberOf(SortVandrol));
  EXPECT_FALSE(s.IsBudgetEnabled());
}

// One login does several things. It fills Session from the customer flags and keeps the AccessID.
// It drops the large data sets from SessionData, loads two invoice rows into vtSaldo, and stores
// the profile row with its XML. Because setDefault and SavePassword are set, it also writes the
// credentials to the configuration.
TEST_F(SessionTest, LoginAnswerFillsSessionProfileDiscountsAndInvoices) {
  login(test::FullSessionData(1001), "barvy", "heslo", true, /*setDefault=*/true);

  const TSession& s = dm->Session;
  EXPECT_EQ(s.CDo, 1001);
  EXPECT_EQ(s.CD1, 900);
  EXPECT_TRUE(s.Dluznik);
  EXPECT_TRUE(s.PovolitAkce);
  EXPECT_TRUE(s.PodMinCenu);
  EXPECT_FALSE(s.ZdrazitBaleni) << "flag absent";
  EXPECT_FALSE(s.NauctovatDopravu) << "NoShippingFee set";
  EXPECT_TRUE(s.PovolitZavoz);
  EXPECT_EQ(s.DatumDopr.days(), DateTime::encode(2026, 12, 15).days());
  EXPECT_EQ(s.ObchodniPrirazka, Currency::parse("2.5"));
  EXPECT_TRUE(s.SaleBudgetEnabled);
  EXPECT_EQ(s.SaleBudgetPercent, Currency::parse("3"));
  EXPECT_EQ(s.PriceCalcType, pctRetail);
  EXPECT_EQ(s.PriceCalcMode, pcmByClient);
  EXPECT_TRUE(s.IsMemberOf(FarebnyZorel));
  EXPECT_TRUE(s.IsMemberOf(AkceOmietky));
  EXPECT_FALSE(s.IsMemberOf(FiremnyDen));

  EXPECT_EQ(dm->LoginParams.AccessID, 987654321012LL);
  EXPECT_FALSE(dm->SessionData->Rabat->RabatDataSet.present()) << "data sets are not kept";
  EXPECT_FALSE(dm->SessionData->InvoiceBalance->InvoiceDataSet.present());

  EXPECT_EQ(dm->vtSaldo.RecordCount(), 2);
  ASSERT_TRUE(findProfile(1001, 0));
  EXPECT_EQ(userField("Company"), "Barvy & Laky s.r.o. <Žilina>");
  EXPECT_EQ(userField("ContactName"), "Jana Nováková");
  EXPECT_EQ(dm->vtUser.FieldByName("LoginCount").AsInteger(), 1);
  EXPECT_FALSE(userField("Address").empty());
  tvRTSessionData stored;
  StructFromXml(userField("XmlData"), stored);
  EXPECT_EQ(stored.Customer->Name, dm->SessionData->Customer->Name);
  EXPECT_FALSE(stored.Rabat->RabatDataSet.present());

  EXPECT_EQ(dm->GlobalConfig->fCDo, 1001);
  EXPECT_EQ(dm->GlobalConfig->fUserID, 0);
  EXPECT_EQ(dm->GlobalConfig->fUsername, "barvy");
  EXPECT_EQ(dm->GlobalConfig->fPassword, "heslo");
  // Both local tables are written to disk during the login.
  EXPECT_TRUE(std::filesystem::exists(Paths().LocalDBDir + "User"));
  EXPECT_TRUE(std::filesystem::exists(Paths().LocalDBDir + "Rabat"));
}

// Passwords are stored only for customer logins (user id 0). A login without saving still replaces
// an earlier stored password ("treti"). A staff login stores neither username nor password, even
// with saving on.
TEST_F(SessionTest, PasswordRulesOfCustomerAndStaffLogins) {
  struct Step {
    const char* what;
    int64_t userId;
    const char* password;
    bool save;
    const char* storedUser;
    const char* storedPassword;
  };
  // Steps run in order on one installation.
  const Step steps[] = {
      {"customer, not saved, none before", 0, "prvni", false, "barvy", ""},
      {"customer, saved", 0, "druhe", true, "barvy", "druhe"},
      {"customer, not saved, one before: replaced", 0, "treti", false, "barvy", "treti"},
      {"staff with saving on", 55, "obchodnik", true, "", ""},
  };
  // Counts the customer logins so far: 1, 2, 3 across the three customer steps.
  int count = 0;
  for (const Step& s : steps) {
    login(test::FullSessionData(1001, s.userId), "barvy", s.password, s.save);
    ASSERT_TRUE(findProfile(1001, s.userId)) << s.what;
    EXPECT_EQ(userField("Username"), s.storedUser) << s.what;
    EXPECT_EQ(userField("Password"), s.storedPassword) << s.what;
    if (s.userId == 0) {
      EXPECT_EQ(dm->vtUser.FieldByName("LoginCount").AsInteger(), ++count) << s.what;
    }
  }
}

// A login replaces the discount rows of its own customer and the general rows (CDo 0) but keeps
// other customers' rows. With a head office, that office's rows are replaced as well.
TEST_F(SessionTest, DiscountsOfOtherCustomersStay) {
  using R = test::RabatRow;
  // Starts from an empty table so the counts reflect only these logins.
  dm->vtRabat.EmptyDataSet();
  tvRTSessionData other = test::FullSessionData(2002);
  other.Customer->CD1 = 0;
  other.Rabat->RabatDataSet->DataSetStream = test::RabatStream({R{2002, 1, 1, "7"}, R{0, 1, 1, "1"}});
  login(other, "jiny", "x", false);

  tvRTSessionData data = test::FullSessionData(1001);
  data.Customer->CD1 = 0;
  data.Rabat->RabatDataSet->DataSetStream =
      test::RabatStream({R{1001, 1, 1, "5"}, R{1001, 1, 2, "6"}, R{0, 2, 1, "1.5"}});
  login(data, "barvy", "x", false);

  std::map<int32_t, int> perCustomer;
  dm->vtRabat.First();
  while (!dm->vtRabat.Eof()) {
    ++perCustomer[dm->vtRabat.FieldByName("CDo").AsInteger()];
    dm->vtRabat.Next();
  }
  // The general row count stays 1, so the second login replaced the first login's general row
  // instead of adding to it.
  EXPECT_EQ(perCustomer, (std::map<int32_t, int>{{0, 1}, {1001, 2}, {2002, 1}}));

  // With a head office its rows are replaced too.
  data.Customer->CD1 = 2002;
  data.Rabat->RabatDataSet->DataSetStream = test::RabatStream({R{1001, 1, 1, "5"}});
  login(data, "barvy", "x", false);
  // With head office 2002, the rows of 2002, 1001 and 0 are all replaced by the single new row.
  EXPECT_EQ(dm->vtRabat.RecordCount(), 1);
}

TEST_F(SessionTest, DamagedDataSetFailsBeforeAnythingChanges) {
  login(test::FullSessionData(1001), "barvy", "x", false);
  const int rabatRows = dm->vtRabat.RecordCount();
  tvRTSessionData data = test::FullSessionData(1001);
  // Four arbitrary bytes that do not form a data set; together with the missing invoice data set,
  // UpdateSession throws and the discount rows keep their count.
  data.Rabat->RabatDataSet->DataSetStream = {1, 2, 3, 4};
  data.InvoiceBalance->InvoiceDataSet.reset();
  EXPECT_ANY_THROW(dm->UpdateSession(data));
  EXPECT_EQ(dm->vtRabat.RecordCount(), rabatRows);
}

// A new TMainDM, with no server, restores the default profile: it becomes active but not logged
// in, and takes its credentials and session from the stored row. No dialog appears.
TEST_F(SessionTest, NextStartRestoresTheDefaultProfileOffline) {
  login(test::FullSessionData(1001), "barvy", "heslo", true, /*setDefault=*/true);
  const TSession before = dm->Session;
  dm.reset();

  dm = std::make_unique<TMainDM>();
  EXPECT_FALSE(dm->ProfileActive);
  dm->RestoreDefaultProfile();
  EXPECT_TRUE(dm->ProfileActive);
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_EQ(dialogs->count(), 0u);
  EXPECT_EQ(dm->LoginParams.Username, "barvy");
  EXPECT_EQ(dm->LoginParams.Password, "heslo");
  EXPECT_EQ(dm->Session.CDo, before.CDo);
  EXPECT_EQ(dm->Session.PriceCalcType, before.PriceCalcType);
  EXPECT_EQ(dm->Session.ObchodniPrirazka, before.ObchodniPrirazka);
  EXPECT_EQ(dm->Session.Membership, before.Membership);
  EXPECT_EQ(dm->SessionData->Customer->Name, "Barvy & Laky s.r.o. <Žilina>");

  // A cart backup names another profile: that one is looked for.
  dm->ProfileActive = false;
  // No profile exists for customer 3003 and user 0, so the offline warning appears and the profile
  // stays inactive.
  dm->RestoreDefaultProfile(true, 3003, 0);
  EXPECT_FALSE(dm->ProfileActive);
  ASSERT_EQ(dialogs->count(), 1u);
  const auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Warning);
  EXPECT_EQ(m.instruction, "Offline přihlášení se nezdařilo!");
  EXPECT_EQ(m.content, "Zkuste se přihlásit nejprve v režimu online.");
  EXPECT_EQ(m.detail, "Uživatelský profil nebyl v databázi nalezen.");
  EXPECT_EQ(m.footerLine, "Reakce na událost: Offline přihlášení");
}

// With LoginParams.CDo 0, InitSession gives the reset values and shows no dialog.
TEST_F(SessionTest, NoCustomerLeavesTheResetValues) {
  dm->Session.CDo = 5;
  dm->Session.PovolitZavoz = false;
  dm->LoginParams.CDo = 0;
  dm->InitSession();
  EXPECT_EQ(dm->Session.CDo, 0);
  EXPECT_TRUE(dm->Session.PovolitZavoz);
  EXPECT_TRUE(dm->Session.ZdrazitBaleni);
  EXPECT_EQ(dm->Session.PriceCalcType, pctWholesale);
  EXPECT_EQ(dialogs->count(), 0u);
}

TEST_F(SessionTest, UnreadableProfileGivesItsWarningAndAnEmptySession) {
  login(test::FullSessionData(1001), "barvy", "heslo", true);
  ASSERT_TRUE(findProfile(1001, 0));
  dm->vtUser.Edit();
  // Cut-off XML that cannot be parsed as session data.
  dm->vtUser.FieldByName("XmlData").SetAsString("<tvRTSessionData><Customer");
  dm->vtUser.Post();
  dm->ProfileActive = false;
  // The credentials are left blank; the later check shows that InitSession still fills in the
  // username from the profile row.
  dm->LoginParams.Create(1001, 0, "", "");

  dm->InitSession();
  ASSERT_EQ(dialogs->count(), 1u);
  const auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Warning);
  EXPECT_EQ(m.instruction, "Chyba načítání profilu!");
  EXPECT_EQ(m.content,
            "Pokus o načtení uživatelského profilu skončil chybou. Přihlaste se na server pro odstranění problému.");
  EXPECT_EQ(m.detail, "");
  EXPECT_EQ(m.footerLine, "");
  EXPECT_FALSE(dm->ProfileActive) << "left as it was";
  EXPECT_EQ(dm->LoginParams.Username, "barvy") << "the steps after the warning still run";
  // An empty session data object, not the reset values.
  EXPECT_EQ(dm->Session.CDo, 0);
  // An empty session data object gives false flags and pctUnknown, unlike Reset's true flags and
  // wholesale prices.
  EXPECT_FALSE(dm->Session.PovolitZavoz);
  EXPECT_FALSE(dm->Session.ZdrazitBaleni);
  EXPECT_FALSE(dm->Session.PovolitAkce);
  EXPECT_EQ(dm->Session.PriceCalcType, pctUnknown);
  EXPECT_TRUE(dm->Session.ObchodniPrirazka.isZero());
}

// 400 extra stocks push the XML past 20000 characters. The row is stored with an empty XmlData,
// while the online SessionData keeps all 401 stocks. A later restore warns, but the rest of the
// row stays intact.
TEST_F(SessionTest, ProfileTooLongForItsColumnIsNotStored) {
  tvRTSessionData data = test::FullSessionData(1001);
  for (int i = 0; i < 400; ++i) {
    tvRTStockItem& st = data.Stock->StockList.add();
    st.StockID = i;
    st.StockName = "Sklad číslo " + std::to_string(i);
  }
  // Guards that the generated XML really exceeds 20000 characters.
  ASSERT_GT(StructToXml(data).size(), 20000u);
  login(data, "barvy", "heslo", true, true);
  EXPECT_EQ(dm->SessionData->Stock->StockList.size(), 401u) << "the online session keeps everything";
  ASSERT_TRUE(findProfile(1001, 0));
  EXPECT_EQ(userField("XmlData"), "");
  dm.reset();

  dm = std::make_unique<TMainDM>();
  dm->RestoreDefaultProfile();
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Chyba načítání profilu!");
  ASSERT_TRUE(findProfile(1001, 0));
  EXPECT_EQ(userField("Password"), "heslo") << "the rest of the row is intact";
  EXPECT_EQ(userField("Company"), "Barvy & Laky s.r.o. <Žilina>");
  EXPECT_EQ(dm->vtUser.FieldByName("LoginCount").AsInteger(), 1);
  EXPECT_EQ(dm->LoginParams.Username, "barvy");
}

// Data counts as fresh only when the file exists, its time falls on the same day as now, and now
// is less than life minutes later. So 60 minutes with a life of 60 is stale, as is 2 minutes
// across midnight.
TEST_F(SessionTest, ProductDataIsFreshOnlyWhenWrittenTodayWithinItsLife) {
  const std::string product = Paths().DBDir + "Product";
  const DateTime today = DateTime::today();
  const struct {
    const char* what;
    bool fileExists;
    DateTime fileTime;
    DateTime now;
    int32_t life;
    bool fresh;
  } cases[] = {
      {"no file", false, today.addDays(0.5), today.addDays(0.5 + 1.0 / 1440), 60, false},
      {"written an hour ago, life 2 hours", true, today.addDays(10.0 / 24), today.addDays(11.0 / 24), 120, true},
      {"written 60 minutes ago, life 60", true, today.addDays(10.0 / 24), today.addDays(11.0 / 24), 60, false},
      {"life 0", true, today.addDays(10.0 / 24), today.addDays(10.0 / 24), 0, false},
      {"yesterday 23:59, now 00:01", true, today.addDays(-1.0 / 1440), today.addDays(1.0 / 1440), 100000, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(product);
    // The file's content does not matter; the time compared comes from ProductFileTime, set on the
    // next line.
    if (c.fileExists) std::ofstream(product) << "x";
    dm->ProductFileTime = c.fileTime;
    dm->GlobalConfig->fClientDataLife = c.life;
    EXPECT_EQ(dm->IsProductDataFresh(c.now), c.fresh) << c.what;
  }
}

// With a life of 0 the data is stale: the download callback runs and AlertDisabled is set. With a
// fresh file and a life of 60, the recalculation callback runs.
TEST_F(SessionTest, DataCheckChoosesDownloadOrRecalculation) {
  std::vector<std::string> calls;
  dm->OnDataCheckDownload = [&] { calls.push_back("download"); return true; };
  dm->OnDataCheckRecalc = [&] { calls.push_back("recalc"); return true; };
  dm->GlobalConfig->fClientDataLife = 0;
  dm->CheckData();
  EXPECT_TRUE(dm->AlertDisabled);
  std::ofstream(Paths().DBDir + "Product") << "x";
  dm->ProductFileTime = DateTime::now();
  dm->GlobalConfig->fClientDataLife = 60;
  dm->CheckData();
  EXPECT_EQ(calls, (std::vector<std::string>{"download", "recalc"}));
}

// ResetUserLogin clears the login flags, the ticker, the overdue total, SessionData, Session,
// LoginParams and the invoice table, and calls OnRefreshForm once. It leaves the discount rows and
// the stored profiles untouched.
TEST_F(SessionTest, LogOutClearsTheSessionButKeepsProfilesAndDiscounts) {
  login(test::FullSessionData(1001), "barvy", "heslo", true);
  dm->LoggedIn = dm->ProfileActive = true;
  dm->OverdueTotal = Currency::parse("10");
  dm->Ticker = 100;
  int refreshed = 0;
  dm->OnRefreshForm = [&] { ++refreshed; };
  const int rabatRows = dm->vtRabat.RecordCount();

  dm->ResetUserLogin();
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_FALSE(dm->ProfileActive);
  EXPECT_EQ(dm->Ticker, 0);
  EXPECT_TRUE(dm->OverdueTotal.isZero());
  EXPECT_FALSE(dm->SessionData.present());
  EXPECT_EQ(dm->Session.CDo, 0);
  EXPECT_TRUE(dm->Session.PovolitZavoz);
  EXPECT_EQ(dm->LoginParams.CDo, 0);
  EXPECT_EQ(dm->LoginParams.Username, "");
  EXPECT_EQ(dm->LoginParams.Password, "");
  EXPECT_FALSE(dm->vtSaldo.Active());
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(dm->vtRabat.RecordCount(), rabatRows);
  EXPECT_TRUE(findProfile(1001, 0));
}

} // namespace
} // namespace tonvel
