/*
 * Gives each test its own demo server and data module. Once per suite it builds the table keys, a
 * demo data set and a server folder. Each test then points TMPDIR at its own temporary folder,
 * starts the server and starts the client against it. startClient needs a running server, because
 * it reads the server's CA file and B2B URL. TearDown frees the client before the server and then
 * restores TMPDIR. Server log lines are collected under a mutex, and served and requestsServed
 * count them, so a test can see which requests reached the server.
 */
#pragma once
// The data module against the real demo server, started in the test on
// free loopback ports over HTTPS, answering from the demo data set; the
// client uses a fresh installation folder, a private temporary folder and a
// recording launcher.

#include "client/ClientTestSupport.h"
#include "client/core/TMainDM.h"
#include "common/RecordingLauncher.h"
#include "demo-server/data/DemoDataset.h"
#include "demo-server/server/B2BHandler.h"
#include "demo-server/server/DatasetServiceData.h"
#include "demo-server/server/DemoServer.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tonvel::test {

class DemoServerFixture : public ClientFixture {
protected:
  // The data set and the server folder live for the whole suite, so every server start in every
  // test serves the same data from the same folders.
  static void SetUpTestSuite() {
    BuildTableKeys(TONVEL_KEYS_FILE);
    dataset_ = std::make_unique<DemoDataset>(DemoDatasetOptions{20260101, DemoDataset::MinProducts, {}});
    serverFolder_ = std::make_unique<testing::TempFolder>();
  }
  static void TearDownTestSuite() {
    dataset_.reset();
    serverFolder_.reset();
  }

  void SetUp() override {
    ClientFixture::SetUp();
    // The previous TMPDIR, or the fact that there was none, is kept so TearDown can put back
    // exactly that state.
    const char* old = std::getenv("TMPDIR");
    oldTmp = old ? std::optional<std::string>(old) : std::nullopt;
    // Code that reads TMPDIR now uses this test's own folder.
    setenv("TMPDIR", temp.path().c_str(), 1);
    startServer();
    startClient();
  }
  void TearDown() override {
    // The client is freed before the server it talks to, and both are freed before TMPDIR is
    // restored.
    dm.reset();
    server.reset();
    if (oldTmp) setenv("TMPDIR", oldTmp->c_str(), 1);
    else unsetenv("TMPDIR");
    ClientFixture::TearDown();
  }

  static const DemoDataset& data() { return *dataset_; }

  // A (re)start of the server; its sessions do not survive it.
  void startServer(int32_t dataLifeMinutes = 60, const ScenarioSwitches& scenario = {}) {
    // Any previous server is destroyed before the new one is built, so at most one runs at a time.
    server.reset();
    DemoServiceData served = DatasetServiceData(data(), serverFolder_->path() / "tables");
    served.dataLifeMinutes = dataLifeMinutes;
    DemoServerSettings settings;
    settings.dataFolder = serverFolder_->path() / "data";
    // Port 0 on both listeners leaves the port choice to the server; the client learns the B2B
    // address through b2bUrl().
    settings.b2bPort = 0;
    settings.docPort = 0;
    settings.scenario = scenario;
    // The callback takes logMutex, the same lock that served and requestsServed take, so counting
    // never races with appending. Lines are kept in arrival order.
    server = std::make_unique<DemoServer>(settings, std::move(served), [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      serverLog.emplace_back(line);
    });
    server->start();
  }

  // A program start on the same installation.
  void startClient() {
    dm.reset();
    dm = std::make_unique<TMainDM>();
    // The CA file is set first and ApplyChannelSettings then applies it, so the HTTPS channel can
    // verify the demo server's certificate before the URL is set.
    dm->GlobalConfig->fCaFile = server->caFile().string();
    dm->ApplyChannelSettings();
    dm->SetServerURL(server->b2bUrl());
    dm->AppLauncher = launcher;
    // Every data-check recalculation is counted and accepted by returning true.
    dm->OnDataCheckRecalc = [this] {
      ++recalculations;
      return true;
    };
  }

  // The username is passed twice to Create. The login is saved and made the default, and the
  // result of ProcessLogin is the result of this call.
  bool login(const std::string& username, int32_t cdo = 0, int64_t userId = 0) {
    dm->LoginParams.Create(cdo, userId, username, username);
    dm->LoginParams.SavePassword = true;
    dm->LoginParams.SetDefault = true;
    return dm->ProcessLogin();
  }

  // Requests of `method` the server has answered so far.
  size_t served(const std::string& method) {
    std::lock_guard lock(logMutex);
    // The method name is matched with a space on each side, so it does not match inside a longer
    // word; for example, "GetData" does not count a line that only has "GetDataEx".
    const std::string word = " " + method + " ";
    return static_cast<size_t>(std::count_if(serverLog.begin(), serverLog.end(),
                                             [&](const std::string& l) { return l.find(word) != std::string::npos; }));
  }
  size_t requestsServed() {
    std::lock_guard lock(logMutex);
    return serverLog.size();
  }

  // Returns an empty string when no dialog has been shown; otherwise the last dialog's three texts
  // joined by " / ".
  std::string lastDialogText() const {
    if (dialogs->count() == 0) return {};
    const auto m = dialogs->last();
    return m.instruction + " / " + m.content + " / " + m.detail;
  }

  // Reads the integer field of every row, starting from the first. It moves the table's cursor and
  // leaves it past the last row.
  static std::vector<int32_t> column(TMemTable& t, const char* field) {
    std::vector<int32_t> out;
    t.First();
    while (!t.Eof()) {
      out.push_back(t.FieldByName(field).AsInteger());
      t.Next();
    }
    return out;
  }

  static inline std::unique_ptr<DemoDataset> dataset_;
  static inline std::unique_ptr<testing::TempFolder> serverFolder_;

  testing::TempFolder temp;
  std::optional<std::string> oldTmp;
  std::mutex logMutex;
  std::vector<std::string> serverLog;
  std::unique_ptr<DemoServer> server;
  std::unique_ptr<TMainDM> dm;
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  int recalculations = 0;
};

} // namespace tonvel::test
