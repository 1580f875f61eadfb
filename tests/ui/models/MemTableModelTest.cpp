/*
 * Exercises MemTableModel, the Qt item model shown over a TMemTable: which columns it exposes,
 * what each role returns per cell, and how it keeps step with the table's cursor. A fixture builds
 * a twenty-row goods table with a layout, a Cis index and a calc handler that counts its calls per
 * product, so tests can see which rows the model really reads. Because reads move the table's
 * cursor, the tests check that the user's cursor is put back and that only requested rows are
 * calculated. When reading is held back by freezing, disabled controls or an open edit, cells come
 * back invalid. Qt's model tester runs through a chain of table changes.
 */
#include "ui/models/MemTableModel.h"

#include "store/TMemTable.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tonvel {
namespace {

// Formatted prices use this no-break space as the thousands separator.
const QString Nbsp = QString::fromUtf8("\xC2\xA0");

// The model tester reports through Qt's warnings; the test collects them.
std::vector<std::string>& TesterWarnings() {
  // Kept in a static because a Qt message handler is a plain function pointer and cannot capture
  // the test.
  static std::vector<std::string> warnings;
  return warnings;
}

void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  // Debug and info messages are ignored; only warnings and worse count as tester failures.
  if (type != QtDebugMsg && type != QtInfoMsg) TesterWarnings().push_back(text.toStdString());
}

// A small goods table shown through its own cursor: Cis, Naz, Cena (with a
// display format and a hint), Mnoz (calculated: Cis / 10 by the handler,
// which counts its calls per product), Skupina hidden.
class ModelFixture : public ::testing::Test {
protected:
  // Only the fields passed to RestoreField become columns, in the order they are restored, so Naz
  // comes before Cis. Skupina is never restored and stays hidden.
  void SetUp() override {
    t.CreateField(ftInteger, "Cis");
    t.CreateField(ftString, "Naz", 100);
    t.CreateField(ftCurrency, "Cena");
    t.CreateField(ftCurrency, "Mnoz", 0, fkInternalCalc);
    t.CreateField(ftInteger, "Skupina");
    t.CreateField(ftBoolean, "Akce");
    t.Open();
    t.ResetFields();
    // The arguments are title, width, minimum width, maximum width, display format and hint. For
    // example, Cena gets minimum 8, maximum 20, format "#,##0.00" and a tooltip hint.
    t.RestoreField("Naz", "Název", 40, 10);
    t.RestoreField("Cis", "Číslo", 8);
    t.RestoreField("Cena", "Cena", 10, 8, 20, "#,##0.00", "Konečná cena");
    t.RestoreField("Mnoz", "Zadáno", 10, 0, 0, "0");
    t.RestoreField("Akce", "Akce", 5);
    t.SetDefaultIndex("Cis");
    // Cis runs 10, 20 … 200, with price cis*1000+0.5; the second row is Cis 20 at 2000.5.
    for (int cis = 1; cis <= 20; ++cis) AddRow(cis * 10, "Zboží " + std::to_string(cis), cis * 1000 + 0.5);
    // Installed after the rows are added. Mnoz becomes Cis/10, so Cis 20 shows 2, and every call
    // is counted under its Cis.
    t.SetOnCalcFields([this](TCustomMemTable& table) {
      const int cis = table.FieldByName("Cis").AsInteger();
      ++calcCalls[cis];
      table.FieldByName("Mnoz").SetAsCurrency(Currency::fromInt(cis / 10));
    });
    // Leaves the cursor on the first row, RecNo 1, so tests start from row 0.
    t.First();
  }

  void AddRow(int cis, const std::string& naz, double cena, int skupina = 1) {
    t.Append();
    t.FieldByName("Cis").SetAsInteger(cis);
    t.FieldByName("Naz").SetAsString(naz);
    t.FieldByName("Cena").SetAsCurrency(Currency::fromDouble(cena));
    t.FieldByName("Skupina").SetAsInteger(skupina);
    // Akce is true for every second product: Cis 20, 40 and so on.
    t.FieldByName("Akce").SetAsBoolean(cis % 20 == 0);
    t.Post();
  }

  static void CatchUp() { QCoreApplication::processEvents(); }

  static QString Text(const MemTableModel& m, int row, int column) {
    return m.data(m.index(row, column)).toString();
  }

  // The model's "Číslo" column against the table's order, walked on a clone.
  void ExpectModelMatchesTable(const MemTableModel& m) {
    // Walks a clone with the same index and filter, so the table's own cursor, which the model
    // follows, is never moved.
    TMemTable clone;
    clone.CloneCursor(t);
    clone.SetIndexFieldNames(t.IndexFieldNames());
    if (t.Filtered()) clone.SetFilter(t.FilterText());
    ASSERT_EQ(m.rowCount(), clone.RecordCount());
    const int cisColumn = m.columnOf("Cis");
    int row = 0;
    for (clone.First(); !clone.Eof(); clone.Next(), ++row)
      EXPECT_EQ(Text(m, row, cisColumn).toInt(), clone.FieldByName("Cis").AsInteger()) << "row " << row;
  }

  TMemTable t;
  std::map<int, int> calcCalls;
};

TEST_F(ModelFixture, ColumnsFollowTheVisibleFieldsInFieldOrderWithPictureColumnsInserted) {
  MemTableModel m(t);
  // Position 1 puts the picture column right after Naz. Position 99 is past the end, so that
  // column is appended.
  m.addImageColumn("BMP_Akce", "[A]", "Výskyt zboží v akcích", 1);
  m.addImageColumn("BMP_Cena", "[C]", "", 99);  // past the end: appended

  const std::vector<std::string> fields = {"Naz", "BMP_Akce", "Cis", "Cena", "Mnoz", "Akce", "BMP_Cena"};
  ASSERT_EQ(m.columnCount(), static_cast<int>(fields.size()));
  for (int c = 0; c < m.columnCount(); ++c) EXPECT_EQ(m.fieldName(c), fields[static_cast<size_t>(c)]);

  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Název"));
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "[A]");
  EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QString::fromUtf8("Výskyt zboží v akcích"));
  EXPECT_EQ(m.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), QString::fromUtf8("Konečná cena"));
  EXPECT_EQ(m.columnWidthChars(0), 40);
  EXPECT_EQ(m.columnMinWidthChars(0), 10);
  EXPECT_EQ(m.columnMinWidthChars(3), 8);
  EXPECT_EQ(m.columnMaxWidthChars(3), 20);
  EXPECT_TRUE(m.isImageColumn(1));
  EXPECT_FALSE(m.isImageColumn(2));
  // Lookup ignores case, and a hidden field gives -1.
  EXPECT_EQ(m.columnOf("cena"), 3);
  EXPECT_EQ(m.columnOf("Skupina"), -1);  // hidden field
}

TEST_F(ModelFixture, CellsShowDisplayTextsRawValuesAlignmentsStylesPicturesAndHints) {
  MemTableModel m(t);
  m.addImageColumn("BMP_Akce", "[A]", "Výskyt zboží v akcích", 1);
  m.setImageHandler([](TCustomMemTable& v, std::string_view field) {
    return field == "BMP_Akce" && v.FieldByName("Akce").AsBoolean() ? 8 : -1;
  });
  m.setStyleHandler([](TCustomMemTable& v, std::string_view field) {
    TCellStyle s;
    if (field == "Cena" && v.FieldByName("Cis").AsInteger() == 20) s.background = 0xE0FFFF, s.bold = true;
    return s;
  });
  m.setHintHandler([](TCustomMemTable& v, std::string_view field, const std::string& columnHint) {
    if (field == "BMP_Akce" && v.FieldByName("Akce").AsBoolean()) return std::string("Součást Akční sady");
    return columnHint;
  });

  // Row 1 is product 20: 2000.5, in an action.
  EXPECT_EQ(Text(m, 1, 0), QString::fromUtf8("Zboží 2"));
  // The "#,##0.00" format gives a no-break space for thousands and a decimal comma. EditRole still
  // returns the raw 2000.5.
  EXPECT_EQ(Text(m, 1, 3), "2" + Nbsp + "000,50");
  EXPECT_EQ(m.data(m.index(1, 3), Qt::EditRole).toDouble(), 2000.5);
  EXPECT_EQ(Text(m, 1, 4), "2");  // calculated, format "0"
  // A boolean field is displayed as ANO when true.
  EXPECT_EQ(Text(m, 1, 5), "ANO");
  // Numbers align right, text left and picture columns centre.
  EXPECT_EQ(m.data(m.index(1, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(m.data(m.index(1, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
  EXPECT_EQ(m.data(m.index(1, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

  EXPECT_EQ(m.data(m.index(1, 1), MemTableModel::ImageIndexRole).toInt(), 8);
  EXPECT_EQ(m.data(m.index(0, 1), MemTableModel::ImageIndexRole).toInt(), -1);
  EXPECT_FALSE(m.data(m.index(1, 0), MemTableModel::ImageIndexRole).isValid());  // not a picture column

  const auto style = m.data(m.index(1, 3), MemTableModel::CellStyleRole).value<TCellStyle>();
  EXPECT_EQ(style.background, 0xE0FFFF);
  EXPECT_TRUE(style.bold);
  // The default style has background -1.
  EXPECT_EQ(m.data(m.index(0, 3), MemTableModel::CellStyleRole).value<TCellStyle>().background, -1);

  EXPECT_EQ(m.data(m.index(1, 1), Qt::ToolTipRole).toString(), QString::fromUtf8("Součást Akční sady"));
  // For rows not in an action, the hint handler falls back to the column's own hint.
  EXPECT_EQ(m.data(m.index(0, 1), Qt::ToolTipRole).toString(), QString::fromUtf8("Výskyt zboží v akcích"));
  EXPECT_EQ(m.data(m.index(1, 2), MemTableModel::FieldNameRole).toString(), "Cis");
}

TEST_F(ModelFixture, StaysConsistentThroughChangesFiltersSortingAndDeletes) {
  MemTableModel m(t);
  TesterWarnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
  // Warning mode sends tester failures through the collecting handler instead of aborting the run.
  QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
  ExpectModelMatchesTable(m);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on one another. For example, the delete acts on the filtered, descending view
  // left by the two steps before it.
  const std::vector<Step> steps = {
      {"append", [&] { AddRow(5, "Nové zboží", 1.25); }},
      {"edit", [&] {
         t.SetRecNo(3);
         t.Edit();
         t.FieldByName("Naz").SetAsString("Přejmenované");
         t.Post();
       }},
      {"filter", [&] { t.SetFilter("Cis > 100"); }},
      {"sort descending", [&] { t.SetIndexFieldNames("Cis:D"); }},
      {"delete", [&] {
         t.First();
         t.Delete();
         t.Delete();
       }},
      {"filter off", [&] { t.SetFiltered(false); }},
      {"sort by name", [&] { t.SetIndexFieldNames("Naz"); }},
      {"empty", [&] { t.EmptyDataSet(); }},
      {"refill", [&] {
         for (int cis = 1; cis <= 3; ++cis) AddRow(cis, "Další " + std::to_string(cis), cis);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    CatchUp();
    ExpectModelMatchesTable(m);
  }
  // The previous handler is put back before the check.
  qInstallMessageHandler(previous);
  // gtest evaluates the streamed message only when the check fails. front is therefore called only
  // when the vector has at least one entry.
  EXPECT_TRUE(TesterWarnings().empty()) << TesterWarnings().front();
}

TEST_F(ModelFixture, OnlyTheRowsAskedForAreCalculated) {
  MemTableModel m(t);
  // The user's cursor row from SetUp, row 0, which is Cis 10.
  const int userRow = t.RecNo() - 1;
  calcCalls.clear();
  for (int row = 10; row < 13; ++row)
    for (int col = 0; col < m.columnCount(); ++col) m.data(m.index(row, col));
  for (int col = 0; col < m.columnCount(); ++col) m.data(m.index(11, col));  // cached now

  std::map<int, int> expected;
  // Rows 10–12 are Cis 110, 120 and 130. Each is calculated once, although row 11 was read twice.
  for (int row = 10; row < 13; ++row) expected[(row + 1) * 10] = 1;
  // Every read puts the cursor back on the user's row, which is fetched again.
  expected[(userRow + 1) * 10] = 3;
  EXPECT_EQ(calcCalls, expected);
}

struct CursorCase {
  const char* name;
  std::function<void(TMemTable&)> place;
};

TEST_F(ModelFixture, ReadsLeaveTheUsersCursorWhereItWas) {
  const std::vector<CursorCase> cases = {
      {"middle", [](TMemTable& v) { v.SetRecNo(7); }},
      {"first (Bof)", [](TMemTable& v) { v.First(); }},
      {"past the last (Eof)", [](TMemTable& v) { v.Last(); v.Next(); }},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemTableModel m(t);
    // The cursor is placed after the model exists, so the model has to follow that move as well.
    c.place(t);
    const int recNo = t.RecNo();
    const bool eof = t.Eof(), bof = t.Bof();
    for (int row = 0; row < m.rowCount(); row += 3) {
      m.data(m.index(row, 0));
      m.data(m.index(row, 0), Qt::ToolTipRole);
    }
    EXPECT_EQ(t.RecNo(), recNo);
    EXPECT_EQ(t.Eof(), eof);
    EXPECT_EQ(t.Bof(), bof);
    // currentRow is RecNo minus one, including after stepping past the last row.
    EXPECT_EQ(m.currentRow(), recNo - 1);
  }
}

TEST_F(ModelFixture, CurrentRowFollowsTheCursorBothWays) {
  MemTableModel m(t);
  QSignalSpy moved(&m, &MemTableModel::currentRowChanged);

  t.SetRecNo(5);
  CatchUp();
  ASSERT_EQ(moved.count(), 1);
  // RecNo 5 is reported as row 4.
  EXPECT_EQ(moved.takeFirst().at(0).toInt(), 4);

  // Moving from the model sets RecNo to 10 and emits no currentRowChanged back.
  m.setCurrentRow(9);  // the grid moving: no echo back
  CatchUp();
  EXPECT_EQ(t.RecNo(), 10);
  EXPECT_EQ(m.currentRow(), 9);
  EXPECT_EQ(moved.count(), 0);
}

TEST_F(ModelFixture, FrozenServesTheCachedRowsAndNeverCallsTheHandler) {
  MemTableModel m(t);
  for (int row = 0; row < 3; ++row) m.data(m.index(row, 0));
  calcCalls.clear();

  // The freeze is static and applies to every model. The unfreeze later in the test undoes it.
  MemTableModel::setFrozen(true);
  EXPECT_TRUE(MemTableModel::frozen());
  EXPECT_EQ(Text(m, 1, 0), QString::fromUtf8("Zboží 2"));
  // Row 8 was never cached, so it gives an invalid value while frozen.
  EXPECT_FALSE(m.data(m.index(8, 0)).isValid());  // never read: empty
  t.SetRecNo(15);  // the data module at work meanwhile
  CatchUp();
  EXPECT_EQ(m.currentRow(), 0);  // the last known row
  // The only calculation allowed is for Cis 150, from the test's own move to RecNo 15.
  EXPECT_TRUE(calcCalls.empty() || (calcCalls.size() == 1 && calcCalls.count(150)));  // only the module's own move

  QSignalSpy refreshed(&m, &QAbstractItemModel::dataChanged);
  calcCalls.clear();
  MemTableModel::setFrozen(false);
  // The refresh after unfreezing comes through the event loop, so the test waits 300 ms for it to
  // run.
  QTest::qWait(300);
  EXPECT_GE(refreshed.count(), 1);  // the cells it could not show are asked for again
  EXPECT_EQ(Text(m, 8, 0), QString::fromUtf8("Zboží 9"));
  EXPECT_EQ(m.currentRow(), 14);
}

TEST_F(ModelFixture, WhileEditingOnlyTheCurrentRowIsReadFromTheEditBuffer) {
  MemTableModel m(t);
  t.SetRecNo(2);
  t.Edit();
  t.FieldByName("Naz").SetAsString("Rozepsané");
  CatchUp();
  // RecNo 2 is row 1 and shows the unposted edit. Other rows are invalid until the edit ends.
  EXPECT_EQ(Text(m, 1, 0), QString::fromUtf8("Rozepsané"));
  EXPECT_FALSE(m.data(m.index(5, 0)).isValid());
  EXPECT_EQ(t.State(), TDataSetState::dsEdit);
  t.Cancel();
  CatchUp();
  EXPECT_EQ(Text(m, 1, 0), QString::fromUtf8("Zboží 2"));
  EXPECT_EQ(Text(m, 5, 0), QString::fromUtf8("Zboží 6"));
}

TEST_F(ModelFixture, ANewLayoutRebuildsTheColumns) {
  MemTableModel m(t);
  m.addImageColumn("BMP_Stav", "[S]", "Stav zboží na skladě", 1);
  QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
  t.ResetFields();
  t.RestoreField("Cis", "Číslo", 8);
  t.RestoreField("Skupina", "Skupina", 6);
  CatchUp();
  EXPECT_GE(reset.count(), 1);
  // The picture column keeps its position 1 in the new layout, between Cis and Skupina.
  ASSERT_EQ(m.columnCount(), 3);
  EXPECT_EQ(m.fieldName(0), "Cis");
  EXPECT_EQ(m.fieldName(1), "BMP_Stav");
  EXPECT_EQ(m.fieldName(2), "Skupina");
}

TEST_F(ModelFixture, ControlsDisabledHoldBackReadsUntilEnabled) {
  MemTableModel m(t);
  t.DisableControls();
  // While controls are disabled, reads give invalid values. After enabling and waiting, row 4
  // shows Cis 50.
  EXPECT_FALSE(m.data(m.index(4, 0)).isValid());
  t.EnableControls();
  QTest::qWait(300);
  EXPECT_EQ(Text(m, 4, 0), QString::fromUtf8("Zboží 5"));
}

} // namespace
} // namespace tonvel
