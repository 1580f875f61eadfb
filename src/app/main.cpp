// tonvel-client: the ordering client. With the Batch switch it runs
// unattended without a display; dialogs go to the daily log instead.
#include "client/core/ClientApplication.h"
#include "client/core/ClientUsage.h"
#include "common/ProgramVersion.h"

#ifdef TONVEL_WITH_GUI
#include "app/OpenedFile.h"
#include "client/core/TMainDM.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/GuardedApplication.h"
#include "ui/widgets/ApplicationSetup.h"
#include "ui/widgets/QtProgressSink.h"
#include "ui/widgets/WorkerRequestRunner.h"

#include <QApplication>
#include <QTimer>
#endif

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  const tonvel::CommandLine args(argc, argv);
  // Help and version print their text and return before RunClient builds the table keys or takes
  // the instance lock.
  switch (tonvel::RequestedUsage(args)) {
  case tonvel::UsageRequest::Help: std::fputs(tonvel::ClientHelpText().c_str(), stdout); return tonvel::ExitOk;
  case tonvel::UsageRequest::Version: std::fputs(tonvel::VersionLine("tonvel-client").c_str(), stdout); return tonvel::ExitOk;
  case tonvel::UsageRequest::None: break;
  }
#ifdef TONVEL_WITH_GUI
  // A batch run creates no Qt application and passes no window callback, so RunClient only
  // processes the command line and returns its code.
  if (args.has("Batch")) return tonvel::RunClient({args, {}});
  // Named relative to where the program was started; the start moves into
  // the program's folder.
  std::string fileToOpen = tonvel::FileToOpen(args);
  if (!fileToOpen.empty()) {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing; on failure the name stays as it
    // was given.
    const auto absolute = std::filesystem::absolute(fileToOpen, ec);
    if (!ec) fileToOpen = absolute.lexically_normal().string();
  }
  // An error escaping a window action is shown, not the end of the program.
  tonvel::GuardedApplication app(argc, argv);
  tonvel::SetUpClientApplication();
  // RunClient calls this only after the command line is processed, when no job code ended the run
  // and batch mode is off; dm outlives the window made here.
  return tonvel::RunClient({args, [&](tonvel::TMainDM& dm) {
                              tonvel::MainWindow window(dm, args);
                              // The worker runner and the Qt progress sink are installed only for
                              // as long as the event loop runs.
                              dm.Runner = std::make_shared<tonvel::WorkerRequestRunner>();
                              dm.Progress = std::make_shared<tonvel::QtProgressSink>(&window);
                              window.show();
                              // The zero-delay timer holds the import back until the event loop is
                              // running and the window is already shown.
                              if (!fileToOpen.empty())
                                QTimer::singleShot(0, &window, [&] {
                                  tonvel::OpenFileInImport(window, QString::fromStdString(fileToOpen));
                                });
                              const int code = QApplication::exec();
                              // The Qt sink was given the window, which is destroyed when this
                              // callback returns while dm lives on, so both are swapped back
                              // first.
                              dm.Progress = std::make_shared<tonvel::NullProgressSink>();
                              dm.Runner = std::make_shared<tonvel::InlineRequestRunner>();
                              return code;
                            }});
#else
  // A build without windows can only run batch jobs; any other start is a usage error, shown with
  // an example command.
  if (!args.has("Batch")) {
    std::fprintf(stderr,
                 "tonvel-client: this build has no windows; run it with the Batch switch, e.g.\n"
                 "  tonvel-client Batch ServerURL=https://127.0.0.1:1225/TonvelTARVO/bin Username=demo\n");
    return tonvel::ExitUsage;
  }
  return tonvel::RunClient({args, {}});
#endif
}
