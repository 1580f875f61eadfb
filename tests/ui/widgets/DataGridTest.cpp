#include "ui/widgets/DataGrid.h"

#include "store/TMemTable.h"
#include "ui/widgets/StatusImages.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace tonvel {
namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor DodgerBlue(0x1E, 0x90, 0xFF);

// A grid over a ten-row goods table: Zkr, Naz (hint), Cena (min width 8).
class GridFixture : public ::testing::Test {
protected:
  void SetUp() override {
    t.CreateField(ftInteger, "Cis");
    t.CreateField(ftString, "Zkr", 20);
    t.CreateField(ftString, "Naz", 100);
    t.CreateField(ftCurrency, "Cena");
    t.Open();
    t.ResetFields();
    t.RestoreField("Zkr", "Zkratka", 10);
    t.RestoreField("Naz", "Název zboží", 30, 0, 0, {}, "Název podle dodavatele");
    t.RestoreField("Cena", "Cena", 6, 8, 0, "0.00", "Konečná cena");
    t.SetDefaultIndex("Cis");
    for (int cis = 1; cis <= 10; ++cis) {
      t.Append();
      t.FieldByName("Cis").SetAsInteger(cis);
      t.FieldByName("Zkr").SetAsString("Z" + std::to_string(cis));
      t.FieldByName("Naz").SetAsString("Zboží " + std::to_string(cis));
      t.FieldByName("Cena").SetAsCurrency(Currency::fromInt(cis));
      t.Post();
    }
    t.First();
  }

  void Show(DataGrid::Mode mode, int width = 300) {
    grid.setupGrid(t, mode);
    grid.buildGridColumns();
    grid.resize(width, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    QCoreApplication::processEvents();
  }

  // The colour of a cell's right- or left-most inner pixel, away from its text.
  QColor CellColour(int row, int column, bool rightEdge = true) {
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    const QImage image = grid.viewport()->grab().toImage();
    return image.pixelColor(rightEdge ? r.right() - 2 : r.left() + 1, r.center().y());
  }

  TMemTable t;
  DataGrid grid;
};

TEST_F(GridFixture, SetsUpTheProgramsGridLook) {
  Show(DataGrid::Mode::ReadOnly);
  EXPECT_FALSE(grid.verticalHeader()->isVisible());  // no indicator column
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(grid.alternatingRowColors());
  EXPECT_EQ(grid.rowHeight(0), grid.fontMetrics().height() + 4);
  EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);

  ASSERT_EQ(grid.model()->columnCount(), 3);
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Zkratka");
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QString::fromUtf8("Název podle dodavatele"));
  EXPECT_EQ(grid.model()->index(2, 1).data().toString(), QString::fromUtf8("Zboží 3"));
}

TEST_F(GridFixture, ColumnWidthsAreDigitWidthsWithMinimumsAndPictureColumnsFixed) {
  Show(DataGrid::Mode::ReadOnly, 200);
  grid.addImageColumn("BMP_Stav", "[S]", "Stav zboží na skladě", 4, 1);
  const int digit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Exactly as wide as the columns: neither stretched nor narrowed.
  const int columns = (10 + 4 + 30 + 8) * digit + 4 * 6;
  grid.resize(grid.width() - grid.viewport()->width() + columns, 300);
  QCoreApplication::processEvents();
  ASSERT_EQ(grid.viewport()->width(), columns);
  ASSERT_EQ(grid.tableModel()->fieldName(1), "BMP_Stav");
  const int zkr = grid.columnWidth(0), picture = grid.columnWidth(1), naz = grid.columnWidth(2),
            cena = grid.columnWidth(3);
  EXPECT_EQ(zkr - picture, 6 * digit);   // 10 against 4 digits, the same margins
  EXPECT_EQ(naz - zkr, 20 * digit);      // 30 against 10
  EXPECT_EQ(cena - picture, 4 * digit);  // 6 digits wide but at least 8

  grid.horizontalHeader()->resizeSection(3, digit);  // a drag below the minimum
  EXPECT_EQ(grid.columnWidth(3), 8 * digit);
}

// A grid of many rows (whose texts it does not measure) a little narrower
// than its columns fits them by narrowing the widest text column first; a far
// narrower one, where two thirds of each would not do, narrows the text
// columns down to their captions and minimums, and scrolls.
TEST_F(GridFixture, ColumnsNarrowToFitASmallerGridDownToTheirFloors) {
  for (int cis = 11; cis <= 300; ++cis) {
    t.Append();
    t.FieldByName("Cis").SetAsInteger(cis);
    t.FieldByName("Zkr").SetAsString("Z" + std::to_string(cis));
    t.Post();
  }
  Show(DataGrid::Mode::ReadOnly, 200);
  grid.addImageColumn("BMP_Stav", "[S]", "Stav zboží na skladě", 4, 1);
  const int digit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int columns = (10 + 4 + 30 + 8) * digit + 4 * 6;
  const auto total = [&] {
    int sum = 0;
    for (int c = 0; c < grid.model()->columnCount(); ++c) sum += grid.columnWidth(c);
    return sum;
  };

  grid.resize(grid.width() - grid.viewport()->width() + columns - 6 * digit, 300);
  QCoreApplication::processEvents();
  EXPECT_LE(total(), grid.viewport()->width());
  EXPECT_GE(total(), grid.viewport()->width() - 1);  // the cap is in whole pixels
  EXPECT_EQ(grid.columnWidth(0), 10 * digit + 6);   // the code keeps its width
  EXPECT_EQ(grid.columnWidth(1), 4 * digit + 6);    // so does the picture
  EXPECT_EQ(grid.columnWidth(2), 24 * digit + 6);   // the name gave up what was missing
  EXPECT_EQ(grid.columnWidth(3), 8 * digit + 6);

  grid.resize(200, 300);
  QCoreApplication::processEvents();
  const QFontMetrics header = grid.horizontalHeader()->fontMetrics();
  EXPECT_GT(total(), grid.viewport()->width());
  EXPECT_EQ(grid.columnWidth(0), std::min(10 * digit + 6, header.horizontalAdvance("Zkratka") + 12));
  EXPECT_EQ(grid.columnWidth(1), 4 * digit + 6);
  EXPECT_EQ(grid.columnWidth(2), std::min(30 * digit + 6, header.horizontalAdvance(QString::fromUtf8("Název zboží")) + 12));
  EXPECT_EQ(grid.columnWidth(3), 8 * digit + 6);
}

// In a grid of a few rows, narrowing first takes the width no text uses: a
// code column of short codes gives up its spare room before a long name is
// cut short (narrowing the widest column first would have cut it), also when
// the name arrives after the grid was fitted.
TEST_F(GridFixture, NarrowingTakesWidthNoTextUsesBeforeCuttingANameShort) {
  const QString name = QString::fromUtf8("Disperzní barva FASADEX bílá 5 l");
  Show(DataGrid::Mode::ReadOnly, 200);
  const int digit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int zkr = 10 * digit + 6, naz = 30 * digit + 6, cena = 8 * digit + 6;
  QFont bold = grid.font();
  bold.setBold(true);
  const int nameWidth = QFontMetrics(bold).horizontalAdvance(name) + 6;
  ASSERT_LT(nameWidth, naz);
  const int missing = naz - nameWidth + 8;  // more than the name column has to spare
  grid.resize(grid.width() - grid.viewport()->width() + zkr + naz + cena - missing, 300);
  QCoreApplication::processEvents();
  t.SetRecNo(3);
  t.Edit();
  t.FieldByName("Naz").SetAsString(name.toStdString());
  t.Post();
  QCoreApplication::processEvents();
  EXPECT_LE(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), grid.viewport()->width());
  EXPECT_GE(grid.columnWidth(1), nameWidth);  // the name stays whole
  EXPECT_LE(grid.columnWidth(0), zkr - 8);     // the codes' spare room went
  EXPECT_EQ(grid.columnWidth(2), cena);
}

TEST_F(GridFixture, ColumnsStretchToAWideGridInProportion) {
  Show(DataGrid::Mode::ReadOnly, 1400);
  int total = 0;
  for (int c = 0; c < grid.model()->columnCount(); ++c) total += grid.columnWidth(c);
  EXPECT_NEAR(total, grid.viewport()->width(), grid.model()->columnCount());
  EXPECT_GT(grid.columnWidth(1), 2 * grid.columnWidth(0));
}

TEST_F(GridFixture, ArrowKeysMoveTheViewsCursorAndTheViewMovesTheGrid) {
  Show(DataGrid::Mode::ReadOnly);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(t.RecNo(), 3);
  EXPECT_EQ(grid.currentRow(), 2);
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(t.RecNo(), 2);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(t.RecNo(), 10);

  t.SetRecNo(4);  // the data module moves the view
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.currentIndex().row(), 3);
  EXPECT_EQ(t.RecNo(), 4);  // and the grid following does not move it again

  t.Last();
  t.Delete();  // the current row goes away: the grid shows where the view went
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.model()->rowCount(), 9);
  EXPECT_EQ(grid.currentIndex().row(), t.RecNo() - 1);
}

TEST_F(GridFixture, TheWindowSeesKeysFirstAndTypingOpensNoEditor) {
  Show(DataGrid::Mode::Plain);
  std::vector<int> seen;
  QObject::connect(&grid, &DataGrid::keyPressed, [&](QKeyEvent* e, bool* handled) {
    seen.push_back(e->key());
    if (e->key() == Qt::Key_Down) *handled = true;  // the window takes it
  });
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(t.RecNo(), 1);
  QTest::keyClick(&grid, Qt::Key_A);
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Down, Qt::Key_A, Qt::Key_F2, Qt::Key_Return}));
  EXPECT_EQ(grid.findChild<QLineEdit*>(), nullptr);
}

TEST_F(GridFixture, DoubleClickActivatesTheRow) {
  Show(DataGrid::Mode::ReadOnly);
  QSignalSpy activated(&grid, &DataGrid::rowActivated);
  const QRect r = grid.visualRect(grid.model()->index(5, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, r.center());
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated.at(0).at(0).toInt(), 5);
}

// Enter opens the row where the window listens, as a double click does.
TEST_F(GridFixture, EnterActivatesTheCurrentRow) {
  Show(DataGrid::Mode::ReadOnly);
  QSignalSpy activated(&grid, &DataGrid::rowActivated);
  grid.setCurrentIndex(grid.model()->index(3, 1));
  QTest::keyClick(&grid, Qt::Key_Return);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated.at(0).at(0).toInt(), 3);
}

// The customer's arrangement: a hidden column leaves its room to the others,
// the arrangement comes back on another grid of the same table, and the
// default forgets it.
TEST_F(GridFixture, ColumnLayoutIsKeptAndReset) {
  Show(DataGrid::Mode::ReadOnly, 900);
  grid.allowCustomColumns();
  QSignalSpy changed(&grid, &DataGrid::columnLayoutChanged);
  EXPECT_TRUE(grid.columnLayout().isEmpty()) << "the default is nothing to keep";
  const int naz = grid.tableModel()->columnOf("Naz");
  const int widthBefore = grid.columnWidth(0);
  grid.setColumnShown(naz, false);
  EXPECT_GT(grid.columnWidth(0), widthBefore) << "the hidden column's room goes to the others";
  const QString layout = grid.columnLayout();
  EXPECT_FALSE(layout.isEmpty());

  DataGrid other;
  other.setupGrid(t, DataGrid::Mode::ReadOnly);
  other.buildGridColumns();
  other.restoreColumnLayout(layout);
  EXPECT_TRUE(other.isColumnHidden(naz));
  other.restoreColumnLayout("nesmysl");  // not a layout: ignored
  EXPECT_TRUE(other.isColumnHidden(naz));

  grid.resetColumns();
  EXPECT_FALSE(grid.isColumnHidden(naz));
  EXPECT_TRUE(grid.columnLayout().isEmpty());
  EXPECT_GE(changed.count(), 1);
}

struct ColourCase {
  DataGrid::Mode mode;
  QColor currentRowOtherCell;
};

TEST_F(GridFixture, SelectionColoursOverTheWindowsCellStyles) {
  const ColourCase cases[] = {{DataGrid::Mode::ReadOnly, Silver}, {DataGrid::Mode::RowSelect, DodgerBlue}};
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Show(c.mode, 900);
    grid.tableModel()->setStyleHandler([](TCustomMemTable& v, std::string_view field) {
      TCellStyle s;
      if (field == "Naz") s.background = 0xE0FFFF;
      if (field == "Zkr" && v.FieldByName("Cis").AsInteger() == 2) s.background = 0xFFD700;
      return s;
    });
    grid.setCurrentIndex(grid.model()->index(2, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_EQ(CellColour(2, 1), DodgerBlue);               // the selected cell
    EXPECT_EQ(CellColour(2, 0), c.currentRowOtherCell);    // the rest of the current row
    EXPECT_EQ(CellColour(4, 1), QColor(0xE0, 0xFF, 0xFF)); // the window's style elsewhere
    EXPECT_EQ(CellColour(1, 0), QColor(0xFF, 0xD7, 0x00));
    EXPECT_EQ(CellColour(4, 0), grid.palette().color(QPalette::Base));
  }
}

TEST_F(GridFixture, PictureColumnsShowTheStatusPictureCentred) {
  Show(DataGrid::Mode::ReadOnly);
  grid.addImageColumn("BMP_Stav", "[S]", "Stav zboží na skladě", 4, 1);
  grid.tableModel()->setImageHandler([](TCustomMemTable& v, std::string_view) {
    return v.FieldByName("Cis").AsInteger() == 5 ? 1 : -1;
  });
  QCoreApplication::processEvents();
  ASSERT_FALSE(StatusImage(1).isNull());
  const QImage picture = StatusImage(1).toImage();
  const QRect cell = grid.visualRect(grid.model()->index(4, 1));
  const QImage shown = grid.viewport()->grab().toImage();
  const QPoint centre = cell.center();
  // The picture's own centre pixel lands on the cell's centre.
  EXPECT_EQ(shown.pixelColor(centre), picture.pixelColor(picture.width() / 2, picture.height() / 2));
  EXPECT_EQ(CellColour(6, 1), grid.palette().color(QPalette::Base));  // no picture: empty cell
}

TEST(StatusImages, EveryPictureTheDataModuleNamesAndTheLegend) {
  for (int index = -1; index <= 20; ++index) {
    const bool named = std::set<int>{0, 1, 3, 4, 5, 6, 8, 11, 12, 13, 14, 18}.count(index) > 0;
    EXPECT_EQ(HasStatusImage(index), named) << index;
    EXPECT_EQ(!StatusImage(index).isNull(), named) << index;
    if (named) {
      EXPECT_EQ(StatusImage(index).size(), QSize(16, 16)) << index;
    }
  }
  // Legend items 1..5: in stock, not the whole quantity, not in stock,
  // waits for the central warehouse, waits but not the whole quantity.
  const int legendPictures[] = {0, 3, 1, 4, 5};
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(LegendImage(n).toImage(), StatusImage(legendPictures[n - 1]).toImage()) << n;
  EXPECT_TRUE(LegendImage(0).isNull());
  EXPECT_TRUE(LegendImage(6).isNull());
}

} // namespace
} // namespace tonvel
