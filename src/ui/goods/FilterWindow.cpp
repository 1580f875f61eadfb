/*
 * Builds the filter panel's three rows of check boxes and its two lists, and mirrors their state
 * into dm_.Filter. A click on any box except the exact-filter box runs ProcessFilters. The
 * exact-filter box goes through chPresnyClick instead. ProcessFilters copies every switch and both
 * list values into the filter, recolours the row labels and, when the product view is open, has
 * the data module apply the filter before the focus returns to the control set by setFilterFocus.
 * RefreshForm, run on each showing, refills the lists from the supplier and product-text tables
 * while keeping the chosen values. It also enables the retail-network switch only for members.
 * Boxes tagged 2 (product groups) and the exact filter are kept from being on together.
 */
#include "ui/goods/FilterWindow.h"

#include "client/core/TMainDM.h"
#include "ui/UiText.h"
#include "ui/widgets/TextLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// The Typ value used as both ends of the range in fillLists, so only product-text rows of this
// type fill the exact-filter list.
constexpr int32_t ProductGroupTextType = 14;

// The text colour is always set, while the window colour is set only for a valid background, so
// callers pass {} to change the text alone. That background shows only on widgets with
// autoFillBackground, as the row labels and the retail-network switch have.
void SetColours(QWidget* w, const QColor& text, const QColor& background) {
  SetTextColor(w, text);
  if (!background.isValid()) return;
  // A disabled switch shows no colour of its own.
  QPalette p = w->palette();
  p.setColor(QPalette::Active, QPalette::Window, background);
  p.setColor(QPalette::Inactive, QPalette::Window, background);
  w->setPalette(p);
}

// Sets a switch without running its click handler.
void SetSilently(QCheckBox* box, bool checked) {
  // The blocker lasts to the end of the function, so the box emits no signal for this change of
  // state.
  const QSignalBlocker block(box);
  box->setChecked(checked);
}

// Gives 0 both when nothing is chosen (index -1) and when the item's data is not an integer. Both
// the filter IDs and fillLists' restore step therefore treat 0 as "no value".
int32_t SelectedValue(const QComboBox* list) {
  if (list->currentIndex() < 0) return 0;
  bool ok = false;
  const int value = list->currentData().toInt(&ok);
  return ok ? value : 0;
}

QComboBox* RedBoldList(QWidget* parent, const char* name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setMinimumWidth(190);
  SetTextLook(list, UiColor::Red, true);
  return list;
}

} // namespace

// Each row is a widget holding a horizontal layout that starts with a bold label. The tag passed
// to addBox marks a switch's kind: 1 for an assortment line, 2 for a product group and 0 for the
// rest. Only tag 2 matters later, to ProcessFilters and groups_.
FilterWindow::FilterWindow(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("FilterForm");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 2, 4, 2);
  v->setSpacing(2);
  // Returns the row widget so that the caller can append its boxes to the row's layout after the
  // label.
  auto row = [&](const char* labelName, const QString& caption, QLabel*& label) {
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    label = new QLabel(caption, w);
    label->setObjectName(labelName);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(70);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    h->addWidget(label);
    v->addWidget(w);
    return w;
  };

  QWidget* r1 = row("lSortiment", "Sortiment:", lSortiment_);
  chZakladna_ = addBox(r1, "chZakladna", "Základná ponuka", 1);
  chRozsirena_ = addBox(r1, "chRozsirena", "Rozšírená ponuka", 1);
  chFarby_ = addBox(r1, "chFarby", "FARBY", 2);
  chLazury_ = addBox(r1, "chLazury", "LAZÚRY", 2);
  chLaky_ = addBox(r1, "chLaky", "LAKY", 2);
  chRiedidla_ = addBox(r1, "chRiedidla", "RIEDIDLÁ", 2);
  chSpreje_ = addBox(r1, "chSpreje", "SPREJE", 2);
  chLepidla_ = addBox(r1, "chLepidla", "LEPIDLÁ", 2);
  chTonovanie_ = addBox(r1, "chTonovanie", "TÓNOVANIE", 2);
  chDrogeria_ = addBox(r1, "chDrogeria", "DROGÉRIA", 2);
  chDoplnky_ = addBox(r1, "chDoplnky", "DOPLNKY", 2);
  // The trailing stretch keeps the row's boxes packed to the left.
  static_cast<QHBoxLayout*>(r1->layout())->addStretch();

  QWidget* r2 = row("lSortiment2", "Sortiment:", lSortiment2_);
  chSkladem_ = addBox(r2, "chSkladem", "Len skladom", 0);
  chZadane_ = addBox(r2, "chZadane", "Len zadané", 0);
  chVyrobce_ = addBox(r2, "chVyrobce", "Filter výrobca", 0);
  // Each list sits right after the switch it belongs to; the accessible name is its only caption.
  coVyrobce_ = RedBoldList(r2, "coVyrobce");
  coVyrobce_->setAccessibleName("Výrobce");
  r2->layout()->addWidget(coVyrobce_);
  chPresny_ = addBox(r2, "chPresny", "Presný filter", 0);
  coPresny_ = RedBoldList(r2, "coPresny");
  coPresny_->setAccessibleName("Přesný filtr");
  r2->layout()->addWidget(coPresny_);
  static_cast<QHBoxLayout*>(r2->layout())->addStretch();

  QWidget* r3 = row("lAkce", "Akcie:", lAkce_);
  chFarebnyZorel_ = addBox(r3, "chFarebnyZorel", "Farebný Zorel", 0);
  chFarebnyZorel_->setAutoFillBackground(true);
  // The text keeps the window's normal colour; the background marks this switch as the
  // retail-network action.
  SetColours(chFarebnyZorel_, palette().color(QPalette::WindowText), QColor(0xAD, 0xD8, 0xE6));
  chAkceAll_ = addBox(r3, "chAkceAll", "Všetky akcie", 0);
  chAkceAll_->setToolTip("Všechny dostupné akce");
  SetColours(chAkceAll_, QColor(0xFF, 0x00, 0xFF), {});
  chActionSet_ = addBox(r3, "chActionSet", "Akciové sady", 0);
  chActionSet_->setToolTip("Akční sady - více v záložce \"Pomocník\"");
  SetColours(chActionSet_, UiColor::Blue, {});
  chGoodsFree_ = addBox(r3, "chGoodsFree", "Tovar zdarma", 0);
  chGoodsFree_->setToolTip("Zboží zdarma - více v záložce \"Pomocník\"");
  SetColours(chGoodsFree_, UiColor::Blue, {});
  // The price legend, right-aligned; on a narrow screen it wraps rather
  // than widening the window past the screen.
  auto* legend = new QLabel(QStringLiteral("Cena1 - Základná predajná cena VO &nbsp; Cena2 - Vaša koncová cena "
                                           "vrátane zliav &nbsp; <span style=\"color:%1\">Cena - Vaša koncová cena "
                                           "vrátane zliav a aktuálnych akcií</span>")
                                .arg(UiColor::Blue.name()),
                            r3);
  legend->setObjectName("lLegend");
  legend->setWordWrap(true);
  legend->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  legend->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  QFont small = legend->font();
  // The legend is drawn at nine tenths of the normal point size.
  small.setPointSizeF(small.pointSizeF() * 0.9);
  legend->setFont(small);
  // Stretch factor 1 gives the legend all the width the switches leave over, so its right
  // alignment puts it at the row's end.
  static_cast<QHBoxLayout*>(r3->layout())->addWidget(legend, 1);

  // chPresny is connected here alone because addBox skips it, so that its click clears the product
  // groups before filtering.
  connect(chPresny_, &QCheckBox::clicked, this, [this] { chPresnyClick(); });
  // Choosing from a list switches its filter on.
  connect(coVyrobce_, &QComboBox::activated, this, [this] {
    // Picking a maker turns its switch on and filters once, with the new maker ID read by
    // ProcessFilters.
    if (!chVyrobce_->isChecked()) SetSilently(chVyrobce_, true);
    ProcessFilters(coVyrobce_);
  });
  connect(coPresny_, &QComboBox::activated, this, [this] {
    // Going through chPresnyClick turns the product groups off whenever a group is picked from the
    // list.
    if (!chPresny_->isChecked()) SetSilently(chPresny_, true);
    chPresnyClick();
  });
  // The labels start coloured for all switches off, before the first RefreshForm.
  colourRows();
}

// The "tag" property is what ProcessFilters reads to recognise a product group. Qt::TabFocus keeps
// a mouse click from taking the focus away from the product grid.
QCheckBox* FilterWindow::addBox(QWidget* row, const char* name, const QString& caption, int tag) {
  auto* box = new QCheckBox(caption, row);
  box->setObjectName(name);
  box->setProperty("tag", tag);
  box->setFocusPolicy(Qt::TabFocus);
  row->layout()->addWidget(box);
  // groups_ holds every tag-2 box, which chPresnyClick turns off.
  if (tag == 2) groups_.push_back(box);
  // The exact-filter box is left out here so its click runs only chPresnyClick and the filter is
  // not applied twice.
  if (qstrcmp(name, "chPresny") != 0)
    connect(box, &QCheckBox::clicked, this, [this, box] { ProcessFilters(box); });
  return box;
}

// The IDs chosen before the refill are read first, since clear() drops the selection.
void FilterWindow::fillLists() {
  // Refilled on each showing so that a new download's makers and groups
  // appear; the chosen values stay chosen.
  const int32_t maker = SelectedValue(coVyrobce_);
  const int32_t group = SelectedValue(coPresny_);
  // Signals of both lists are held off while they are emptied and refilled.
  const QSignalBlocker blockMaker(coVyrobce_), blockGroup(coPresny_);
  coVyrobce_->clear();
  coPresny_->clear();
  try {
    if (dm_.vtSupplier.Active()) {
      // A cursor of its own, so the table keeps its order by number.
      TMemTable makers;
      // The cloned cursor's index is sorted by Zkr, so makers appear in abbreviation order without
      // reordering vtSupplier itself.
      makers.CloneCursor(dm_.vtSupplier);
      makers.SetIndexFieldNames("Zkr");
      TField &zkr = makers.FieldByName("Zkr"), &cdo = makers.FieldByName("CDo");
      for (makers.First(); !makers.Eof(); makers.Next()) coVyrobce_->addItem(Q(zkr.AsString()), cdo.AsInteger());
    }
    if (dm_.vtProdText.Active()) {
      TMemTable texts;
      texts.CloneCursor(dm_.vtProdText);
      texts.SetIndexFieldNames("Typ;Desc");
      // With the index on "Typ;Desc", the range keeps one Typ, and the group names come out sorted
      // by Desc.
      texts.SetRange({Variant(ProductGroupTextType)}, {Variant(ProductGroupTextType)});
      TField &desc = texts.FieldByName("Desc"), &cis = texts.FieldByName("Cis");
      for (texts.First(); !texts.Eof(); texts.Next()) coPresny_->addItem(Q(desc.AsString()), cis.AsInteger());
    }
  } catch (const std::exception&) {
    // A damaged table leaves its list short; the filter still works.
  }
  // findData gives -1 when the remembered ID is no longer in the new list, which leaves the list
  // with no choice. A remembered 0 also leaves no choice.
  coVyrobce_->setCurrentIndex(maker ? coVyrobce_->findData(maker) : -1);
  coPresny_->setCurrentIndex(group ? coPresny_->findData(group) : -1);
}

// The network switch is unchecked before being disabled, so a non-member never keeps that filter
// on from an earlier customer.
void FilterWindow::RefreshForm() {
  fillLists();
  const bool member = dm_.Session.IsMemberOf(FarebnyZorel);
  if (!member) SetSilently(chFarebnyZorel_, false);
  chFarebnyZorel_->setEnabled(member);
  // A null sender skips the group/exact exclusion and simply reapplies the current switches.
  ProcessFilters(nullptr);
}

// Turning the exact filter on clears every product group; turning it off leaves the groups as they
// are.
void FilterWindow::chPresnyClick() {
  if (chPresny_->isChecked())
    for (QCheckBox* box : groups_) SetSilently(box, false);
  ProcessFilters(chPresny_);
}

// The label turns red on yellow when at least one box of the row is checked, and grey on the
// button colour otherwise.
void FilterWindow::colourRow(QLabel* label, std::initializer_list<QCheckBox*> boxes) {
  bool any = false;
  for (const QCheckBox* box : boxes) any = any || box->isChecked();
  if (any) SetColours(label, UiColor::Red, UiColor::Yellow);
  else SetColours(label, UiColor::Grey, palette().color(QPalette::Button));
}

void FilterWindow::ProcessFilters(QObject* sender) {
  // A product group and the exact filter exclude each other.
  if (auto* box = qobject_cast<QCheckBox*>(sender); box && box->isChecked() && box->property("tag").toInt() == 2)
    SetSilently(chPresny_, false);
  // Every filter field is overwritten on each call, so the filter always equals the switches as
  // they stand.
  TFilter& f = dm_.Filter;
  f.JenZakladna = chZakladna_->isChecked();
  f.JenRozsirena = chRozsirena_->isChecked();
  f.JenFarby = chFarby_->isChecked();
  f.JenLazury = chLazury_->isChecked();
  f.JenLaky = chLaky_->isChecked();
  f.JenRiedidla = chRiedidla_->isChecked();
  f.JenSpreje = chSpreje_->isChecked();
  f.JenLepidla = chLepidla_->isChecked();
  f.JenTonovanie = chTonovanie_->isChecked();
  f.JenDrogeria = chDrogeria_->isChecked();
  f.JenDoplnky = chDoplnky_->isChecked();
  f.JenSkladem = chSkladem_->isChecked();
  f.JenZadane = chZadane_->isChecked();
  f.JenVyrobce = chVyrobce_->isChecked();
  // The list IDs are copied even when their switches are off; 0 stands for no choice.
  f.JenVyrobceID = SelectedValue(coVyrobce_);
  f.JenPresny = chPresny_->isChecked();
  f.JenPresnyID = SelectedValue(coPresny_);
  f.JenAkceFarebnyZorel = chFarebnyZorel_->isChecked();
  f.JenAkceAll = chAkceAll_->isChecked();
  f.ActionSet = chActionSet_->isChecked();
  f.GoodsFree = chGoodsFree_->isChecked();

  colourRows();
  // Without an open product view the filter is only stored, for whoever applies it later.
  if (dm_.vtProduct.Active()) dm_.ProcessFilters();
  if (FilterFocus && FilterFocus->isVisible()) FilterFocus->setFocus();
}

// The three rows of labels are coloured as their own groups of switches.
void FilterWindow::colourRows() {
  colourRow(lSortiment_, {chZakladna_, chRozsirena_, chFarby_, chLazury_, chLaky_, chRiedidla_, chSpreje_,
                          chLepidla_, chTonovanie_, chDrogeria_, chDoplnky_});
  colourRow(lSortiment2_, {chSkladem_, chZadane_, chVyrobce_, chPresny_});
  colourRow(lAkce_, {chFarebnyZorel_, chAkceAll_, chActionSet_, chGoodsFree_});
}

} // namespace tonvel
