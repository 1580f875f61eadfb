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
    : QChartView(new QChart, parent), set_(new QBarSet(title)), categories_(new QBarCategoryAxis),
      values_(new QValueAxis) {
  QChart* c = chart();
  c->setTitle(title);
  c->legend()->hide();
  c->setAnimationOptions(QChart::NoAnimation);
  c->setBackgroundRoundness(0);
  c->setMargins(QMargins(4, 4, 4, 4));
  set_->setColor(colour);
  set_->setBorderColor(colour.darker(130));
  auto* series = new QBarSeries;
  series->append(set_);
  series->setBarWidth(0.7);
  c->addSeries(series);
  // Month and age names stand upright under narrow bars rather than cut short.
  categories_->setLabelsAngle(-90);
  c->addAxis(categories_, Qt::AlignBottom);
  series->attachAxis(categories_);
  values_->setLabelFormat("%.0f");
  values_->setTitleText("EUR");
  c->addAxis(values_, Qt::AlignLeft);
  series->attachAxis(values_);
  setRenderHint(QPainter::Antialiasing);
  setAccessibleName(title);
  setMinimumHeight(200);
}

BarChart* BarChart::besideGrid(QBoxLayout& layout, QWidget& grid, const char* name, const QString& title,
                               const QColor& colour) {
  auto* chart = new BarChart(title, colour, grid.parentWidget());
  chart->setObjectName(name);
  // As wide as its bars need (setBars), so the grid's texts stay whole beside it.
  chart->setFixedWidth(MinimumWidth);
  auto* row = new QHBoxLayout;
  row->addWidget(&grid, 1);
  row->addWidget(chart);
  layout.addLayout(row, 1);
  return chart;
}

void BarChart::setBars(const std::vector<ChartBar>& bars) {
  set_->remove(0, set_->count());
  QStringList categories;
  double largest = 0;
  QString description;
  for (const ChartBar& bar : bars) {
    const double value = bar.value.toDouble();
    *set_ << value;
    categories << QString::fromStdString(bar.label);
    largest = std::max(largest, value);
    description += QString::fromStdString(bar.label + ": " + FormatNumber(bar.value, 2) + " EUR; ");
  }
  categories_->clear();
  categories_->append(categories);
  values_->setRange(0, largest > 0 ? largest * 1.1 : 1);
  // Room for each bar's upright label: a month's "12/2026" needs about 30 pixels.
  setFixedWidth(std::max(MinimumWidth, 60 + 32 * static_cast<int>(bars.size())));
  values_->applyNiceNumbers();
  // A screen reader reads the values the bars show.
  setAccessibleDescription(description);
}

} // namespace tonvel
