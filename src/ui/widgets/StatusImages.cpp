#include "ui/widgets/StatusImages.h"

#include <QPixmapCache>
#include <QString>

#include <array>

// The pictures are compiled into this static library; nothing else refers
// to them, so the linker keeps them only when they are registered by hand.
static void RegisterImages() { Q_INIT_RESOURCE(images); }

namespace tonvel {

namespace {

constexpr std::array<int, 12> Indexes = {0, 1, 3, 4, 5, 6, 8, 11, 12, 13, 14, 18};
// Legend items 1..5 and the stock-state picture each shows.
constexpr std::array<int, 5> LegendIndexes = {0, 3, 1, 4, 5};

} // namespace

bool HasStatusImage(int index) {
  for (int i : Indexes)
    if (i == index) return true;
  return false;
}

QPixmap StatusImage(int index) {
  if (!HasStatusImage(index)) return {};
  static const bool registered = (RegisterImages(), true);
  (void)registered;
  const QString path = QStringLiteral(":/images/status%1.png").arg(index, 2, 10, QLatin1Char('0'));
  // Painting asks for the same few pictures for every row: keep them loaded.
  QPixmap pixmap;
  if (!QPixmapCache::find(path, &pixmap)) {
    pixmap.load(path);
    QPixmapCache::insert(path, pixmap);
  }
  return pixmap;
}

QPixmap LegendImage(int n) {
  if (n < 1 || n > static_cast<int>(LegendIndexes.size())) return {};
  return StatusImage(LegendIndexes[static_cast<size_t>(n - 1)]);
}

} // namespace tonvel
