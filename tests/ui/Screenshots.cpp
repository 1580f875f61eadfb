// ui_screenshots: renders the windows with demo data into PNG files for the
// README and for review. The demo server runs in this process on a free
// loopback port; the client uses a temporary installation folder.
//
//   QT_QPA_PLATFORM=offscreen ui_screenshots docs/screenshots
#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "client/server/RequestFailure.h"
#include "common/MessageDialog.h"
#include "common/RecordingMessagePresenter.h"
#include "crypto/TableKeys.h"
#include "demo-server/data/DemoDataset.h"
#include "demo-server/server/DatasetServiceData.h"
#include "demo-server/server/DemoServer.h"
#include "remote/channel/TransportError.h"
#include "screenshots/ShotContext.h"
#include "support/TempFolder.h"
#include "ui/login/LoginWindow.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/ApplicationSetup.h"
#include "ui/widgets/MessageDialogWindow.h"
#include "ui/widgets/ProgressWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace tonvel;

namespace {

// Set once in main, from the first argument or the default; each shot is written here as its name
// plus ".png".
QString outDir;

void Save(QWidget& widget, const char* name) {
  // Pending layout and paint events run first, so the grab shows the widget's latest state.
  QApplication::processEvents();
  const QString file = outDir + "/" + name + ".png";
  // A file that cannot be written is reported on stderr but does not change the exit code; each
  // written path goes to stdout.
  if (!widget.grab().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  else std::printf("%s\n", qPrintable(file));
}

// The n-th product of the catalogue into the cart, as the goods window does.
void Order(TMainDM& dm, int n, int32_t mnoz) {
  // The record is counted from the first one, so n = 3 takes the fourth product of the table.
  TMemTable& t = dm.vtProduct;
  t.First();
  t.MoveBy(n);
  t.Edit();
  t.FieldByName("Mnoz").SetAsInteger(mnoz);
  t.Post();
}

bool Login(TMainDM& dm, const char* name) {
  // The same text is passed as both of the last two arguments, the user name and the password,
  // matching the demo accounts.
  dm.LoginParams.Create(0, 0, name, name);
  return dm.ProcessLogin();
}

} // namespace

int main(int argc, char** argv) {
  // An offscreen screen larger than the window, so the window keeps its
  // size instead of being maximised to the plugin's small default screen.
  testing::TempFolder config;
  // The screen configuration lives in a temporary folder that is removed when main returns.
  const std::string screens = (config.path() / "screens.json").string();
  std::FILE* f = std::fopen(screens.c_str(), "w");
  if (f) {
    std::fputs(R"({"screens": [{"name": "shot", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})", f);
    std::fclose(f);
  }
  // This must happen before QApplication is constructed, because the platform plugin is chosen
  // then; it replaces any platform already set in the environment.
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
  QApplication app(argc, argv);
  // Fusion renders the same on every host, so the pictures do not depend on the machine's default
  // style.
  QApplication::setStyle("Fusion");
  SetUpApplication();
  outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");

  BuildTableKeys(TONVEL_KEYS_FILE);
  testing::TempFolder serverFolder, clientHome, temp;
  // Temporary files made by the client and the server land in a folder that is removed at exit.
  setenv("TMPDIR", temp.path().c_str(), 1);
  DemoDataset data(DemoDatasetOptions{20260101, 2000, {}});
  DemoServerSettings settings;
  settings.dataFolder = serverFolder.path() / "data";
  // Port 0 lets the system pick a free port; the client later reads the real address from b2bUrl.
  settings.b2bPort = 0;
  settings.docPort = 0;
  // Server log lines are discarded.
  DemoServer server(settings, DatasetServiceData(data, serverFolder.path() / "tables"), [](std::string_view) {});
  server.start();

  InitFolders(clientHome.path().string() + "/");
  // Questions are answered Yes without showing; the dialogs themselves are
  // rendered separately below.
  auto answers = std::make_shared<RecordingMessagePresenter>();
  SetMessagePresenter(answers);
  int code = 0;
  {
    // Scoped so that the window and the data module are destroyed before the presenter is reset
    // and before the server and folders declared earlier.
    TMainDM dm;
    // The CA file is set before ApplyChannelSettings, so the channel is built with the server's
    // certificate authority.
    dm.GlobalConfig->fCaFile = server.caFile().string();
    dm.ApplyChannelSettings();
    dm.SetServerURL(server.b2bUrl());
    // The data check before a recalculation is answered true without asking.
    dm.OnDataCheckRecalc = [] { return true; };

    MainWindow window(dm, CommandLine{});
    window.resize(1280, 800);
    window.show();
    window.runStartSequence();
    Save(window, "main-window-logged-out");

    if (!Login(dm, "demo")) {
      std::fprintf(stderr, "the demo login failed\n");
      return 1;
    }
    Save(window, "main-window-cart-empty");

    const int quantities[] = {4, 12, 1, 6, 2, 24, 3, 10, 1, 5, 8, 2};
    // Records 3, 10, 17 … 80 (i × 7 + 3) get the twelve quantities in order, so the catalogue
    // needs at least 81 products.
    for (int i = 0; i < 12; ++i) Order(dm, i * 7 + 3, quantities[i]);
    dm.RecalcOrder(false, false, true);
    window.cartPage().FocusGrid();
    Save(window, "main-window-cart");

    auto* preOrder = window.cartPage().findChild<QRadioButton*>("rbPreOrder");
    // Shot only when the cart page offers a pre-order; normal ordering is restored so the later
    // shots show the usual cart.
    if (preOrder && preOrder->isEnabled()) {
      preOrder->setChecked(true);
      Save(window, "main-window-pre-order");
      window.cartPage().findChild<QRadioButton*>("rbOrderNormal")->setChecked(true);
    }

    // The helper shots save through the same Save, so they write into outDir as well.
    ShotContext shot{dm, window, server, &Save};
    ShootGoodsWindow(shot);
    ShootGoodsHelpers(shot);
    ShootProductDocs(shot);
    ShootSavedOrderPages(shot);
    ShootOnlinePages(shot);

    ScenarioSwitches testMode;
    testMode.testMode = true;
    // Test mode takes effect through a fresh login; the empty scenario afterwards returns the
    // server to normal for the remaining shots.
    server.setScenario(testMode);
    dm.ResetUserLogin();
    Login(dm, "demo");
    Save(window, "main-window-test-mode");
    server.setScenario({});

    // Logged out again, so the login window opens as a customer who has not signed in sees it.
    dm.ResetUserLogin();
    LoginWindow login(dm, &window);
    login.show();
    if (auto* name = login.findChild<QLineEdit*>("eUsername")) name->setText("demo");
    Save(login, "login-customer");
    if (auto* pages = login.findChild<QTabWidget*>()) {
      // The second tab holds the staff login; the staff shot is taken after its login button is
      // clicked.
      pages->setCurrentIndex(1);
      if (auto* e = login.findChild<QLineEdit*>("eRefUsername")) e->setText("zastupce");
      if (auto* e = login.findChild<QLineEdit*>("eRefPassword")) e->setText("zastupce");
      if (auto* b = login.findChild<QPushButton*>("butRefLogin")) QTest::mouseClick(b, Qt::LeftButton);
      Save(login, "login-staff");
    }
    login.hide();

    MessageDialogWindow question(
        DialogMessage::make(DialogKind::Question, "Vymazat košík?",
                            "Opravdu si přejete vymazat košík? Položky v košíku budou smazány, stejně jako "
                            "automatická záloha!",
                            "Pokud zvolíte Ne, tak košík zůstane beze změn.", "Vymazání košíku",
                            DialogButtons::YesNoDefaultNo),
        &window);
    question.show();
    Save(question, "dialog-question");
    question.hide();

    // What an unreachable server looks like: Czech for the customer, the
    // transport's own text in the detail.
    const std::string refused = "Cannot connect to https://127.0.0.1:1225/TonvelTARVO/bin: Failed to connect to "
                                "127.0.0.1 port 1225 after 0 ms: Connection refused";
    MessageDialogWindow error(
        DialogMessage::make(DialogKind::Error, RequestErrorInstruction,
                            RequestFailureText(TransportError(TransportError::Kind::Connect, refused)), refused,
                            "Aktualizace databáze",
                            DialogButtons::Ok),
        &window);
    error.show();
    // The detail part is opened after show, so the shot includes the transport's own text.
    error.setDetailVisible(true);
    Save(error, "dialog-error");
    error.hide();

    ProgressWindow progress(&window);
    progress.showCentredOver(&window);
    // Shows the bar at 45 of 100.
    progress.UpdateProgress(45, 100);
    Save(progress, "progress-window");
    progress.hide();
  }
  SetMessagePresenter(nullptr);
  // Zero on every path that reaches this line.
  return code;
}
