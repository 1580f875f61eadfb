#pragma once
// What each group of screenshots gets: the logged-in demo customer's data
// module with a filled cart, the main window, the demo server, and the
// function that writes a window into a PNG file.

#include <QWidget>

namespace tonvel {
class DemoServer;
class MainWindow;
class TMainDM;

struct ShotContext {
  TMainDM& dm;
  MainWindow& window;
  DemoServer& server;
  // Writes `widget` as <output folder>/<name>.png after pending events ran.
  void (*save)(QWidget& widget, const char* name);
};

// One function per group, each in its own file; each leaves the cart and the
// window as it found them.
void ShootGoodsWindow(ShotContext& shot);       // products, filter panel
void ShootGoodsHelpers(ShotContext& shot);      // action sets, goods free, item dialog
void ShootProductDocs(ShotContext& shot);       // picture shown, price explanation
void ShootSavedOrderPages(ShotContext& shot);   // drafts, archive, import/export, merge preview
void ShootOnlinePages(ShotContext& shot);       // customer, documents, balance, settings, send-order dialog

} // namespace tonvel
