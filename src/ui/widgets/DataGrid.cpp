#include "ui/widgets/DataGrid.h"

#include "ui/widgets/StatusImages.h"

#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <map>

namespace tonvel {

namespace {

// GridCellColors: the current row, and its selected cell (every cell when
// whole rows are selected).
const QColor SelectedRowColor(0xC0, 0xC0, 0xC0);     // silver
const QColor SelectedCellColor(0x1E, 0x90, 0xFF);    // RGB (30, 144, 255)
const QColor SelectedCellTextColor(Qt::white);
constexpr int CellMargin = 3;   // pixels left and right of a cell's text
constexpr int RowPadding = 4;   // a row is the font's height and this

QColor StyleColor(int64_t rgb, const QColor& fallback) {
  return rgb < 0 ? fallback : QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFF));
}

// Paints every cell itself: the window's cell style, then the selection
// colours on top, then the text or the centred picture.
class GridCellDelegate final : public QStyledItemDelegate {
public:
  GridCellDelegate(DataGrid& grid, bool wholeRow) : QStyledItemDelegate(&grid), grid_(grid), wholeRow_(wholeRow) {}
  void setWholeRow(bool on) { wholeRow_ = on; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto style = index.data(MemTableModel::CellStyleRole).value<TCellStyle>();
    QColor background = StyleColor(style.background, option.palette.color(QPalette::Base));
    QColor foreground = StyleColor(style.foreground, option.palette.color(QPalette::Text));
    const QModelIndex current = grid_.currentIndex();
    if (current.isValid() && current.row() == index.row()) {
      background = SelectedRowColor;
      if (wholeRow_ || current.column() == index.column()) {
        background = SelectedCellColor;
        foreground = SelectedCellTextColor;
      }
    }
    painter->fillRect(option.rect, background);

    const QVariant image = index.data(MemTableModel::ImageIndexRole);
    if (image.isValid()) {
      const QPixmap pixmap = StatusImage(image.toInt());
      if (!pixmap.isNull()) {
        const QSize size = pixmap.deviceIndependentSize().toSize().boundedTo(option.rect.size());
        const QRect target(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
        painter->drawPixmap(target, pixmap);
      }
      return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    QFont font = option.font;
    font.setBold(style.bold);
    font.setItalic(style.italic);
    const QFontMetrics metrics(font);
    const QRect area = option.rect.adjusted(CellMargin, 0, -CellMargin, 0);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter;
    painter->save();
    painter->setFont(font);
    painter->setPen(foreground);
    painter->drawText(area, static_cast<int>(alignment), metrics.elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
  }

private:
  DataGrid& grid_;
  bool wholeRow_;
};

} // namespace

struct DataGrid::Private {
  MemTableModel* model = nullptr;  // a child of the grid
  GridCellDelegate* delegate = nullptr;
  Mode mode = Mode::Plain;
  // Picture columns' widths in digits, by field name.
  std::map<std::string, int> imageWidths;
  // Column widths from the layout, before stretching to the grid's width.
  std::vector<int> baseWidths;
  // The widths the texts of a small grid need, by column; empty until measured.
  std::vector<int> textWidths;
  bool followingView = false;  // the grid moves because the view moved
  bool applyingWidths = false;
  bool customColumns = false;  // the customer may arrange the columns
  bool customWidths = false;   // ... and dragged or restored their widths
  bool fitsTexts = true;       // small grids fit their columns to their texts
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), d_(std::make_unique<Private>()) {
  d_->delegate = new GridCellDelegate(*this, false);
  setItemDelegate(d_->delegate);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setAlternatingRowColors(false);
  setWordWrap(false);
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + RowPadding);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setMinimumSectionSize(8);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    // The layout's minimum and maximum widths hold when the user drags too.
    if (d_->applyingWidths || !d_->model) return;
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int min = d_->model->columnMinWidthChars(column) * digit;
    const int max = d_->model->columnMaxWidthChars(column) * digit;
    if (min > 0 && size < min) horizontalHeader()->resizeSection(column, min);
    else if (max > 0 && size > max) horizontalHeader()->resizeSection(column, max);
    else if (d_->customColumns && size > 0 && !horizontalHeader()->isSectionHidden(column)) {
      d_->customWidths = true;
      emit columnLayoutChanged();
    }
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit rowActivated(index.row());
  });
}

DataGrid::~DataGrid() = default;

void DataGrid::setupGrid(TCustomMemTable& view, Mode mode) {
  MemTableModel* old = d_->model;
  d_->mode = mode;
  d_->imageWidths.clear();
  d_->model = new MemTableModel(view, this);
  d_->delegate->setWholeRow(mode == Mode::RowSelect);
  setSelectionBehavior(mode == Mode::RowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  setModel(d_->model);
  delete old;
  connect(d_->model, &MemTableModel::currentRowChanged, this, &DataGrid::followView);
  connect(d_->model, &QAbstractItemModel::modelReset, this, [this] {
    applyColumnWidths();
    followView(d_->model->currentRow());
  });
  // Small grids fit their columns to their texts, which rows coming, going
  // and changing alter.
  connect(d_->model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { rowsAltered(first, last, false); });
  connect(d_->model, &QAbstractItemModel::rowsRemoved, this,
          [this](const QModelIndex&, int first, int last) { rowsAltered(first, last, true); });
  connect(d_->model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) { rowsAltered(from.row(), to.row(), false); });
  applyColumnWidths();
  followView(d_->model->currentRow());
}

void DataGrid::followView(int row) {
  d_->followingView = true;
  if (row < 0 || row >= d_->model->rowCount()) {
    selectionModel()->clearCurrentIndex();
  } else {
    const int column = std::clamp(currentIndex().column(), 0, std::max(d_->model->columnCount() - 1, 0));
    const QModelIndex index = d_->model->index(row, column);
    // A row the program moved to (a search) is shown with rows after it,
    // the next matches; the user's own moves scroll as usual.
    const bool jumped = currentIndex().row() != row;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    const QRect shown = visualRect(index);
    const bool nearBottom = shown.bottom() > viewport()->height() * 2 / 3 || shown.top() < 0;
    scrollTo(index, jumped && nearBottom ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
  }
  d_->followingView = false;
  viewport()->update();
}

MemTableModel* DataGrid::tableModel() const { return d_->model; }

void DataGrid::buildGridColumns(bool editableOnly, std::vector<std::string> editableFields) {
  if (!d_->model) return;
  // An editable-only grid without names has no editable column; the model
  // reads an empty list as "all", so it gets a name no field has.
  if (editableOnly && editableFields.empty()) editableFields.emplace_back();
  if (editableOnly) d_->model->setEditableFields(std::move(editableFields));
  else d_->model->setEditableFields({});
}

void DataGrid::addImageColumn(const std::string& fieldName, const std::string& title, const std::string& hint,
                              int widthChars, int position) {
  if (!d_->model) return;
  d_->imageWidths[fieldName] = widthChars;
  d_->model->addImageColumn(fieldName, title, hint, position);
}

int DataGrid::currentRow() const { return d_->model ? d_->model->currentRow() : -1; }

void DataGrid::setColumnShown(int column, bool shown) {
  // Showing a column again resizes it: that is no width the customer chose.
  d_->applyingWidths = true;
  setColumnHidden(column, !shown);
  d_->applyingWidths = false;
  stretchColumns();
}

void DataGrid::setFitsTexts(bool on) {
  d_->fitsTexts = on;
  d_->textWidths.clear();
  stretchColumns();
}

void DataGrid::allowCustomColumns() {
  if (d_->customColumns) return;
  d_->customColumns = true;
  QHeaderView* header = horizontalHeader();
  header->setSectionsMovable(true);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QHeaderView::customContextMenuRequested, this, &DataGrid::columnMenu);
  connect(header, &QHeaderView::sectionMoved, this, [this] { emit columnLayoutChanged(); });
}

void DataGrid::columnMenu(const QPoint& at) {
  if (!d_->model) return;
  QMenu menu(this);
  menu.setObjectName("mnuColumns");
  for (int c = 0; c < d_->model->columnCount(); ++c) {
    const QString title = d_->model->headerData(c, Qt::Horizontal).toString();
    QAction* show = menu.addAction(title.isEmpty() ? QString::fromStdString(d_->model->fieldName(c)) : title);
    show->setCheckable(true);
    show->setChecked(!isColumnHidden(c));
    connect(show, &QAction::toggled, this, [this, c](bool on) {
      setColumnShown(c, on);
      emit columnLayoutChanged();
    });
  }
  menu.addSeparator();
  QAction* reset = menu.addAction("Obnovit výchozí sloupce");
  reset->setObjectName("actResetColumns");
  connect(reset, &QAction::triggered, this, &DataGrid::resetColumns);
  menu.exec(horizontalHeader()->mapToGlobal(at));
}

QString DataGrid::columnLayout() const {
  QHeaderView* header = horizontalHeader();
  bool changed = d_->customWidths;
  for (int c = 0; c < header->count() && !changed; ++c)
    changed = header->visualIndex(c) != c || header->isSectionHidden(c);
  return changed ? QString::fromLatin1(header->saveState().toBase64()) : QString();
}

void DataGrid::restoreColumnLayout(const QString& layout) {
  if (layout.isEmpty() || !d_->model) return;
  QHeaderView* header = horizontalHeader();
  const QByteArray before = header->saveState();
  d_->applyingWidths = true;
  const bool restored = header->restoreState(QByteArray::fromBase64(layout.toLatin1())) &&
                        header->count() == d_->model->columnCount();
  if (!restored) header->restoreState(before);
  d_->applyingWidths = false;
  d_->customWidths = restored;
}

void DataGrid::resetColumns() {
  if (!d_->model) return;
  QHeaderView* header = horizontalHeader();
  d_->applyingWidths = true;
  for (int c = 0; c < header->count(); ++c) {
    header->moveSection(header->visualIndex(c), c);
    header->setSectionHidden(c, false);
  }
  d_->applyingWidths = false;
  d_->customWidths = false;
  applyColumnWidths();
  emit columnLayoutChanged();
}

void DataGrid::applyColumnWidths() {
  if (!d_->model) return;
  d_->textWidths.clear();
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  d_->baseWidths.clear();
  for (int c = 0; c < d_->model->columnCount(); ++c) {
    int chars = d_->model->columnWidthChars(c);
    if (d_->model->isImageColumn(c)) {
      const auto it = d_->imageWidths.find(d_->model->fieldName(c));
      chars = it != d_->imageWidths.end() ? it->second : chars;
    }
    d_->baseWidths.push_back(std::max(chars * digit, d_->model->columnMinWidthChars(c) * digit) + 2 * CellMargin);
  }
  stretchColumns();
}

// Grids of up to this many rows and cells fit their columns to their texts
// (a goods row reads its prices: measuring is kept to a few milliseconds).
constexpr int MeasuredRows = 200, MeasuredCells = 2500;

// Widens the measured text widths by rows [first, last] (the caption too
// when starting afresh), each text as bold as any cell may be drawn.
void DataGrid::measureRows(int first, int last) {
  const int count = d_->model->columnCount();
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics cell(bold), header = horizontalHeader()->fontMetrics();
  if (d_->textWidths.empty()) {
    d_->textWidths.assign(static_cast<size_t>(count), 0);
    for (int c = 0; c < count; ++c)
      if (!d_->model->isImageColumn(c))
        d_->textWidths[static_cast<size_t>(c)] =
            header.horizontalAdvance(d_->model->headerData(c, Qt::Horizontal).toString()) + 4 * CellMargin;
  }
  for (int c = 0; c < count; ++c) {
    if (d_->model->isImageColumn(c)) continue;
    int& widest = d_->textWidths[static_cast<size_t>(c)];
    for (int r = first; r <= last; ++r)
      widest = std::max(widest, cell.horizontalAdvance(d_->model->index(r, c).data(Qt::DisplayRole).toString()) + 2 * CellMargin);
  }
}

// Larger grids' later rows may hold longer texts than the first ones.
bool DataGrid::measured() const {
  if (!d_->fitsTexts) return false;
  const int rows = d_->model->rowCount();
  return rows <= MeasuredRows && rows * d_->model->columnCount() <= MeasuredCells;
}

// The width each column's texts need, in a grid of a few rows; empty in
// larger grids. Kept between calls: rows coming or changing widen it, a
// reset or rows going measure afresh.
const std::vector<int>& DataGrid::contentWidths() {
  static const std::vector<int> none;
  const int rows = d_->model->rowCount();
  if (!measured()) {
    d_->textWidths.clear();
    return none;
  }
  if (d_->textWidths.size() != static_cast<size_t>(d_->model->columnCount())) {
    d_->textWidths.clear();
    measureRows(0, rows - 1);
  }
  return d_->textWidths;
}

void DataGrid::rowsAltered(int first, int last, bool removed) {
  // Large grids fit by the layout alone: their rows changing changes nothing.
  if (!measured() && d_->textWidths.empty()) return;
  const bool current = d_->textWidths.size() == static_cast<size_t>(d_->model->columnCount());
  if (removed || !measured() || !current) d_->textWidths.clear();
  else measureRows(first, last);
  stretchColumns();
}

// Column fitting: when the columns are narrower than the grid, the text
// columns share the rest in proportion to their widths; when they are wider,
// the widest text columns give up width first, none below two thirds of its
// width while that is enough, never below its caption or its minimum
// (codes stay whole), so the prices at the right stay in view where the
// screen allows. In grids of a few rows, whose texts are all known, columns
// first give up what their texts do not use, down to their captions.
// Picture columns and hidden ones keep theirs; the customer's own widths
// are never changed.
void DataGrid::stretchColumns() {
  if (!d_->model || static_cast<int>(d_->baseWidths.size()) != d_->model->columnCount()) return;
  if (d_->customWidths) return;  // the customer's own widths hold
  const int count = d_->model->columnCount();
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const QFontMetrics header = horizontalHeader()->fontMetrics();
  std::vector<int> bases = d_->baseWidths;
  std::vector<int> floors = bases, hardFloors = bases;  // hard: caption and minimum only
  int total = 0, stretchable = 0, widest = 0;
  for (int c = 0; c < count; ++c) {
    const size_t i = static_cast<size_t>(c);
    if (isColumnHidden(c)) {
      // A hidden column takes no room from the others.
      bases[i] = floors[i] = hardFloors[i] = 0;
      continue;
    }
    total += bases[i];
    if (d_->model->isImageColumn(c)) continue;
    stretchable += bases[i];
    widest = std::max(widest, bases[i]);
    const int caption = header.horizontalAdvance(d_->model->headerData(c, Qt::Horizontal).toString()) + 4 * CellMargin;
    hardFloors[i] = std::min(bases[i], std::max(caption, d_->model->columnMinWidthChars(c) * digit + 2 * CellMargin));
    floors[i] = std::max(hardFloors[i], bases[i] * 2 / 3);
  }
  const int room = viewport()->width();
  const int spare = room - total;
  const auto capped = [&](int c, int cap) {
    const size_t i = static_cast<size_t>(c);
    return d_->model->isImageColumn(c) ? bases[i] : std::min(bases[i], std::max(cap, floors[i]));
  };
  int cap = widest;
  if (spare < 0) {
    if (const std::vector<int>& content = contentWidths(); !content.empty()) {
      // Each text column down to what its texts use: the texts are all
      // known, so no guess of two thirds need hold.
      std::vector<int> used = floors;
      int least = 0;
      for (int c = 0; c < count; ++c) {
        const size_t i = static_cast<size_t>(c);
        if (!d_->model->isImageColumn(c)) used[i] = std::clamp(content[i], hardFloors[i], bases[i]);
        least += used[i];
      }
      if (least <= room) floors.swap(used);  // nothing shown needs cutting short
      else bases.swap(used);                 // texts get cut short: unused width goes first
    }
    // Where two thirds of every text column still do not fit, they give up
    // more, down to their captions: the prices at the right are what the
    // customer must see.
    int floorTotal = 0;
    for (int c = 0; c < count; ++c) floorTotal += capped(c, 0);
    if (floorTotal > room) floors = hardFloors;
    // The narrowest common cap on the text columns that takes away enough:
    // the largest whose total fits, or 0 when none does.
    int lo = 0, hi = widest;
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      int sum = 0;
      for (int c = 0; c < count; ++c) sum += capped(c, mid);
      if (sum <= room) lo = mid;
      else hi = mid - 1;
    }
    cap = lo;
  }
  d_->applyingWidths = true;
  for (int c = 0; c < count; ++c) {
    const size_t i = static_cast<size_t>(c);
    if (isColumnHidden(c)) continue;
    int width = capped(c, cap);
    if (spare > 0 && stretchable > 0 && !d_->model->isImageColumn(c))
      width = bases[i] + static_cast<int>(static_cast<int64_t>(spare) * bases[i] / stretchable);
    horizontalHeader()->resizeSection(c, width);
  }
  d_->applyingWidths = false;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  emit keyPressed(event, &handled);
  if (handled) {
    event->accept();
    return;
  }
  // Enter opens the row as a double click does, where the window listens;
  // elsewhere it goes on to the window (a dialog's default button).
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid() &&
      isSignalConnected(QMetaMethod::fromSignal(&DataGrid::rowActivated))) {
    event->accept();
    emit rowActivated(currentIndex().row());
    return;
  }
  QTableView::keyPressEvent(event);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (d_->model && !d_->followingView && current.isValid() && current.row() != previous.row())
    d_->model->setCurrentRow(current.row());
  // The current row's colours span the whole row.
  if (current.row() != previous.row()) viewport()->update();
}

void DataGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  stretchColumns();
}

} // namespace tonvel
