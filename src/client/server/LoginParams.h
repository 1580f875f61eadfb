#pragma once
// Who the next or current login is for, and what the client says about its
// machine when it opens a new server session.

#include "common/SystemFacts.h"
#include "remote/contracts/B2BLogin.h"

#include <cstdint>
#include <string>

namespace tonvel {

struct TLoginParams {
  int32_t CDo = 0;        // customer number; 0 or less: none chosen
  int64_t UserID = 0;     // staff member acting for the customer; 0 for the customer's own login
  int64_t AccessID = 0;   // returned by the server
  std::string Username;
  std::string Password;
  bool SetDefault = false;
  bool SavePassword = false;
  bool OfflineLogin = false;
  bool NewLoginType = false;

  void Create(int32_t cdo, int64_t userId, std::string username, std::string password);
  void Init() { *this = TLoginParams{}; }
};

struct TSystemInfo {
  std::string WindowsUser;
  std::string MachineGUID;
  std::string InternalGUID;
  std::string ComputerName;
  int32_t WindowsMajor = 0;
  int32_t WindowsMinor = 0;
  int32_t WindowsBuild = 0;
  int32_t UserLocaleID = 0;
  bool IsAppElevated = false;
  int32_t IsAppThemed = 0;
  int32_t DotsPerInch = 0;
  int32_t MonitorNum = 0;
  int32_t WorkAreaX = 0;
  int32_t WorkAreaY = 0;
  int32_t MonitorX = 0;
  int32_t MonitorY = 0;

  // The machine facts the system gives; the two GUIDs are set by the data module.
  void Assign(const SystemFacts& facts);
};

// Copies the identity of `params` into a request; with createNewSession and
// a system description also the client information.
void FillLoginRequest(tvRTLoginRequest& request, const TLoginParams& params, bool createNewSession,
                      const TSystemInfo* systemInfo = nullptr);

} // namespace tonvel
