/*
 * Checks DemoServerOptions::parse on argument lists. With no arguments it must give the defaults,
 * every switch must land in its field, and each bad list must throw std::invalid_argument with a
 * message containing "--". It also checks that helpText names every switch and the demo account
 * names.
 */
#include "demo-server/server/DemoServerOptions.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

// With no arguments the B2B port is 1225 and the doc port is 1224. HTTPS is used and every checked
// flag stays off.
TEST(DemoServerOptionsTest, DefaultsAreTheClientsPortsOverHttps) {
  const DemoServerOptions o = DemoServerOptions::parse({});
  EXPECT_EQ(o.b2bPort, 1225);
  EXPECT_EQ(o.docPort, 1224);
  EXPECT_FALSE(o.plainHttp);
  EXPECT_FALSE(o.simplePricing) << "the client's own pricing unless asked otherwise";
  EXPECT_FALSE(o.scenario.updateRequired);
  EXPECT_FALSE(o.scenario.emptyDocNumber);
  EXPECT_FALSE(o.scenario.exportForAll);
}

TEST(DemoServerOptionsTest, ReadsEverySwitch) {
  // Value switches take the next argument. "--system-message" splits "level:text" at the first
  // colon: "3:Pozor: test" gives level 3 and the text "Pozor: test", with the second colon kept in
  // the text. "--lose-answer" splits "method:count" the same way.
  const DemoServerOptions o = DemoServerOptions::parse(
      {"--data", "/tmp/x", "--b2b-port", "0", "--doc-port", "0", "--products", "500", "--seed", "7", "--plain-http",
       "--simple-pricing", "--update-empty", "--invalid-session", "--invalid-login", "--success-notify", "Hi", "--server-exception",
       "Boom", "--test-mode", "--system-message", "3:Pozor: test", "--overdue", "--delay-ms", "250",
       "--drop-connections", "3", "--empty-doc-number", "--export-for-all", "--lose-answer", "SaveOrder:2",
       "--fail-request", "GetData"});
  EXPECT_EQ(o.dataFolder, "/tmp/x");
  EXPECT_EQ(o.b2bPort, 0);
  EXPECT_EQ(o.products, 500);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.plainHttp);
  EXPECT_TRUE(o.simplePricing);
  // updateRequired is expected true although only "--update-empty" is passed, so that switch also
  // sets it.
  EXPECT_TRUE(o.scenario.updateRequired);
  EXPECT_TRUE(o.scenario.updateEmpty);
  EXPECT_TRUE(o.scenario.invalidSession);
  EXPECT_TRUE(o.scenario.invalidLogin);
  EXPECT_EQ(o.scenario.successNotify, "Hi");
  EXPECT_EQ(o.scenario.serverException, "Boom");
  EXPECT_TRUE(o.scenario.testMode);
  EXPECT_EQ(o.scenario.systemMessageLevel, 3);
  EXPECT_EQ(o.scenario.systemMessage, "Pozor: test");
  EXPECT_TRUE(o.scenario.overdue);
  EXPECT_EQ(o.scenario.delayMs, 250);
  EXPECT_EQ(o.scenario.dropConnections, 3);
  EXPECT_TRUE(o.scenario.emptyDocNumber);
  EXPECT_TRUE(o.scenario.exportForAll);
  EXPECT_EQ(o.scenario.loseAnswerMethod, "SaveOrder");
  EXPECT_EQ(o.scenario.loseAnswers, 2);
  // Without ":count", "--lose-answer" loses one answer.
  EXPECT_EQ(DemoServerOptions::parse({"--lose-answer", "SaveOrder"}).scenario.loseAnswers, 1);
  EXPECT_EQ(o.scenario.failRequest, "GetData");
}

TEST(DemoServerOptionsTest, RefusesBadInputWithTheSwitchNamed) {
  // Each list must be refused: a missing value; a port of 70000 or "12x"; a delay above 60000; a
  // negative drop count; level 5 or no level; empty message text; zero products; an unknown
  // switch; the same port for both services; a 3000-character notify text; an empty data folder;
  // an empty method or a zero count for "--lose-answer"; and an empty or missing "--fail-request".
  const std::vector<std::vector<std::string>> bad = {
      {"--b2b-port"},          {"--b2b-port", "70000"}, {"--b2b-port", "12x"},   {"--delay-ms", "60001"},
      {"--drop-connections", "-1"}, {"--system-message", "5:x"}, {"--system-message", "no level"},
      {"--system-message", "1:"}, {"--products", "0"}, {"--frobnicate"}, {"--b2b-port", "2000", "--doc-port", "2000"},
      {"--success-notify", std::string(3000, 'x')}, {"--data", ""}, {"--lose-answer", ":2"},
      {"--lose-answer", "SaveOrder:0"}, {"--lose-answer"}, {"--fail-request", ""}, {"--fail-request"}};
  for (const auto& args : bad) {
    try {
      DemoServerOptions::parse(args);
      // Reaching this line means parse accepted the list. args[0] names its first switch in the
      // failure.
      ADD_FAILURE() << "accepted " << args[0];
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("--"), std::string::npos) << e.what();
    }
  }
}

TEST(DemoServerOptionsTest, HelpNamesEverySwitchAndTheDemoAccounts) {
  const std::string help = DemoServerOptions::helpText();
  // Besides every switch, the help must name the demo accounts demo, zastupce, referent, pobocka
  // and blokace.
  for (const char* s : {"--data", "--b2b-port", "--doc-port", "--products", "--seed", "--plain-http", "--simple-pricing", "--update-required",
                        "--update-empty", "--invalid-session", "--invalid-login", "--success-notify", "--server-exception",
                        "--test-mode", "--system-message", "--overdue", "--delay-ms", "--drop-connections",
                        "--empty-doc-number", "--export-for-all", "--lose-answer", "--fail-request", "demo",
                        "zastupce", "referent", "pobocka", "blokace"})
    EXPECT_NE(help.find(s), std::string::npos) << s;
}

} // namespace
} // namespace tonvel
