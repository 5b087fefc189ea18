/*
 * Exercises the report grid editor with real mouse, key and context-menu events on a shown
 * ten-by-ten table whose cells start at 77 and are 75 pixels wide and 20 high. The distance of a
 * press from the cell edges decides whether it drags a column border, drags a row, selects a cell
 * or starts a rubber band. A double click opens an in-place editor whose text reaches the cell on
 * each keystroke. The selection limits which lines a column drag moves, and painting shows
 * borders, merges, the inverted selection and the text.
 */
#include "CellFont.h"
#include "ReportTest.h"
#include "TReportControl.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QRawFont>
#include <QTest>
#include <QTextEdit>

class ReportControlTest : public ReportTest {
protected:
    ReportControlTest() {
        newTable(control, 10, 10);
        control.show();
    }
    void drag(QPoint from, QPoint to) {
        // Press, move and release at the given points, so the control sees one complete drag.
        QTest::mousePress(&control, Qt::LeftButton, {}, from);
        QTest::mouseMove(&control, to);
        QTest::mouseRelease(&control, Qt::LeftButton, {}, to);
    }
    int width(int line, int k) const { return cell(control, line, k)->CellWidth(); }

    TReportControl control;
};

// Cell (0, 0) spans x 77..152 and y 77..97.
TEST_F(ReportControlTest, PressNearTheRightEdgeDragsTheColumnEverywhere) {
    // The border follows the pointer to x 170, so the cell becomes 170 - 77 = 93 wide and its
    // neighbour 227 - 170 = 57 on every line, since nothing is selected.
    drag({150, 87}, {170, 87});
    for (int l = 0; l < 10; ++l) {
        EXPECT_EQ(width(l, 0), 93) << l;
        EXPECT_EQ(width(l, 1), 57) << l;
        EXPECT_EQ(cell(control, l, 1)->CellLeft(), 170) << l;
    }
}

TEST_F(ReportControlTest, PressFourPixelsInsideSelects) {
    // Four pixels inside the edge is too far to grab the border, so the press selects the cell and
    // the width stays 75.
    drag({148, 87}, {148, 87});
    EXPECT_EQ(width(0, 0), 75);
    EXPECT_EQ(control.SelectCells(), QList<TReportCell *>{cell(control, 0, 0)});
}

TEST_F(ReportControlTest, RubberBandSelectsTheCellsItTouches) {
    drag({100, 87}, {250, 110});
    EXPECT_EQ(control.SelectCells().size(), 6);
    EXPECT_TRUE(control.IsCellSelected(cell(control, 1, 2)));
}

TEST_F(ReportControlTest, ColumnBorderKeepsTenPixelsFromBothFarEdges) {
    // The two cells share 77 to 227, 150 pixels: dragging right stops at widths 140 and 10, and
    // dragging the new border at 217 left stops at 10 and 140.
    drag({151, 87}, {400, 87});
    EXPECT_EQ(width(0, 0), 140);
    EXPECT_EQ(width(0, 1), 10);
    drag({216, 87}, {0, 87});
    EXPECT_EQ(width(0, 0), 10);
    EXPECT_EQ(width(0, 1), 140);
}

TEST_F(ReportControlTest, PressNearBothEdgesDragsTheRow) {
    drag({150, 95}, {150, 120});
    EXPECT_EQ(control.line(0)->LineHeight(), 43);
    EXPECT_EQ(width(0, 0), 75);
    EXPECT_EQ(control.line(1)->LineTop(), 120);
}

TEST_F(ReportControlTest, RowDragsToFivePixelsBelowItsTopButStaysTwentyHigh) {
    // Dragged far above its top, the row records a drag height of 5 while its height stays at 20.
    drag({100, 96}, {100, 20});
    EXPECT_EQ(control.line(0)->DragHeight(), 5);
    EXPECT_EQ(control.line(0)->LineHeight(), 20);
}

TEST_F(ReportControlTest, ColumnDragThatWouldCutAMergeChangesNothing) {
    control.AddSelectedCell(cell(control, 0, 1));
    control.AddSelectedCell(cell(control, 1, 1));
    control.CombineCell();
    control.RemoveAllSelectedCell();
    control.AddSelectedCell(cell(control, 0, 0));
    drag({151, 87}, {170, 87});  // only line 0 follows: its merged neighbour reaches lower
    EXPECT_EQ(width(0, 0), 75);
    EXPECT_EQ(width(0, 1), 75);

    control.AddSelectedCell(cell(control, 1, 0));
    drag({151, 87}, {170, 87});  // both lines of the merge follow
    EXPECT_EQ(width(0, 0), 93);
    EXPECT_EQ(width(1, 0), 93);
    EXPECT_EQ(width(2, 0), 75);
    EXPECT_EQ(cell(control, 0, 1)->CellLeft(), 170);
}

TEST_F(ReportControlTest, CursorShowsWhatAPressWouldDo) {
    // Right edge: horizontal resize; bottom edge: vertical resize; left edge: up arrow; inside a
    // cell: text cursor; outside the table: arrow.
    const std::pair<QPoint, Qt::CursorShape> cases[] = {
        {{150, 87}, Qt::SizeHorCursor}, {{150, 95}, Qt::SizeHorCursor}, {{100, 95}, Qt::SizeVerCursor},
        {{80, 87}, Qt::UpArrowCursor},  {{100, 87}, Qt::IBeamCursor},   {{10, 10}, Qt::ArrowCursor},
    };
    for (auto [point, shape] : cases) {
        QTest::mouseMove(&control, point);
        EXPECT_EQ(control.cursor().shape(), shape) << point.x() << "," << point.y();
    }
}

TEST_F(ReportControlTest, DoubleClickEditsOnlyCellsElevenWide) {
    // Cell 0 is narrowed to 10, so it spans 77 to 87 and (120, 87) falls in cell 1.
    cell(control, 0, 0)->setCellWidth(10);
    control.UpdateLines();
    QTest::mouseDClick(&control, Qt::LeftButton, {}, {80, 87});
    // A cell only ten pixels wide gets no editor.
    EXPECT_EQ(control.EditWnd(), nullptr);
    QTest::mouseDClick(&control, Qt::LeftButton, {}, {120, 87});
    ASSERT_NE(control.EditWnd(), nullptr);
    EXPECT_EQ(control.EditCell(), cell(control, 0, 1));
    // Opening the editor clears the selection.
    EXPECT_TRUE(control.SelectCells().isEmpty());
}

TEST_F(ReportControlTest, TypingReachesTheCellAtOnceAndAClickClosesTheEditor) {
    TReportCell *c = cell(control, 0, 0);
    QTest::mouseDClick(&control, Qt::LeftButton, {}, {100, 87});
    ASSERT_NE(control.EditWnd(), nullptr);
    QTest::keyClicks(control.EditWnd(), "ab");
    // The cell text changes on each keystroke, without closing the editor.
    EXPECT_EQ(c->CellText(), "ab");
    EXPECT_EQ(control.line(0)->LineHeight(), 20);
    QTest::keyClick(control.EditWnd(), Qt::Key_Return);
    QTest::keyClicks(control.EditWnd(), "cd");
    // Return inserts CR LF, and the second text line raises the line height from 20 to 30.
    EXPECT_EQ(c->CellText(), "ab\r\ncd");
    EXPECT_EQ(control.line(0)->LineHeight(), 30);
    const QRect editor = control.EditWnd()->geometry();
    // The editor sits at the top of the cell's text rectangle.
    EXPECT_EQ(editor.top(), c->TextRect().Top);

    // A click outside the cell closes the editor and keeps the text.
    QTest::mouseClick(&control, Qt::LeftButton, {}, {400, 300});
    EXPECT_EQ(control.EditWnd(), nullptr);
    EXPECT_EQ(control.EditCell(), nullptr);
    EXPECT_EQ(c->CellText(), "ab\r\ncd");
}

TEST_F(ReportControlTest, EditorTakesAThousandUnitsAndTheCellNineHundredNinetyNine) {
    TReportCell *c = cell(control, 0, 0);
    QTest::mouseDClick(&control, Qt::LeftButton, {}, {100, 87});
    ASSERT_NE(control.EditWnd(), nullptr);
    // 995 characters plus ten typed: the editor stops at 1000, the cell keeps only 999, and
    // closing the editor does not add the thousandth.
    control.EditWnd()->insertPlainText(QString(995, u'x'));
    QTest::keyClicks(control.EditWnd(), "yyyyyyyyyy");
    EXPECT_EQ(control.EditWnd()->toPlainText().size(), 1000);
    EXPECT_EQ(c->CellText().size(), 999);
    QTest::mouseClick(&control, Qt::LeftButton, {}, {400, 300});
    EXPECT_EQ(c->CellText().size(), 999);
}

TEST_F(ReportControlTest, LoadingClosesTheEditor) {
    ASSERT_TRUE(control.SaveToFile(path("t.prt")));
    QTest::mouseDClick(&control, Qt::LeftButton, {}, {100, 87});
    ASSERT_NE(control.EditWnd(), nullptr);
    // Loading a file while editing closes the editor and forgets the edited cell.
    ASSERT_TRUE(control.LoadFromFile(path("t.prt")));
    EXPECT_EQ(control.EditWnd(), nullptr);
    EXPECT_EQ(control.EditCell(), nullptr);
}

TEST_F(ReportControlTest, RightPressSelectsAnUnselectedCellOnly) {
    control.AddSelectedCell(cell(control, 0, 0));
    control.AddSelectedCell(cell(control, 0, 1));
    // (160, 87) lies in the selected cell (0, 1), so the selection stays as it is.
    QContextMenuEvent onSelected(QContextMenuEvent::Mouse, {160, 87});
    QApplication::sendEvent(&control, &onSelected);
    EXPECT_EQ(control.SelectCells().size(), 2);
    QContextMenuEvent onOther(QContextMenuEvent::Mouse, {300, 130});
    QApplication::sendEvent(&control, &onOther);
    EXPECT_EQ(control.SelectCells(), QList<TReportCell *>{cell(control, 2, 2)});
}

TEST_F(ReportControlTest, PaintedGridShowsLinesMergesAndChineseText) {
    // Cells (0,0) and (1,0) become one merged cell with Chinese text, and cell (3,3) is then
    // selected.
    control.AddSelectedCell(cell(control, 0, 0));
    control.AddSelectedCell(cell(control, 1, 0));
    control.CombineCell();
    cell(control, 0, 0)->setCellText("名称规格");
    cell(control, 0, 0)->setHorzAlign(1);
    control.RemoveAllSelectedCell();
    control.AddSelectedCell(cell(control, 3, 3));
    control.UpdateLines();

    QImage image(control.size(), QImage::Format_RGB32);
    control.render(&image);
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 100; };
    EXPECT_TRUE(dark(100, 77));   // top border of the first line
    EXPECT_TRUE(dark(200, 97));   // border between lines 0 and 1 beside the merge
    EXPECT_FALSE(dark(100, 97));  // none inside the merged cell
    EXPECT_TRUE(dark(100, 117));  // the merge's bottom
    EXPECT_TRUE(dark(340, 147));  // the selected cell (3, 3) is inverted
    EXPECT_FALSE(dark(340, 167)); // the cell below it is not

    // The cell's font must have a glyph for the character, and more than 40 dark pixels in the
    // text rectangle show that text was drawn.
    const QFont font = cellFont(cell(control, 0, 0)->LogFont());
    EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(QChar(u'名')));
    int ink = 0;
    const QRect text = cell(control, 0, 0)->TextRect().toQRect();
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) ink += dark(x, y);
    EXPECT_GT(ink, 40);
}
