#pragma once
// The central data module: exactly one exists for the life of the process.
// It owns the settings, the login state, every table, both server
// connections and the inactivity timer; windows and the batch mode call its
// operations and never keep business data of their own.
//
// Throws: the constructor propagates only failures of the key file; every
// user operation catches its own errors and reports them through the
// message-dialog convention.

#include "client/GlobalConfig.h"
#include "common/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tonvel {

class TMainDM {
public:
  // Seconds of the inactivity timer after which an online login ends.
  static constexpr int32_t AutoLogoutSeconds = 5400;

  TMainDM();  // DataModuleCreate
  ~TMainDM(); // DataModuleDestroy
  TMainDM(const TMainDM&) = delete;
  TMainDM& operator=(const TMainDM&) = delete;

  // Process-wide state kept by the data module.
  std::unique_ptr<TpGlobalConfig> GlobalConfig;
  std::string MachineKey;
  bool LoggedIn = false;
  bool ProfileActive = false;
  bool UpdatePending = false;

  int32_t Ticker = 0;
  DateTime FTimeStamp;
  std::string Operation;
  bool AlertDisabled = false;
  std::function<void()> OnRefreshTotal;
  std::function<void()> OnRefreshForm;
  std::function<void()> OnDataReset;
  int64_t PreOrderID = 0;
  std::string PreOrderName;
  bool PreOrderMode = false;
  int64_t DataChangeID = 0;
  int64_t TotalChangeID = 0;
  int64_t BackupChangeID = 0;

  const DateTime& TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(DateTime value) { FTimeStamp = value; }

  // One tick of the 1-second main timer.
  void MainTimerTimer();
  // True when logged in online; otherwise shows the warning and returns false.
  bool CheckLogin();
  void RefreshForm();
  void DoOnDataReset();
  void DoOnRefreshTotal();
  void ResetChangeID();
  // Online -> not logged in; the profile stays.
  void DisconnectUser();

  std::string ConfigFileName() const;

private:
  void DataModuleCreate();
  void DataModuleDestroy();
};

} // namespace tonvel
