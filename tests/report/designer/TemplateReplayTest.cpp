/*
 * Rebuilds a template through the designer's own UI from a model grid and checks the saved result
 * field by field. TemplateReplay reads a model ReportGrid and drives a DrivenPrintSet in a fixed
 * order. It runs the new-table and page dialogs, then merges each line's tail and drags its column
 * borders, then sets each cell's borders, alignments, font and cell dialog, and drags row heights
 * last. differences compares two grids over the fields a template file holds and lists each
 * mismatch as "where: field". layOutReceipt builds the model with the grid's own calls; the test
 * saves and reloads it, replays it, saves the designer's copy and expects no differences and no
 * messages.
 */
#include "CellFontDialog.h"
#include "Cellproperty.h"
#include "DesignerTest.h"
#include "Pageproperty.h"
#include "RadioGroup.h"
#include "tableset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {
// Makes a template through the designer's own operations, the way a user
// would: the new-table and page dialogs, merges, border drags, the border,
// alignment and font buttons and the cell dialog.
class TemplateReplay {
public:
    // d and m are held by reference, so the designer and the model must outlive the replay; the
    // model is only read.
    TemplateReplay(DrivenPrintSet &designer, const ReportGrid &model) : d(designer), m(model) {}

    void run() {
        // The table needs as many columns as the widest model line, and narrower lines are merged
        // down later; starting at 1 keeps the count valid for a model without lines.
        int cols = 1;
        for (int i = 0; i < m.lineCount(); ++i) cols = std::max(cols, m.line(i)->cellCount());
        // [&] captures this and cols by reference, which works because ToolButton1 runs the
        // handler before run returns.
        d.handlers << [&](QDialog &dialog) {
            auto &t = dynamic_cast<Tfrmtableset &>(dialog);
            t.RadioGroup1->button(m.billtype())->click();
            t.widthedit->setValue(m.pgwidth());
            t.heightedit->setValue(m.pgheight());
            t.rowEdit->setValue(m.lineCount());
            t.colEdit->setValue(cols);
            return clickIn(dialog, t.Button2);
        };
        d.ToolButton1->click();
        // Margins go in as the model's millimetres, and the dialog turns them into pixels.
        d.handlers << [&](QDialog &dialog) {
            auto &p = dynamic_cast<TfrmPageproperty &>(dialog);
            const PageRect mm = m.GetMargin();
            p.LeftEdit->setValue(mm.Left);
            p.TopEdit->setValue(mm.Top);
            p.RightEdit->setValue(mm.Right);
            p.BottomEdit->setValue(mm.Bottom);
            return clickIn(dialog, p.Button2);
        };
        d.ToolButton10->click();
        // Merging before dragging means designer cell k already stands for model cell k when its
        // right border is dragged.
        for (int i = 0; i < m.lineCount(); ++i) {
            mergeTail(i, cols);
            dragColumns(i);
        }
        // Cells are set only after every line has its final cell count, so the indices match the
        // model.
        for (int i = 0; i < m.lineCount(); ++i)
            for (int k = 0; k < m.line(i)->cellCount(); ++k) dressCell(i, k);
        for (int i = 0; i < m.lineCount(); ++i) dragRow(i);
        d.ReportControl1->RemoveAllSelectedCell();
    }

private:
    TReportControl &g() { return *d.ReportControl1; }
    // want reads the model and have reads the designer's grid, both by line and cell index.
    const TReportCell *want(int i, int k) const { return m.line(i)->cell(k); }
    TReportCell *have(int i, int k) { return g().line(i)->cell(k); }
    // Only this cell is selected, since the toolbar buttons and the cell dialog act on the
    // selection.
    void selectOnly(int i, int k) {
        g().RemoveAllSelectedCell();
        g().AddSelectedCell(have(i, k));
    }
    void mouse(QEvent::Type type, QPoint at) {
        // Press and move report the left button as held, while the release reports none held, as a
        // real release does; the global position is mapped from the grid point.
        QMouseEvent event(type, at, g().mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so each step of a drag is handled before the next one is
        // sent.
        QApplication::sendEvent(&g(), &event);
    }
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }

    // The last cells of the line become one, so it has the model's count.
    void mergeTail(int i, int cols) {
        // n is the model's cell count for line i; for example, cols 6 and n 4 select cells 3, 4
        // and 5, which merge into one and leave 4 cells.
        const int n = m.line(i)->cellCount();
        if (n == cols) return;
        g().RemoveAllSelectedCell();
        for (int k = n - 1; k < cols; ++k) g().AddSelectedCell(have(i, k));
        d.ToolButton23->click();
    }

    // Each right border of the line dragged to the model's, the line's cell
    // selected so no other line follows; a border stopped by its neighbour
    // gets there on a later pass.
    void dragColumns(int i) {
        // At most 8 passes are made, and a pass that moves nothing ends the loop; a line still off
        // after 8 passes is left for differences to report.
        for (int pass = 0; pass < 8; ++pass) {
            bool moved = false;
            for (int k = 0; k < m.line(i)->cellCount(); ++k) {
                const int target = want(i, k)->CellLeft() + want(i, k)->CellWidth();
                const TReportCell *c = have(i, k);
                // right and target are both x positions of a right edge: left plus width.
                const int right = c->CellLeft() + c->CellWidth();
                if (right == target) continue;
                selectOnly(i, k);
                const int y = c->CellTop() + c->OwnerLineHeight() / 2;
                // The press lands 2 pixels inside the current right edge, half way down the line,
                // and the release lands on the model's edge.
                drag(QPoint(right - 2, y), QPoint(target, y));
                moved = true;
            }
            if (!moved) return;
        }
    }

    void dragRow(int i) {
        const int target = m.line(i)->DragHeight();
        // A model DragHeight of 0, or one the designer's line already has, needs no drag.
        if (target == 0 || target == g().line(i)->DragHeight()) return;
        g().RemoveAllSelectedCell();
        const TReportCell *c = have(i, 0);
        const int top = g().line(i)->LineTop();
        // The press is on the line's last pixel row at the middle of its first cell; the release
        // puts the bottom at LineTop plus the model's DragHeight.
        drag(QPoint(c->CellLeft() + c->CellWidth() / 2, top + g().line(i)->LineHeight() - 1),
             QPoint(c->CellLeft() + c->CellWidth() / 2, top + target));
    }

    void dressCell(int i, int k) {
        const TReportCell *w = want(i, k);
        selectOnly(i, k);
        // The bool borders add as 0 or 1, giving how many borders the model cell has.
        const int borders = w->LeftLine() + w->TopLine() + w->RightLine() + w->BottomLine();
        // No borders picks ToolButton19 and only a bottom border picks ToolButton20; any other mix
        // picks ToolButton21, which sets all four.
        if (borders == 0)
            d.ToolButton19->click();
        else if (borders == 1 && w->BottomLine())
            d.ToolButton20->click();
        else
            d.ToolButton21->click();
        QToolButton *horz[] = {d.ToolButton3, d.ToolButton5, d.ToolButton7};
        QToolButton *vert[] = {d.ToolButton16, d.ToolButton17, d.ToolButton18};
        // Each alignment indexes its button array, clamped so a value outside 0 to 2 picks the
        // nearest end button; a value of 3, for example, clicks the third.
        horz[std::clamp(w->HorzAlign(), 0, 2)]->click();
        vert[std::clamp(w->VertAlign(), 0, 2)]->click();
        // The font dialog runs only when the model cell's font differs from a default LogFontW.
        if (!(w->LogFont() == LogFontW())) {
            d.handlers << [w](QDialog &dialog) {
                auto &fonts = dynamic_cast<CellFontDialog &>(dialog);
                fonts.family->setCurrentText(w->LogFont().faceName());
                // This turns pixels back into points, the inverse of the font button's mapping in
                // which 16 points gave -21; the product is passed through truncHalfUp.
                fonts.points->setValue(truncHalfUp(-w->LogFont().height() * 72.0 / kPagePixelsPerInch));
                // A weight of 700 or more counts as bold.
                fonts.bold->setChecked(w->LogFont().weight() >= 700);
                fonts.accept();
                return fonts.result();
            };
            d.ToolButton22->click();
        }
        const bool body = m.line(i)->Linetype() == 1;
        // A cell with no text and type 0 on a non-body line keeps the dialog's defaults, so no
        // dialog runs; every body-line cell gets the dialog so the line kind and rows are set.
        if (w->CellText().isEmpty() && w->varraytype() == 0 && !body) return;
        // w, body and rows are captured by value; w points into the model, which outlives the
        // click below.
        d.handlers << [w, body, rows = m.line(i)->prtlines()](QDialog &dialog) {
            auto &c = dynamic_cast<TfrmCellproperty &>(dialog);
            (body ? c.RadioButton2 : c.RadioButton1)->click();
            if (body) c.linenum->setValue(rows);
            const int type = w->varraytype();
            // The list is computed with the dialog's own bill type and part, so it matches what
            // the picker will show.
            const QStringList offered = CellProperties::pickerItems(c.fbilltype, c.Fmord, type);
            if (offered.contains(w->CellText())) {
                c.varraygroup->button(type)->click();
                c.SpeedButton1->click();
                // first() is reached only when pickerItems listed the text, so the list holds an
                // entry with it.
                c.ListBox1->itemClicked(c.ListBox1->findItems(w->CellText(), Qt::MatchExactly).first());
            } else {
                // A text the picker does not offer is typed as fixed text
                // first; the type chosen after it keeps the text.
                c.varraygroup->button(0)->click();
                c.Edit1->setText(w->CellText());
                c.varraygroup->button(type)->click();
            }
            return clickIn(dialog, c.Button2);
        };
        d.ToolButton24->click();
    }

    DrivenPrintSet &d;
    const ReportGrid &m;
};

// Every field the template file holds, as "where: field" lines that differ.
QStringList differences(const ReportGrid &a, const ReportGrid &b) {
    // check takes any two values comparable with == and records only the pairs that differ.
    QStringList out;
    const auto check = [&out](const QString &where, const char *field, auto x, auto y) {
        if (!(x == y)) out << where + ": " + field;
    };
    check("page", "pagewidth", a.pagewidth(), b.pagewidth());
    check("page", "pageheight", a.pageheight(), b.pageheight());
    check("page", "pgwidth", a.pgwidth(), b.pgwidth());
    check("page", "pgheight", a.pgheight(), b.pgheight());
    check("page", "billtype", a.billtype(), b.billtype());
    // Pixel margins are compared as one PageRect, and GetMargin gives the millimetre margins.
    check("page", "margins", PageRect{a.LeftMargin(), a.TopMargin(), a.RightMargin(), a.BottomMargin()},
          PageRect{b.LeftMargin(), b.TopMargin(), b.RightMargin(), b.BottomMargin()});
    check("page", "millimetre margins", a.GetMargin(), b.GetMargin());
    check("page", "IsNewTable", a.IsNewTable(), b.IsNewTable());
    check("page", "DataLine", a.DataLine(), b.DataLine());
    check("page", "TablePerPage", a.TablePerPage(), b.TablePerPage());
    // Line and cell counts are compared first, then only the common lines and cells are walked, so
    // a count mismatch does not index past either grid.
    check("page", "lines", a.lineCount(), b.lineCount());
    for (int i = 0; i < std::min(a.lineCount(), b.lineCount()); ++i) {
        const TReportLine *p = a.line(i), *q = b.line(i);
        const QString line = QStringLiteral("line %1").arg(i);
        check(line, "prtlines", p->prtlines(), q->prtlines());
        check(line, "Linetype", p->Linetype(), q->Linetype());
        check(line, "Index", p->Index(), q->Index());
        check(line, "MinHeight", p->MinHeight(), q->MinHeight());
        check(line, "DragHeight", p->DragHeight(), q->DragHeight());
        check(line, "LineTop", p->LineTop(), q->LineTop());
        check(line, "LineRect", p->PrevLineRect(), q->PrevLineRect());
        check(line, "cells", p->cellCount(), q->cellCount());
        for (int k = 0; k < std::min(p->cellCount(), q->cellCount()); ++k) {
            const TReportCell *x = p->cell(k), *y = q->cell(k);
            const QString cell = QStringLiteral("cell %1,%2").arg(i).arg(k);
            check(cell, "Isvarray", x->Isvarray(), y->Isvarray());
            check(cell, "varraytype", x->varraytype(), y->varraytype());
            check(cell, "LeftMargin", x->LeftMargin(), y->LeftMargin());
            check(cell, "CellIndex", x->CellIndex(), y->CellIndex());
            check(cell, "CellLeft", x->CellLeft(), y->CellLeft());
            check(cell, "CellWidth", x->CellWidth(), y->CellWidth());
            check(cell, "CellRect", x->CellRect(), y->CellRect());
            check(cell, "TextRect", x->TextRect(), y->TextRect());
            check(cell, "DragCellHeight", x->DragCellHeight(), y->DragCellHeight());
            check(cell, "MinCellHeight", x->MinCellHeight(), y->MinCellHeight());
            check(cell, "RequiredCellHeight", x->RequiredCellHeight(), y->RequiredCellHeight());
            check(cell, "borders", QList<bool>{x->LeftLine(), x->TopLine(), x->RightLine(), x->BottomLine()},
                  QList<bool>{y->LeftLine(), y->TopLine(), y->RightLine(), y->BottomLine()});
            check(cell, "border widths",
                  QList<int>{x->LeftLineWidth(), x->TopLineWidth(), x->RightLineWidth(), x->BottomLineWidth()},
                  QList<int>{y->LeftLineWidth(), y->TopLineWidth(), y->RightLineWidth(), y->BottomLineWidth()});
            check(cell, "Diagonal", x->Diagonal(), y->Diagonal());
            check(cell, "TextColor", x->TextColor(), y->TextColor());
            check(cell, "BkColor", x->BkColor(), y->BkColor());
            check(cell, "HorzAlign", x->HorzAlign(), y->HorzAlign());
            check(cell, "VertAlign", x->VertAlign(), y->VertAlign());
            check(cell, "CellText", x->CellText(), y->CellText());
            check(cell, "LogFont", x->LogFont(), y->LogFont());
            // Merge state is folded into one number: the owned-cell count plus 1000 for a cell
            // owned by another. For example, an owner of two cells gives 2, and a cell merged into
            // it gives 1000 plus its own count.
            check(cell, "merges", x->OwnedCellCount() + (x->OwnerCell() ? 1000 : 0),
                  y->OwnedCellCount() + (y->OwnerCell() ? 1000 : 0));
        }
    }
    return out;
}
}

namespace {
// Sets the text and type of the first cells.size() cells of the line, in order.
void setCells(ReportGrid &grid, int line, const QList<std::pair<QString, int>> &cells) {
    for (int k = 0; k < cells.size(); ++k) {
        TReportCell *cell = grid.line(line)->cell(k);
        cell->setCellText(cells[k].first);
        cell->setvarraytype(cells[k].second);
    }
}

// Selects cells from through to, both included, on one line and combines them.
void joinCells(ReportGrid &grid, int line, int from, int to) {
    grid.RemoveAllSelectedCell();
    for (int k = from; k <= to; ++k) grid.AddSelectedCell(grid.line(line)->cell(k));
    grid.CombineCell();
}

// The LogFontW is built from a QFont given a pixel size, matching the pixel heights the cells
// store.
LogFontW face(const QString &family, int pixels, QFont::Weight weight) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return LogFontW::fromFont(font);
}

// A receipt bill laid out on the model: a title, label and value pairs of
// their own widths, column titles, the body line, page totals and a foot of
// page numbers and date in a small face.
void layOutReceipt(ReportGrid &grid) {
    grid.setpgwidth(240);
    grid.setpgheight(138);
    grid.SetMargin(15, 12, 15, 12);
    grid.NewTable(6, 6);
    joinCells(grid, 0, 0, 5);
    joinCells(grid, 1, 4, 5);
    joinCells(grid, 1, 1, 2);
    joinCells(grid, 4, 0, 2);
    joinCells(grid, 5, 1, 5);
    setCells(grid, 0, {{"材料入库单", 0}});
    setCells(grid, 1, {{"材料来源：", 0}, {"#材料来源", 1}, {"入库日期：", 0}, {"#入库日期", 1}});
    setCells(grid, 2, {{"材料名称", 0}, {"规格型号", 0}, {"单位", 0}, {"数量", 0}, {"单价", 0}, {"复价", 0}});
    setCells(grid, 3, {{"#材料名称", 1}, {"#规格型号", 1}, {"#单位", 1}, {"#数量", 1}, {"#单价", 1}, {"#复价", 1}});
    // The totals line holds the quantity as type 4 and the amount as type 5, with an empty cell
    // between them.
    setCells(grid, 4, {{"本页合计", 0}, {"#数量", 4}, {"", 0}, {"#复价", 5}});
    setCells(grid, 5, {{"共XX页 第XX页", 2}, {"XX年X月X日", 3}});
    const int widths[] = {88, 260, 88};
    for (int k = 0; k < 3; ++k) grid.line(1)->cell(k)->setCellWidth(widths[k]);
    grid.line(1)->cell(3)->setCellWidth(grid.pagewidth() - grid.LeftMargin() - grid.RightMargin() - 436);
    // The title, label and foot lines (0, 1 and 5) lose every border.
    for (int i : {0, 1, 5}) {
        TReportLine *line = grid.line(i);
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            for (auto set : {&TReportCell::setLeftLine, &TReportCell::setTopLine, &TReportCell::setRightLine,
                             &TReportCell::setBottomLine})
                (cell->*set)(false);
        }
    }
    grid.line(0)->cell(0)->setLogFont(face(QStringLiteral("黑体"), 21, QFont::Bold));
    grid.line(0)->cell(0)->setHorzAlign(1);
    grid.line(1)->cell(0)->setHorzAlign(2);
    grid.line(1)->cell(2)->setHorzAlign(2);
    for (int k = 0; k < 2; ++k) grid.line(5)->cell(k)->setLogFont(face(QStringLiteral("Tahoma"), 11, QFont::Normal));
    grid.line(3)->setLinetype(1);
    grid.line(3)->setprtlines(5);
    grid.line(0)->setLineHeight(36);
    for (int i = 1; i < 5; ++i) grid.line(i)->setLineHeight(24);
    grid.UpdateLines();
}
}

TEST_F(DesignerTest, TheDesignerMakesABuiltTemplateFieldByField) {
    ReportGrid built;
    layOutReceipt(built);
    // The built grid is saved and reloaded as source, so the comparison starts from what a
    // template file keeps rather than from the grid in memory.
    ASSERT_TRUE(built.SaveToFile(path("built.prt")));
    ReportGrid source;
    ASSERT_TRUE(source.LoadFromFile(path("built.prt")));

    TemplateReplay(designer, source).run();
    designer.handlers << chooseFile(templatePath("made.prt"));
    designer.ToolButton6->click();
    // An empty queue means every dialog the replay queued was run.
    ASSERT_TRUE(designer.handlers.isEmpty());

    ReportGrid made;
    ASSERT_TRUE(made.LoadFromFile(templatePath("made.prt")));
    // Joined into one string, the list of mismatched fields must be empty, and a failure shows
    // every field that differs.
    EXPECT_EQ(differences(source, made).join(u'\n').toStdString(), "");
    EXPECT_TRUE(messages.shown.isEmpty());
}
