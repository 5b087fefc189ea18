#include "DataGrid.h"
#include "GridFixture.h"
#include "GridFooter.h"
#include "GroupedHeader.h"
#include "MessageRecorder.h"
#include "RealBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
GridColumn col(const QString &field, const QString &title, int width = 60) {
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

// A shown editable grid over the fixture lines, its columns mname, qty, sprice
// (qty and sprice grouped under one title, sprice with two decimals).
struct LineGrid {
    ClientDataSet ds;
    DataGrid grid;
    LineGrid() {
        ds.setData(gridLines());
        grid.setDataSet(&ds);
        QVector<GridColumn> columns{col("mname", "材料名称"), col("fid", "序号"), col("qty", "计划价格|数量"),
                                    col("sprice", "计划价格|单价")};
        columns[1].visible = false;
        columns[0].footer = GridColumn::Footer::Text;
        columns[0].footerText = "合计";
        columns[2].footer = GridColumn::Footer::Sum;
        columns[3].places = 2;
        grid.setColumns(columns);
        grid.setFooterVisible(true);
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
        QApplication::processEvents();
    }
    QModelIndex at(int row, int column) const { return grid.gridModel()->index(row, column); }
};
}

TEST(DataGrid, ShowsFieldsByNameUntilColumnsAreSet) {
    ClientDataSet ds;
    ds.setData(gridLines());
    DataGrid grid;
    grid.setDataSet(&ds);
    DataGridModel *m = grid.gridModel();
    ASSERT_EQ(m->columnCount(), 5);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "mname");
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 1).data().toString(), "钢筋");
    EXPECT_EQ(m->index(0, 3).data().toString(), "1.25");
    EXPECT_EQ(m->index(1, 4).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Figures stand right, texts left, also in a column set to centre.
    const auto aligned = [&](int column) { return m->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>(); };
    EXPECT_EQ(aligned(1), Qt::AlignLeft | Qt::AlignVCenter);
    for (const int figure : {0, 2, 3}) EXPECT_EQ(aligned(figure), Qt::AlignRight | Qt::AlignVCenter) << figure;
    m->column(2).alignment = Qt::AlignCenter;
    EXPECT_EQ(aligned(2), Qt::AlignRight | Qt::AlignVCenter);
    // New fields: new columns.
    DataPacket other;
    other.fields = {{"a", FieldType::Text}};
    ds.setData(other);
    EXPECT_EQ(m->columnCount(), 1);
}

TEST(DataGrid, TitlesGroupFootersSumAndRowsTakeTheWindowsColour) {
    LineGrid g;
    DataGridModel *m = g.grid.gridModel();
    EXPECT_TRUE(g.grid.isColumnHidden(1));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "数量");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, DataGridModel::GroupRole).toString(), "计划价格");
    GroupedHeader *header = g.grid.groupedHeader();
    EXPECT_TRUE(header->hasGroups());
    EXPECT_EQ(header->groupRun(3), std::make_pair(2, 3));  // the hidden column does not break the run
    EXPECT_EQ(header->groupRun(0), std::make_pair(0, 0));
    EXPECT_EQ(g.at(0, 3).data().toString(), "1.25");
    EXPECT_EQ(g.grid.footer()->text(0), "合计");
    EXPECT_EQ(g.grid.footer()->text(2), "6");
    EXPECT_EQ(g.grid.footer()->text(3), "");

    g.grid.setRowColour([&](int row) {
        return g.ds.valueAt(row, g.ds.fieldIndex("qty")).value<Decimal>() < Decimal(0) ? QColor(Qt::red) : QColor();
    });
    EXPECT_EQ(g.at(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(g.at(0, 0).data(Qt::ForegroundRole).isValid());

    // An edit is summed at once.
    ASSERT_TRUE(m->setData(g.at(0, 2), "2.5", Qt::EditRole));
    EXPECT_EQ(g.grid.footer()->text(2), "6.5");
}

TEST(DataGrid, EditsGoToTheDataSetRowAndLeavingTheRowPostsIt) {
    LineGrid g;
    DataGridModel *m = g.grid.gridModel();
    QStringList changed;
    g.ds.setOnFieldChange("qty", [&](Field f) { changed << f.AsString(); });
    g.grid.setCurrentIndex(g.at(1, 2));
    EXPECT_EQ(g.ds.RecNo(), 2);
    // A commit that changes nothing leaves the row alone.
    ASSERT_TRUE(m->setData(g.at(1, 2), "-1", Qt::EditRole));
    EXPECT_EQ(g.ds.state(), ClientDataSet::State::Browse);
    ASSERT_TRUE(m->setData(g.at(1, 2), "7", Qt::EditRole));
    EXPECT_EQ(g.ds.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(changed, QStringList{"7"});
    // Text that is no number is refused with a message.
    MessageRecorder messages;
    EXPECT_FALSE(m->setData(g.at(1, 2), "abc", Qt::EditRole));
    EXPECT_EQ(messages.shown.size(), 1);

    g.grid.setCurrentIndex(g.at(2, 0));
    EXPECT_EQ(g.ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(g.ds.RecNo(), 3);
    EXPECT_EQ(g.ds.ChangeCount(), 1);
    // Read-only columns and grids take no edits; flags toggle.
    g.grid.setReadOnly(true);
    EXPECT_FALSE(m->flags(g.at(0, 0)) & Qt::ItemIsEditable);
    g.grid.setReadOnly(false);
    EXPECT_TRUE(m->flags(g.at(0, 0)) & Qt::ItemIsEditable);
}

TEST(DataGrid, AnUntouchedInsertedRowIsDroppedWhenLeftAndATouchedOneIsPosted) {
    LineGrid g;
    g.grid.setCancelOnExit(true);
    g.ds.OnNewRecord = [](ClientDataSet &ds) { ds.FieldByName("qty").setValue(0); };  // defaults are no change
    g.ds.Append();
    EXPECT_EQ(g.grid.gridModel()->rowCount(), 4);
    EXPECT_EQ(g.grid.currentIndex().row(), 3);
    g.grid.setCurrentIndex(g.at(0, 0));
    EXPECT_EQ(g.grid.gridModel()->rowCount(), 3);
    EXPECT_EQ(g.ds.ChangeCount(), 0);
    EXPECT_EQ(g.ds.RecNo(), 1);

    g.ds.Append();
    g.grid.gridModel()->setData(g.at(3, 0), "石灰", Qt::EditRole);
    g.grid.setCurrentIndex(g.at(0, 0));
    EXPECT_EQ(g.ds.RecordCount(), 4);
    EXPECT_EQ(g.ds.ChangeCount(), 1);

    // Leaving the grid drops an untouched new row too.
    QLineEdit elsewhere;
    elsewhere.show();
    g.ds.Append();
    g.grid.setFocus();
    QApplication::processEvents();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &elsewhere);
    EXPECT_EQ(g.ds.RecordCount(), 4);
}

TEST(DataGrid, EnterWalksTheVisibleCellsThenTheNextRow) {
    LineGrid g;
    g.grid.setAlwaysShowEditor(true);
    // From an open editor, Enter acts from the event loop.
    const auto enter = [&] {
        g.grid.EnterKey();
        QApplication::processEvents();
    };
    g.grid.setCurrentIndex(g.at(0, 0));
    enter();
    EXPECT_EQ(g.grid.currentIndex(), g.at(0, 2));  // the hidden fid is skipped
    enter();
    EXPECT_EQ(g.grid.currentIndex(), g.at(0, 3));
    enter();
    EXPECT_EQ(g.grid.currentIndex(), g.at(1, 0));
    EXPECT_EQ(g.ds.RecNo(), 2);
    // The cell editor is open and Enter typed in it moves on with what was typed.
    g.grid.setCurrentIndex(g.at(1, 2));
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "4");
    QApplication::processEvents();  // the write leaves the key event
    EXPECT_EQ(g.ds.FieldByName("qty").AsString(), "4");  // written as typed
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.grid.currentIndex(), g.at(1, 3));
    EXPECT_EQ(g.grid.footer()->text(2), "11");
    // The last cell of the last row posts the row.
    g.grid.setCurrentIndex(g.at(2, 3));
    enter();
    EXPECT_EQ(g.ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(g.grid.currentIndex(), g.at(2, 0));

    int pressed = 0;
    QObject::connect(&g.grid, &DataGrid::enterPressed, [&] { ++pressed; });
    g.grid.setReadOnly(true);
    enter();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(g.grid.currentIndex(), g.at(2, 0));
}

TEST(DataGrid, CtrlDelDeletesAfterConfirmation) {
    LineGrid g;
    g.grid.setConfirmDelete(true);
    g.grid.setCurrentIndex(g.at(1, 0));
    MessageRecorder messages;
    messages.answers = {MbCancel, MbOk};
    QTest::keyClick(&g.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.ds.RecordCount(), 3);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Confirmation);
    QTest::keyClick(&g.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.ds.RecordCount(), 2);
    EXPECT_EQ(g.ds.FieldByName("mname").AsString(), "砂");
    EXPECT_EQ(g.grid.gridModel()->rowCount(), 2);
    // Plain Delete deletes nothing.
    QTest::keyClick(&g.grid, Qt::Key_Delete);
    EXPECT_EQ(g.ds.RecordCount(), 2);
}

TEST(DataGrid, TitleClicksOrderTheRowsAscendingThenDescending) {
    LineGrid g;
    g.grid.setTitleSort(true);
    g.grid.setCurrentIndex(g.at(0, 0));  // 钢筋 stays current
    QList<bool> orders;
    QObject::connect(&g.grid, &DataGrid::titleClicked, [&](int, bool ascending) { orders << ascending; });
    QHeaderView *header = g.grid.horizontalHeader();
    const QPoint onQty(header->sectionViewportPosition(2) + 5, header->height() - 4);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onQty);
    auto qtys = [&] {
        QStringList q;
        for (int r = 0; r < 3; ++r) q << g.at(r, 2).data().toString();
        return q;
    };
    EXPECT_EQ(qtys(), QStringList({"-1", "2", "5"}));
    EXPECT_EQ(g.ds.FieldByName("mname").AsString(), "钢筋");
    EXPECT_EQ(g.grid.currentIndex().row(), 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onQty);
    EXPECT_EQ(qtys(), QStringList({"5", "2", "-1"}));
    EXPECT_EQ(orders, QList<bool>({true, false}));
}

TEST(DataGrid, FittedColumnsShareTheWidthByProportion) {
    LineGrid g;
    QVector<GridColumn> columns = g.grid.columns();
    columns[0].width = 50;
    columns[2].width = 25;
    columns[3].width = 25;
    g.grid.setFitColumns(true);
    g.grid.setColumns(columns);
    const int total = g.grid.viewport()->width();
    EXPECT_EQ(g.grid.columnWidth(0) + g.grid.columnWidth(2) + g.grid.columnWidth(3), total);
    EXPECT_NEAR(g.grid.columnWidth(0) - 24, 2 * (g.grid.columnWidth(2) - 24), 3);
}

TEST(DataGrid, TheEditorShowsAValueAFieldRuleChangedWhileTyping) {
    LineGrid g;
    int rules = 0;
    g.ds.setOnFieldChange("qty", [&](Field f) {
        if (f.AsDecimal() > Decimal(10)) {
            ++rules;
            f.setValue(QVariant::fromValue(Decimal(10)));
        }
    });
    g.grid.setCurrentIndex(g.at(0, 2));
    g.grid.edit(g.at(0, 2));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "1.");
    EXPECT_EQ(editor->text(), "1.");  // a value typed on is left as typed
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "2");
    QApplication::processEvents();
    EXPECT_EQ(editor->text(), "10");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(g.ds.FieldByName("qty").AsDecimal(), Decimal(10));
}

// A rule that asks while the clerk types: the real box comes up with the
// editor open, the answer decides the value, and the editor and the keys
// typed before the answer live on.
TEST(DataGrid, ARuleAsksWithARealBoxWhileTheEditorIsOpen) {
    const struct {
        const char *answer;
        const char *kept;
    } cases[] = {{"是", "12"}, {"否", "2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        LineGrid g;
        g.grid.setAlwaysShowEditor(true);
        g.ds.setOnFieldChange("qty", [&](Field f) {
            if (f.AsDecimal() > Decimal(10)
                && showMessage(MsgKind::Warning, QString(), "超过10吗？", MbYes | MbNo, MbNo) != MbYes)
                f.setValue(QVariant::fromValue(Decimal(2)));
        });
        g.grid.setCurrentIndex(g.at(0, 2));
        QApplication::processEvents();
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        {
            RealBoxes boxes;
            boxes.answers << c.answer;
            QTest::keyClicks(editor, "12");
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.answers.isEmpty() && !QApplication::activeModalWidget(); }));
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts, QStringList{"超过10吗？"});
        }
        EXPECT_EQ(g.ds.FieldByName("qty").AsString(), c.kept);
        EXPECT_EQ(g.grid.currentIndex(), g.at(0, 3));  // the Enter typed before the answer moved on
        EXPECT_EQ(g.grid.footer()->text(2), QString::number(QString(c.kept).toInt() + 4));
    }
}

// The arrows move between cells through an open editor until the clerk types
// or presses F2; then Left and Right move the caret, Up and Down the row.
TEST(DataGrid, ArrowsMoveBetweenCellsUntilTypingOrF2) {
    LineGrid g;
    g.grid.setAlwaysShowEditor(true);
    g.grid.setCurrentIndex(g.at(0, 2));
    const auto press = [](Qt::Key key) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    QApplication::processEvents();
    press(Qt::Key_Right);
    EXPECT_EQ(g.grid.currentIndex(), g.at(0, 3));
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(g.grid.currentIndex(), g.at(0, 0));  // the hidden fid is passed over
    press(Qt::Key_Down);
    EXPECT_EQ(g.grid.currentIndex(), g.at(1, 0));
    press(Qt::Key_Right);
    QTest::keyClicks(QApplication::focusWidget(), "34");
    press(Qt::Key_Left);
    EXPECT_EQ(g.grid.currentIndex(), g.at(1, 2));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cursorPosition(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(g.grid.currentIndex(), g.at(2, 2));
    EXPECT_EQ(g.ds.textAt(1, g.ds.fieldIndex("qty")), "34");
    press(Qt::Key_F2);
    press(Qt::Key_Left);
    EXPECT_EQ(g.grid.currentIndex(), g.at(2, 2));
    press(Qt::Key_Tab);
    EXPECT_EQ(g.grid.currentIndex(), g.at(2, 3));
}

// A key the cell refuses is said at the cell, naming the column, and the
// cell keeps what it held.
TEST(DataGrid, ARefusedKeyIsSaidAtTheCell) {
    const struct {
        int column;
        Qt::Key key;
        const char *said;
        const char *kept;
    } cases[] = {{2, Qt::Key_X, "数量只能输入数字（最多11位整数、4位小数）", "2"},
                 {0, Qt::Key_1, "材料名称只能由字母组成", "钢筋"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        LineGrid g;
        QVector<GridColumn> columns = g.grid.columns();
        columns[0].inputPattern = "[A-Za-z钢筋]*";
        columns[0].inputRule = "只能由字母组成";
        g.grid.setColumns(columns);
        g.grid.setAlwaysShowEditor(true);
        g.grid.setCurrentIndex(g.at(0, c.column));
        g.grid.edit(g.at(0, c.column));  // the first cell is current already
        QApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->end(false);
        QTest::keyClick(editor, c.key);
        EXPECT_EQ(QToolTip::text(), c.said);
        EXPECT_EQ(editor->text(), c.kept);
    }
}

// A number longer than the columns hold is refused as it is typed or pasted:
// the cell shows only what its field holds, and the tip says why.
TEST(DataGrid, ADecimalTooLongForItsColumnIsRefusedAsItIsTyped) {
    const struct {
        const char *typed, *pasted, *kept;
    } cases[] = {{"1234567890123456", nullptr, "12345678901"},
                 {"-0.123456", nullptr, "-0.1234"},
                 {"7", "1234567890123456", "7"},
                 {"7", "922337203685477.9", "7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted ? c.pasted : c.typed);
        LineGrid g;
        g.grid.setAlwaysShowEditor(true);
        g.grid.setCurrentIndex(g.at(0, 2));
        g.grid.edit(g.at(0, 2));
        QApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QToolTip::hideText();
        QTest::keyClicks(editor, c.typed);
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(c.pasted);
            editor->selectAll();
            QTest::keySequence(editor, QKeySequence::Paste);
        }
        QApplication::processEvents();
        EXPECT_EQ(editor->text(), c.kept);
        EXPECT_EQ(QToolTip::text(), QStringLiteral("数量只能输入数字（最多11位整数、4位小数）"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(g.ds.textAt(0, g.ds.fieldIndex("qty")), c.kept);
    }
}

// Date cells walked by Enter: an empty date edits as empty, a date and time
// keeps its time, and passing through either writes nothing; a date the
// clerk changes is written at midnight.
TEST(DataGrid, DateCellsKeepWhatTheyHoldWhenPassedThrough) {
    const QDateTime stamped(QDate(2026, 3, 5), QTime(14, 30, 15), Qt::UTC);
    DataPacket p;
    p.fields = {{"mname", FieldType::Text}, {"bdate", FieldType::DateTime}};
    p.rows.push_back({{QStringLiteral("钢筋"), QVariant()}, {}, {}});
    p.rows.push_back({{QStringLiteral("水泥"), stamped}, {}, {}});
    ClientDataSet ds;
    ds.setData(p);
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({col("mname", "材料名称"), col("bdate", "日期", 100)});
    grid.setAlwaysShowEditor(true);
    grid.resize(400, 200);
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    MessageRecorder messages;
    grid.setCurrentIndex(grid.gridModel()->index(0, 0));
    QApplication::processEvents();
    const auto press = [](Qt::Key key) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    QStringList shown;
    for (int cell = 0; cell < 4; ++cell) {
        if (auto *date = qobject_cast<QDateEdit *>(QApplication::focusWidget())) shown << date->text().trimmed();
        press(Qt::Key_Return);
    }
    EXPECT_EQ(shown, (QStringList{"", "2026-03-05"}));
    EXPECT_EQ(grid.currentIndex(), grid.gridModel()->index(1, 0));
    EXPECT_TRUE(isNullValue(ds.valueAt(0, 1)));
    EXPECT_EQ(ds.valueAt(1, 1).toDateTime(), stamped);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);

    // The clerk moves the day on: the new date is written, without the old time.
    press(Qt::Key_Return);
    auto *date = qobject_cast<QDateEdit *>(QApplication::focusWidget());
    ASSERT_NE(date, nullptr);
    press(Qt::Key_F2);
    date->setCurrentSection(QDateTimeEdit::DaySection);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    EXPECT_EQ(ds.valueAt(1, 1).toDateTime(), QDateTime(QDate(2026, 3, 6), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A dataset handler that throws while the grid moves the row or cancels an
// edit shows its reason in a box (a real one while a cell editor is open),
// and the grid goes on working.
TEST(DataGrid, AThrowingHandlerShowsItsReasonAndTheGridGoesOn) {
    LineGrid g;
    g.grid.setAlwaysShowEditor(true);
    g.grid.setCurrentIndex(g.at(0, 2));
    QApplication::processEvents();
    g.ds.AfterScroll = [](ClientDataSet &) { throw std::runtime_error("这一行不能离开"); };
    {
        RealBoxes boxes;
        boxes.answers << "确定";
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.answers.isEmpty() && !QApplication::activeModalWidget(); }));
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts, QStringList{"这一行不能离开"});
    }
    g.ds.AfterScroll = nullptr;
    EXPECT_EQ(g.grid.currentIndex().row(), g.ds.RecNo() - 1);

    g.grid.setAlwaysShowEditor(false);
    g.grid.setFocus();
    g.ds.Edit();
    g.ds.FieldByName("qty").setValue(9);
    g.ds.AfterCancel = [](ClientDataSet &) { throw std::runtime_error("不能撤消"); };
    MessageRecorder messages;
    QTest::keyClick(&g.grid, Qt::Key_Escape);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "不能撤消");
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    g.ds.AfterCancel = nullptr;
    g.grid.setCurrentIndex(g.at(2, 0));
    EXPECT_EQ(g.ds.RecNo(), 3);
}

// An editable grid frames its current cell: around the editor of an empty
// cell reached by Enter, once the editor is closed, and with the focus away.
TEST(DataGrid, TheCurrentCellStaysFramedAfterLeavingAnEdit) {
    LineGrid g;
    g.ds.First();
    g.ds.Edit();
    g.ds.FieldByName("sprice").setValue(QVariant());
    g.ds.Post();
    g.grid.setAlwaysShowEditor(true);
    g.grid.setCurrentIndex(g.at(0, 2));
    QApplication::processEvents();
    const QRgb highlight = g.grid.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const auto framed = [&](const QModelIndex &cell) {
        const QImage image = g.grid.viewport()->grab().toImage();
        const QRect r = g.grid.visualRect(cell);
        for (const QPoint p : {QPoint(r.center().x(), r.top()), QPoint(r.left(), r.center().y()),
                               QPoint(r.center().x(), r.bottom()), QPoint(r.right(), r.center().y())})
            if (image.pixel(p) != highlight) return false;
        return true;
    };
    EXPECT_TRUE(framed(g.at(0, 2)));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(g.grid.currentIndex(), g.at(0, 3));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "");
    EXPECT_TRUE(framed(g.at(0, 3)));
    EXPECT_FALSE(framed(g.at(0, 2)));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(g.grid.indexWidget(g.at(0, 3)), nullptr);
    EXPECT_TRUE(framed(g.at(0, 3)));
    g.grid.clearFocus();
    EXPECT_TRUE(framed(g.at(0, 3)));
}
