#pragma once
// A page of the main window whose controls come with a later release: its
// caption and a short note, so the page control shows all eight pages.

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tonvel {

class PlaceholderPage : public QWidget {
  Q_OBJECT
public:
  PlaceholderPage(const char* objectName, const QString& caption, QWidget* parent = nullptr);
  // A plain label with that object name (texts other windows fill).
  QLabel* addLabel(const char* objectName);

private:
  QVBoxLayout* layout_;
};

} // namespace tonvel
