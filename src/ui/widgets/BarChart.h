#pragma once
// A bar chart of money values in the program's colours with Czech texts:
// one bar a category, the value written on the axis in EUR.
//
// Throws: nothing but std::bad_alloc.

#include <QBoxLayout>
#include <QChartView>
#include <QColor>

class QBarCategoryAxis;
class QBarSet;
class QValueAxis;

#include <vector>

namespace tonvel {

struct ChartBar;

class BarChart : public QChartView {
  Q_OBJECT
public:
  BarChart(const QString& title, const QColor& colour, QWidget* parent = nullptr);

  // A chart named `name` put beside `grid` into `layout` (stretching): the
  // grid takes the width the chart leaves.
  static BarChart* besideGrid(QBoxLayout& layout, QWidget& grid, const char* name, const QString& title,
                              const QColor& colour);

  // Replaces the bars; the value axis starts at zero and fits the largest.
  // A screen reader reads the values from the chart's description.
  void setBars(const std::vector<ChartBar>& bars);

private:
  static constexpr int MinimumWidth = 300;
  // Built once; each setBars replaces their content, so axes never pile up.
  QBarSet* set_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
};

} // namespace tonvel
