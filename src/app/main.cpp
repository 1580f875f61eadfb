// tonvel-client: the ordering client. With the Batch switch it runs
// unattended without a display; dialogs go to the daily log instead.
#include "client/core/ClientApplication.h"

#ifdef TONVEL_WITH_GUI
#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/ApplicationSetup.h"
#include "ui/widgets/QtMessagePresenter.h"
#include "ui/widgets/QtProgressSink.h"
#include "ui/widgets/WorkerRequestRunner.h"

#include <QApplication>
#endif

#include <cstdio>

int main(int argc, char** argv) {
  const tonvel::CommandLine args(argc, argv);
#ifdef TONVEL_WITH_GUI
  if (args.has("Batch")) return tonvel::RunClient({args, {}});
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tonvel Client");
  QApplication::setStyle("Fusion");
  tonvel::SetUpApplication();
  tonvel::SetMessagePresenter(std::make_shared<tonvel::QtMessagePresenter>());
  return tonvel::RunClient({args, [&](tonvel::TMainDM& dm) {
                              tonvel::MainWindow window(dm, args);
                              dm.Runner = std::make_shared<tonvel::WorkerRequestRunner>();
                              dm.Progress = std::make_shared<tonvel::QtProgressSink>(&window);
                              window.show();
                              const int code = QApplication::exec();
                              dm.Progress = std::make_shared<tonvel::NullProgressSink>();
                              dm.Runner = std::make_shared<tonvel::InlineRequestRunner>();
                              return code;
                            }});
#else
  if (!args.has("Batch")) {
    std::fprintf(stderr,
                 "tonvel-client: this build has no windows; run it with the Batch switch, e.g.\n"
                 "  tonvel-client Batch ServerURL=https://127.0.0.1:1225/TonvelTARVO/bin Username=demo\n");
    return tonvel::ExitUsage;
  }
  return tonvel::RunClient({args, {}});
#endif
}
