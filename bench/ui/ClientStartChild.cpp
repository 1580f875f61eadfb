// The client's window start as tonvel-client makes it (the same set-up, the
// same data module and main window), reporting the moment the main window
// has been shown, drawn and has run its start sequence: one line
// "shown_ns <steady clock> rss_mb <resident> peak_rss_mb <peak>", then the
// program ends. Started by customer_wait_bench, which takes the time from
// before it started this process.

#include "../support/ProcessMemory.h"
#include "client/core/ClientApplication.h"
#include "client/core/TMainDM.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/ApplicationSetup.h"
#include "ui/widgets/GuardedApplication.h"
#include "ui/widgets/QtProgressSink.h"
#include "ui/widgets/WorkerRequestRunner.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  const tonvel::CommandLine args(argc, argv);
  tonvel::GuardedApplication app(argc, argv);
  tonvel::SetUpClientApplication();
  return tonvel::RunClient({args, [&](tonvel::TMainDM& dm) {
                              tonvel::MainWindow window(dm, args);
                              dm.Runner = std::make_shared<tonvel::WorkerRequestRunner>();
                              dm.Progress = std::make_shared<tonvel::QtProgressSink>(&window);
                              window.show();
                              // Queued after the window's own start sequence.
                              QTimer::singleShot(0, &window, [&] {
                                (void)window.grab();
                                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                                std::printf("shown_ns %lld rss_mb %.1f peak_rss_mb %.1f\n",
                                            static_cast<long long>(std::chrono::nanoseconds(now).count()),
                                            tonvel::bench::StatusMegabytes("VmRSS"), tonvel::bench::PeakRssMb());
                                std::fflush(stdout);
                                QApplication::exit(0);
                              });
                              const int code = QApplication::exec();
                              dm.Progress = std::make_shared<tonvel::NullProgressSink>();
                              dm.Runner = std::make_shared<tonvel::InlineRequestRunner>();
                              return code;
                            }});
}
