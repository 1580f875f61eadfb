// What the customer waits for, on a 50,000-product catalogue from the demo
// server on loopback (a separate process, as the distributor's server is):
//
//   login_ready_download_ms  the login window's "Přihlásit" pressed with no
//                            goods database on disk, until the goods window
//                            opened from the cart shows its first screen
//                            (login, download, tables opened, priced,
//                            filtered, sorted, drawn);
//   login_ready_ms           the same with fresh data on disk;
//   login_ready_rss_mb       the peak resident memory of those logins;
//   client_start_ms          a new client process until its main window is
//                            shown, drawn and has run its start sequence,
//                            with that catalogue and profile on disk;
//   client_start_rss_mb      its resident memory then.
//
// The splits (*_login_ms: until the login returned; the rest is opening the
// goods window) show where the time goes. Medians of a few runs each.

#include "../support/BenchRun.h"
#include "../support/DemoServerProcess.h"
#include "../support/Percentile.h"
#include "../support/ProcessMemory.h"
#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/RecordingMessagePresenter.h"
#include "crypto/TableKeys.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/login/LoginWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/ApplicationSetup.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/QtProgressSink.h"
#include "ui/widgets/WorkerRequestRunner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tonvel::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Products = 50000;
constexpr int DownloadRuns = 3;
constexpr int LoginRuns = 5;
constexpr int StartRuns = 7;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Calls `shown` once a window of type W has been shown and the event loop
// has turned once (the window's own show handling done).
template <class W>
class ShowWatcher : public QObject {
public:
  explicit ShowWatcher(std::function<void(W&)> shown) : shown_(std::move(shown)) { qApp->installEventFilter(this); }
  ~ShowWatcher() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* w = dynamic_cast<W*>(object)) QTimer::singleShot(0, w, [this, w] { shown_(*w); });
    return false;
  }

private:
  std::function<void(W&)> shown_;
};

struct LoginTimes {
  double login = 0;  // "Přihlásit" until the login returned
  double ready = 0;  // "Přihlásit" until the goods window's first screen
  double peakRssMb = 0;
};

// One program run in this process: the main window on a new data module,
// the login through the login window, then the goods window from the cart.
LoginTimes LoginUntilGoodsShown(const DemoServerProcess& server) {
  LoginTimes times;
  auto dm = std::make_unique<TMainDM>();
  dm->GlobalConfig->fCaFile = server.caFile;
  dm->ApplyChannelSettings();
  dm->SetServerURL(server.b2bUrl);
  {
    MainWindow window(*dm, CommandLine{});
    dm->Runner = std::make_shared<WorkerRequestRunner>();
    dm->Progress = std::make_shared<QtProgressSink>(&window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) throw std::runtime_error("the main window was not shown");
    QCoreApplication::processEvents();  // the start sequence

    ResetPeakRss();
    Clock::time_point pressed, loggedIn, ready;
    ShowWatcher<LoginWindow> onLogin([&](LoginWindow& login) {
      // The customer's name and password as the customer leaves them in the window.
      login.findChild<QLineEdit*>("eUsername")->setText("demo");
      login.findChild<QLineEdit*>("ePassword")->setText("demo");
      auto* connect = login.findChild<QPushButton*>("butConnect");
      pressed = Clock::now();
      QTest::mouseClick(connect, Qt::LeftButton);
    });
    ShowWatcher<GoodsWindow> onGoods([&](GoodsWindow& goods) {
      (void)goods.productGrid()->viewport()->grab();
      ready = Clock::now();
      goods.reject();
    });
    QTest::mouseClick(window.findChild<QPushButton*>("butLogin"), Qt::LeftButton);
    loggedIn = Clock::now();
    if (!dm->LoggedIn) throw std::runtime_error("the login failed");
    QTest::mouseClick(window.findChild<QPushButton*>("butZbozi"), Qt::LeftButton);
    if (ready == Clock::time_point()) throw std::runtime_error("the goods window was not shown");
    times.login = Milliseconds(loggedIn - pressed);
    times.ready = Milliseconds(ready - pressed);
    times.peakRssMb = PeakRssMb();
    dm->Progress = std::make_shared<NullProgressSink>();
    dm->Runner = std::make_shared<InlineRequestRunner>();
  }
  return times;
}

void ReportLogins(const std::string& name, const std::vector<LoginTimes>& runs, double& peak) {
  std::vector<double> login, ready;
  for (const LoginTimes& t : runs) {
    login.push_back(t.login);
    ready.push_back(t.ready);
    peak = std::max(peak, t.peakRssMb);
  }
  std::printf("%s %.1f\n", name.c_str(), Median(ready));
  std::printf("%s_login_ms %.1f\n", name.substr(0, name.size() - 3).c_str(), Median(login));
}

struct StartTimes {
  double ms = 0;
  double rssMb = 0;
};

// A new client process with the windows on the installation of this run.
StartTimes StartClient() {
  const Clock::time_point start = Clock::now();
  test::BackgroundProgram child(test::BinPath("client_start_child"), {});
  const std::optional<std::string> line = child.readLine(std::chrono::seconds(120));
  if (!line) throw std::runtime_error("the client did not show its window");
  std::istringstream in(*line);
  std::string label;
  long long shownNs = 0;
  StartTimes t;
  in >> label >> shownNs >> label >> t.rssMb;
  t.ms = Milliseconds(Clock::time_point(std::chrono::nanoseconds(shownNs)) - start);
  child.stop(SIGTERM, std::chrono::seconds(60));
  return t;
}

int Run() {
  BuildTableKeys(TONVEL_KEYS_FILE);
  const fs::path root = MakeRunFolder();
  const fs::path home = root / "home";
  fs::create_directories(home);
  setenv("TONVEL_HOME", home.c_str(), 1);
  InitFolders(home.string());
  // A message is answered at once and shown on standard error: the time
  // measured is the program's, not the reader's.
  auto messages = std::make_shared<RecordingMessagePresenter>();
  messages->setOnPresent([](const DialogMessage& m) {
    std::fprintf(stderr, "message: %s / %s / %s\n", m.instruction.c_str(), m.content.c_str(), m.detail.c_str());
  });
  SetMessagePresenter(messages);
  // A window left open would stop the run: name it.
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget())
      std::fprintf(stderr, "waiting on %s \"%s\"\n", modal->metaObject()->className(),
                   modal->windowTitle().toUtf8().constData());
  });
  watchdog.start(10000);
  {
    DemoServerProcess server(root / "server", Products);

    std::vector<LoginTimes> downloads, logins;
    for (int i = 0; i < DownloadRuns; ++i) {
      for (const auto& entry : fs::directory_iterator(Paths().DBDir))
        if (entry.is_regular_file()) fs::remove(entry.path());
      downloads.push_back(LoginUntilGoodsShown(server));
    }
    for (int i = 0; i < LoginRuns; ++i) logins.push_back(LoginUntilGoodsShown(server));

    std::vector<double> starts, rss;
    (void)StartClient();  // a first start writes the settings it misses
    for (int i = 0; i < StartRuns; ++i) {
      const StartTimes t = StartClient();
      starts.push_back(t.ms);
      rss.push_back(t.rssMb);
    }

    double peak = 0;
    std::printf("products %d\n", Products);
    ReportLogins("login_ready_download_ms", downloads, peak);
    ReportLogins("login_ready_ms", logins, peak);
    std::printf("login_ready_rss_mb %.1f\n", peak);
    std::printf("client_start_ms %.1f\n", Median(starts));
    std::printf("client_start_rss_mb %.1f\n", Median(rss));
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}

} // namespace
} // namespace tonvel::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // As the client sets itself up; messages are then answered by the run.
  tonvel::SetUpClientApplication();
  return tonvel::bench::RunReportingFailure("customer_wait_bench", tonvel::bench::Run);
}
