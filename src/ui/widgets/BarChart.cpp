// The core's headers come before Qt's: Qt's keyword macros would rewrite
// names inside them.
#include "common/LocaleText.h"
#include "ui/models/ChartData.h"

#include "ui/widgets/BarChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

namespace tonvel {

BarChart::BarChart(const QString& title, const QColor& colour, QWidget* parent)
    : QChartView(new QChart, parent), colour_(colour) {
  chart()->setTitle(title);
  chart()->legend()->hide();
  chart()->setAnimationOptions(QChart::NoAnimation);
  chart()->setBackgroundRoundness(0);
  chart()->setMargins(QMargins(4, 4, 4, 4));
  setRenderHint(QPainter::Antialiasing);
  setAccessibleName(title);
  setMinimumHeight(200);
}

BarChart* BarChart::besideGrid(QBoxLayout& layout, QWidget& grid, const char* name, const QString& title,
                               const QColor& colour) {
  auto* chart = new BarChart(title, colour, grid.parentWidget());
  chart->setObjectName(name);
  chart->setMinimumWidth(400);
  auto* row = new QHBoxLayout;
  row->addWidget(&grid, 1);
  row->addWidget(chart);
  layout.addLayout(row, 1);
  return chart;
}

void BarChart::setBars(const std::vector<ChartBar>& bars) {
  chart()->removeAllSeries();
  for (QAbstractAxis* axis : chart()->axes()) {
    chart()->removeAxis(axis);
    delete axis;
  }
  auto* set = new QBarSet(chart()->title());
  set->setColor(colour_);
  set->setBorderColor(colour_.darker(130));
  QStringList categories;
  double largest = 0;
  QString description;
  for (const ChartBar& bar : bars) {
    const double value = bar.value.toDouble();
    *set << value;
    categories << QString::fromStdString(bar.label);
    largest = std::max(largest, value);
    description += QString::fromStdString(bar.label + ": " + FormatNumber(bar.value, 2) + " EUR; ");
  }
  auto* series = new QBarSeries;
  series->append(set);
  series->setBarWidth(0.7);
  chart()->addSeries(series);
  auto* categoryAxis = new QBarCategoryAxis;
  categoryAxis->append(categories);
  chart()->addAxis(categoryAxis, Qt::AlignBottom);
  series->attachAxis(categoryAxis);
  auto* valueAxis = new QValueAxis;
  valueAxis->setRange(0, largest > 0 ? largest * 1.1 : 1);
  valueAxis->setLabelFormat("%.0f");
  valueAxis->setTitleText("EUR");
  valueAxis->applyNiceNumbers();
  chart()->addAxis(valueAxis, Qt::AlignLeft);
  series->attachAxis(valueAxis);
  // A screen reader reads the values the bars show.
  setAccessibleDescription(description);
}

} // namespace tonvel
