#include "client/server/LoginParams.h"

#include "common/ProgramTexts.h"

namespace tonvel {

void TLoginParams::Create(int32_t cdo, int64_t userId, std::string username, std::string password) {
  Init();
  CDo = cdo;
  UserID = userId;
  Username = std::move(username);
  Password = std::move(password);
}

void TSystemInfo::Assign(const SystemFacts& f) {
  WindowsUser = f.userName;
  ComputerName = f.hostName;
  WindowsMajor = f.kernelMajor;
  WindowsMinor = f.kernelMinor;
  WindowsBuild = f.kernelBuild;
  UserLocaleID = f.localeId;
  IsAppElevated = f.elevated;
  IsAppThemed = f.themeState;
  DotsPerInch = f.dotsPerInch;
  MonitorNum = f.monitorNum;
  WorkAreaX = f.workAreaWidth;
  WorkAreaY = f.workAreaHeight;
  MonitorX = f.monitorWidth;
  MonitorY = f.monitorHeight;
}

void FillLoginRequest(tvRTLoginRequest& request, const TLoginParams& params, bool createNewSession,
                      const TSystemInfo* systemInfo) {
  request.CDo = params.CDo;
  request.UserID = params.UserID;
  request.AccessID = params.AccessID;
  request.Username = params.Username;
  request.Password = params.Password;
  request.ClientVersion = ClientVersion;
  request.CreateNewSession = createNewSession;
  if (createNewSession && systemInfo) {
    tvRTClientInfo& c = request.ClientInfo.get();
    c.WindowsUser = systemInfo->WindowsUser;
    c.MachineGUID = systemInfo->MachineGUID;
    c.InternalGUID = systemInfo->InternalGUID;
    c.ComputerName = systemInfo->ComputerName;
    c.WindowsMajor = systemInfo->WindowsMajor;
    c.WindowsMinor = systemInfo->WindowsMinor;
    c.WindowsBuild = systemInfo->WindowsBuild;
    c.UserLocaleID = systemInfo->UserLocaleID;
    c.IsAppElevated = systemInfo->IsAppElevated;
    c.IsAppThemed = systemInfo->IsAppThemed;
    c.DotsPerInch = systemInfo->DotsPerInch;
    c.MonitorNum = systemInfo->MonitorNum;
    c.WorkAreaX = systemInfo->WorkAreaX;
    c.WorkAreaY = systemInfo->WorkAreaY;
    c.MonitorX = systemInfo->MonitorX;
    c.MonitorY = systemInfo->MonitorY;
  }
}

} // namespace tonvel
