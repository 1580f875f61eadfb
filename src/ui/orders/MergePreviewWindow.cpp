/*
 * Builds a modal dialog that shows every line of a TMergePreview in an eleven-column table before
 * anything reaches the cart, then reports whether the user confirmed and what to do with
 * duplicates. The constructor lays out the info label, the table, the summary and the add/keep
 * radio pair, then calls fillLines. fillLines rebuilds every cell and the summary from preview_,
 * and runs again whenever the radio choice changes. changeText supplies the per-line notes and
 * reads the same radio through addDuplicates, so the notes and the quantities always reflect one
 * choice. preview_ is held by reference, so the TMergePreview must outlive the window; Confirm
 * ensures this by keeping the window local to one call.
 */
#include "ui/orders/MergePreviewWindow.h"

#include "client/orders/TMergePreview.h"
#include "ui/UiText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// The order here must match the header labels set in the constructor. ColNote must stay last,
// because the column count is ColNote + 1 and the background loop runs up to ColNote.
enum Column { ColLine, ColKey, ColZkr, ColNaz, ColInCart, ColAfter, ColPrice, ColStored, ColStock, ColRounded, ColNote };

// Quantities use the user's decimal separator, so they read like the rest of the UI.
QString qty(Currency value) { return Q(value.toString(UserDecimalSeparator)); }

// Row and cell backgrounds: skipped lines get the first, and today's price cell gets the second or
// third when it differs from the stored price.
const QColor SkippedBack{0xFF, 0xDA, 0xDA};
const QColor PriceUpBack{0xFF, 0xE4, 0xB5};
const QColor PriceDownBack{0xDC, 0xF5, 0xDC};

} // namespace

MergePreviewWindow::MergePreviewWindow(const TMergePreview& preview, Kind kind, QWidget* parent)
    : QDialog(parent), preview_(preview), kind_(kind) {
  setObjectName("MergePreviewWindow");
  // Only the title and, further down, the info text and two column headers depend on kind; the
  // table logic is the same for all three.
  setWindowTitle(kind == Kind::Import  ? "Náhled importu objednávky"
                 : kind == Kind::Draft ? "Náhled načtení rozpracované objednávky"
                                       : "Náhled načtení odeslané objednávky");
  setSizeGripEnabled(true);
  resize(1240, 520);

  auto* layout = new QVBoxLayout(this);
  auto* lPreviewInfo = new QLabel(this);
  lPreviewInfo->setObjectName("lPreviewInfo");
  lPreviewInfo->setWordWrap(true);
  lPreviewInfo->setStyleSheet("color: #008000;");
  switch (kind) {
  case Kind::Import:
    lPreviewInfo->setText("Soubor: " + Q(preview.Source) +
                          "\nDo košíku se zatím nic nepřidalo. Zkontrolujte řádky a potvrďte sloučení s košíkem.");
    break;
  case Kind::Draft:
    lPreviewInfo->setText("Do košíku se zatím nic nepřidalo. Zkontrolujte položky rozpracované objednávky a "
                          "potvrďte sloučení s košíkem.");
    break;
  case Kind::Reorder:
    lPreviewInfo->setText("Do košíku se zatím nic nepřidalo. Ve sloupci Změna vidíte, co se od odeslání "
                          "objednávky změnilo (cena, nabídka, sklad).");
    break;
  }
  layout->addWidget(lPreviewInfo);

  xgPreview_ = new QTableWidget(this);
  xgPreview_->setObjectName("xgPreview");
  xgPreview_->setAccessibleName("Náhled sloučení s košíkem");
  xgPreview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  xgPreview_->setSelectionBehavior(QAbstractItemView::SelectRows);
  xgPreview_->setSelectionMode(QAbstractItemView::SingleSelection);
  xgPreview_->verticalHeader()->hide();
  xgPreview_->setWordWrap(false);
  xgPreview_->setTextElideMode(Qt::ElideRight);
  xgPreview_->verticalHeader()->setDefaultSectionSize(xgPreview_->fontMetrics().height() + 8);
  xgPreview_->setColumnCount(ColNote + 1);
  // The stored-price header names its source: the file for an import, the order otherwise. The
  // last column becomes "Změna" for a reorder, because that is where changeText's notes appear.
  xgPreview_->setHorizontalHeaderLabels({"Řádek", "Klíč", "Zkratka", "Název", "V košíku", "Po sloučení", "Cena dnes",
                                         kind == Kind::Import ? "Cena v souboru" : "Cena v objednávce", "Skladem",
                                         "Zaokrouhlení", kind == Kind::Reorder ? "Změna" : "Poznámka"});
  xgPreview_->horizontalHeader()->setSectionResizeMode(ColNaz, QHeaderView::Stretch);
  layout->addWidget(xgPreview_, 1);

  lPreviewSummary_ = new QLabel(this);
  lPreviewSummary_->setObjectName("lPreviewSummary");
  layout->addWidget(lPreviewSummary_);

  auto* bottom = new QHBoxLayout;
  auto* lDuplicates = new QLabel("Položky, které už v košíku jsou:", this);
  lDuplicates->setObjectName("lDuplicates");
  rbDuplicatesAdd_ = new QRadioButton("&sečíst množství", this);
  rbDuplicatesAdd_->setObjectName("rbDuplicatesAdd");
  rbDuplicatesKeep_ = new QRadioButton("&ponechat množství v košíku", this);
  rbDuplicatesKeep_->setObjectName("rbDuplicatesKeep");
  auto* group = new QButtonGroup(this);
  group->addButton(rbDuplicatesAdd_);
  group->addButton(rbDuplicatesKeep_);
  rbDuplicatesAdd_->setChecked(true);
  // With no duplicates the choice is hidden, but "add" stays checked, so addDuplicates still
  // returns true.
  const bool duplicates = preview.Duplicates() > 0;
  lDuplicates->setVisible(duplicates);
  rbDuplicatesAdd_->setVisible(duplicates);
  rbDuplicatesKeep_->setVisible(duplicates);
  bottom->addWidget(lDuplicates);
  bottom->addWidget(rbDuplicatesAdd_);
  bottom->addWidget(rbDuplicatesKeep_);
  bottom->addStretch();
  butMergeConfirm_ = new QPushButton("Sloučit s košíkem", this);
  butMergeConfirm_->setObjectName("butMergeConfirm");
  butMergeConfirm_->setDefault(true);
  auto* butMergeCancel = new QPushButton("Storno", this);
  butMergeCancel->setObjectName("butMergeCancel");
  bottom->addWidget(butMergeConfirm_);
  bottom->addWidget(butMergeCancel);
  layout->addLayout(bottom);

  // Nothing to merge: only cancelling makes sense.
  butMergeConfirm_->setEnabled(preview.Skipped() < static_cast<int>(preview.Lines.size()));
  connect(butMergeConfirm_, &QPushButton::clicked, this, &QDialog::accept);
  connect(butMergeCancel, &QPushButton::clicked, this, &QDialog::reject);
  // toggled fires on the add button both when it is checked and when it is unchecked. Because the
  // two buttons are exclusive in one group, this single connection also catches a click on "keep".
  connect(rbDuplicatesAdd_, &QRadioButton::toggled, this, [this] { fillLines(); });
  fillLines();
  xgPreview_->resizeColumnsToContents();
  // The name takes what the other columns leave, never less than a readable width.
  xgPreview_->horizontalHeader()->setMinimumSectionSize(40);
  xgPreview_->setColumnWidth(ColNaz, 260);
  xgPreview_->horizontalHeader()->setSectionResizeMode(ColNaz, QHeaderView::Stretch);
  xgPreview_->setFocus();
}

// The window lives on the stack for the duration of exec, which is what keeps the preview_
// reference valid. On cancel, AddDuplicates is left untouched and false is returned.
bool MergePreviewWindow::Confirm(const TMergePreview& preview, Kind kind, QWidget* parent, bool& AddDuplicates) {
  MergePreviewWindow window(preview, kind, parent);
  if (window.exec() != QDialog::Accepted) return false;
  AddDuplicates = window.addDuplicates();
  return true;
}

bool MergePreviewWindow::addDuplicates() const { return rbDuplicatesAdd_->isChecked(); }

QString MergePreviewWindow::changeText(const TMergePreviewLine& l) const {
  QStringList notes;
  // A price change is noted only when a stored price exists and it is not a budget price. For
  // example, stored 100 and today 120 gives "Cena vzrostla o" with 20.
  if (l.StoredPrice && !l.BudgetPrice && *l.StoredPrice != l.Price)
    notes << (l.Price > *l.StoredPrice ? "Cena vzrostla o " : "Cena klesla o ") +
                 MoneyText(l.Price > *l.StoredPrice ? l.Price - *l.StoredPrice : *l.StoredPrice - l.Price);
  if (l.BudgetPrice) notes << "Rozpočtová cena z objednávky";
  const Currency after = addDuplicates() ? l.AfterAdd : l.AfterKeep;
  // The stock warning follows the selected mode. For example, after 12 against 10 available adds
  // "Skladem jen 10".
  if (after > Currency::fromInt(l.Available)) notes << QString("Skladem jen %1").arg(l.Available);
  return notes.join("; ");
}

void MergePreviewWindow::fillLines() {
  const bool add = addDuplicates();
  // setRowCount and setItem replace the previous rows and items, so repeated calls after a toggle
  // do not pile up rows.
  xgPreview_->setRowCount(static_cast<int>(preview_.Lines.size()));
  int changes = 0;
  int row = 0;
  for (const TMergePreviewLine& l : preview_.Lines) {
    const auto set = [&](int col, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(align | Qt::AlignVCenter);
      xgPreview_->setItem(row, col, item);
      return item;
    };
    const Qt::Alignment right = Qt::AlignRight;
    set(ColLine, QString::number(l.LineNo), right);
    set(ColKey, Q(l.Key));
    set(ColZkr, Q(l.Zkr));
    set(ColNaz, Q(l.Naz));
    QString note;
    // Skipped lines still get an item in every column, including empty ones. The background loop
    // below depends on this, because it calls item() for every column.
    if (!l.Merges()) {
      for (int c : {ColInCart, ColAfter, ColPrice, ColStock, ColRounded}) set(c, {});
      set(ColStored, l.StoredPrice ? MoneyText(*l.StoredPrice) : QString(), right);
      note = Q(TMergePreview::ReasonText(l));
      // In a reorder, each skipped line counts as a change since sending.
      if (kind_ == Kind::Reorder) ++changes;
    } else {
      const Currency after = add ? l.AfterAdd : l.AfterKeep;
      set(ColInCart, l.InCart > Currency() ? qty(l.InCart) : QString(), right);
      QTableWidgetItem* afterItem = set(ColAfter, qty(after), right);
      QFont bold = afterItem->font();
      bold.setBold(true);
      afterItem->setFont(bold);
      QTableWidgetItem* price = set(ColPrice, MoneyText(l.Price), right);
      set(ColStored, l.StoredPrice ? MoneyText(*l.StoredPrice) : QString(), right);
      QTableWidgetItem* stock = set(ColStock, QString::number(l.Available), right);
      // Same rule as the stock note: the stock cell turns red when the resulting quantity exceeds
      // what is available.
      if (after > Currency::fromInt(l.Available)) stock->setForeground(UiColor::Red);
      // The rounding sending would apply to the added-up quantity.
      set(ColRounded, add && l.Rounded != l.AfterAdd ? "na " + qty(l.Rounded) : QString(), right);
      if (l.StoredPrice && !l.BudgetPrice && *l.StoredPrice != l.Price)
        price->setBackground(l.Price > *l.StoredPrice ? PriceUpBack : PriceDownBack);
      note = changeText(l);
      // The count is taken before "Již v košíku" is prepended, so being a duplicate alone is not
      // counted as a change.
      if (kind_ == Kind::Reorder && !note.isEmpty()) ++changes;
      if (l.Duplicate) note = note.isEmpty() ? QString("Již v košíku") : "Již v košíku; " + note;
    }
    QTableWidgetItem* noteItem = set(ColNote, note);
    if (!l.Merges()) {
      noteItem->setForeground(UiColor::Red);
      for (int c = 0; c <= ColNote; ++c) xgPreview_->item(row, c)->setBackground(SkippedBack);
    }
    ++row;
  }
  const int total = static_cast<int>(preview_.Lines.size());
  // "ke sloučení" is total minus skipped; duplicates are counted inside it, not apart from it.
  QString summary = QString("Řádků: %1, ke sloučení: %2, vynecháno: %3, již v košíku: %4")
                        .arg(total)
                        .arg(total - preview_.Skipped())
                        .arg(preview_.Skipped())
                        .arg(preview_.Duplicates());
  if (kind_ == Kind::Reorder) summary += QString(", změn od odeslání: %1").arg(changes);
  lPreviewSummary_->setText(summary);
}

} // namespace tonvel
