/*
 * Drives the report designer end to end through its toolbar buttons, with each dialog it opens
 * answered by a queued handler. The tests cover new tables, the cell, page and font dialogs,
 * saving and reopening templates, the preview, printing to PDF and the printer setup. tableDialog
 * and cellDialog build those handlers from plain values, and pdfText reads a printed PDF back as
 * text so its pages can be checked. A handler must be queued before the button that opens its
 * dialog is clicked; a dialog with no handler queued is cancelled, which several tests use to
 * check what a cancel leaves behind.
 */
#include "DesignerTest.h"

#include "DesignerWindows.h"
#include "PrintServer.h"
#include "WindowRegistry.h"
#include "CellFontDialog.h"
#include "Cellproperty.h"
#include "ClientDataSet.h"
#include "Pageproperty.h"
#include "RadioGroup.h"
#include "TemplateFile.h"
#include "reportview.h"
#include "tableset.h"

#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace {
// The new-table dialog answered with these values, or with its defaults.
DrivenPrintSet::Handler tableDialog(std::optional<TableSettings> values = std::nullopt) {
    // values is captured by copy, so the handler can be queued now and run later when ToolButton1
    // opens the dialog; without values only Button2 is clicked, accepting the dialog's defaults
    // (240 by 138 mm and 10 by 10 cells, as the first test shows).
    return [values](QDialog &dialog) {
        auto &table = dynamic_cast<Tfrmtableset &>(dialog);
        if (values) {
            table.RadioGroup1->button(values->billtype)->click();
            table.widthedit->setValue(values->width);
            table.heightedit->setValue(values->height);
            table.rowEdit->setValue(values->rows);
            table.colEdit->setValue(values->cols);
        }
        return clickIn(dialog, table.Button2);
    };
}

// The cell dialog answered: the type clicked, the text typed or picked from
// the placeholder list, the line kind and its rows.
struct CellAnswer {
    // type is the id of the button clicked in varraygroup: 0 is fixed text, and the tests also use
    // 1, 2, 4 and 5.
    int type = 0;
    QString text;  // typed for fixed text, picked otherwise
    // body picks RadioButton2 and writes rows into linenum; otherwise RadioButton1 is clicked and
    // rows is ignored.
    bool body = false;
    int rows = 5;
};

DrivenPrintSet::Handler cellDialog(CellAnswer answer) {
    return [answer](QDialog &dialog) {
        auto &cell = dynamic_cast<TfrmCellproperty &>(dialog);
        (answer.body ? cell.RadioButton2 : cell.RadioButton1)->click();
        if (answer.body) cell.linenum->setValue(answer.rows);
        cell.varraygroup->button(answer.type)->click();
        if (answer.type == 0) {
            cell.Edit1->setText(answer.text);
        } else if (!answer.text.isEmpty()) {
            cell.SpeedButton1->click();
            const QList<QListWidgetItem *> items = cell.ListBox1->findItems(answer.text, Qt::MatchExactly);
            // Exactly one entry must match; otherwise the failure names the text and the dialog is
            // rejected without pressing Button2, so the cell keeps its old settings.
            EXPECT_EQ(items.size(), 1) << answer.text.toStdString();
            if (items.size() != 1) return int(QDialog::Rejected);
            // itemClicked is emitted directly, as a click on the list would, which copies the
            // entry into Edit1 and hides the list.
            cell.ListBox1->itemClicked(items.first());
        }
        return clickIn(dialog, cell.Button2);
    };
}

QString pdfText(const QString &file) {
    QProcess pdftotext;
    // -layout keeps the columns in place and "-" sends the text to standard output; pdftotext
    // separates pages with form feeds, which the print test splits on.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // If the tool does not finish, including when it cannot be started, an empty string comes back
    // and the page checks fail instead of waiting.
    if (!pdftotext.waitForFinished()) return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
}

TEST_F(DesignerTest, NewTableTakesTheSizesOfTheDialog) {
    designer.handlers << tableDialog();
    designer.ToolButton1->click();
    // Only the new-table dialog ran, and the new template is named Printpage.prt.
    EXPECT_EQ(designer.ran, QStringList{"frmtableset"});
    EXPECT_EQ(designer.Fopenname, "Printpage.prt");
    EXPECT_EQ(grid().billtype(), 0);
    EXPECT_EQ(grid().pgwidth(), 240);
    EXPECT_EQ(grid().pgheight(), 138);
    ASSERT_EQ(grid().lineCount(), 10);
    for (int l = 0; l < 10; ++l) {
        ASSERT_EQ(grid().line(l)->cellCount(), 10);
        for (int k = 0; k < 10; ++k) {
            const TReportCell *c = cell(grid(), l, k);
            // Every cell of a new table has all four borders.
            EXPECT_TRUE(c->LeftLine() && c->TopLine() && c->RightLine() && c->BottomLine());
        }
    }

    designer.handlers << tableDialog(TableSettings{1, 200, 100, 4, 5});
    designer.ToolButton1->click();
    EXPECT_EQ(grid().billtype(), 1);
    EXPECT_EQ(grid().pgwidth(), 200);
    EXPECT_EQ(grid().pgheight(), 100);
    // The paper size goes to the current printer as well as to the grid.
    EXPECT_EQ(ReportPrinter::current().paperSizeMm(), QSizeF(200, 100));
    EXPECT_EQ(grid().pagewidth(), 756);  // 200 mm at 96 to the inch
    ASSERT_EQ(grid().lineCount(), 4);
    EXPECT_EQ(grid().line(0)->cellCount(), 5);
    // The control stands centred in the box.
    const QWidget *view = designer.ScrollBox1->viewport();
    // Integer halving: a 601-pixel viewport and a 500-pixel grid give x = 50.
    EXPECT_EQ(grid().x(), (view->width() - grid().width()) / 2);

    // Cancelled, the dialog changes nothing.
    designer.Fopenname = "kept.prt";
    designer.ToolButton1->click();
    EXPECT_EQ(designer.Fopenname, "kept.prt");
    EXPECT_EQ(grid().lineCount(), 4);
}

TEST_F(DesignerTest, ADesignedBillSavesReopensPreviewsAndPrints) {
    designer.handlers << tableDialog(TableSettings{0, 240, 138, 3, 3});
    designer.ToolButton1->click();

    // Head line: bill number and page numbers; body line of three rows a
    // page: name and amount; foot line: the page total and its capitals.
    const struct {
        int line, cell;
        CellAnswer answer;
    } cells[] = {
        {0, 0, {1, "#票据字号"}},
        {0, 1, {2, "", false}},
        {0, 2, {0, "收料单"}},
        {1, 0, {1, "#材料名称", true, 3}},
        {1, 1, {1, "#合计", true, 3}},
        {2, 0, {0, "合计"}},
        {2, 1, {4, "#合计"}},
        {2, 2, {5, "#合计"}},
    };
    for (const auto &c : cells) {
        // The cell dialog works on the single selected cell, so each entry selects its own cell
        // before ToolButton24.
        select(grid(), {{c.line, c.cell}});
        designer.handlers << cellDialog(c.answer);
        designer.ToolButton24->click();
        // An empty queue shows the dialog ran and used its handler; a refused selection would
        // leave the handler queued.
        ASSERT_TRUE(designer.handlers.isEmpty());
    }
    // The page-number cell stores its pattern text and counts as a placeholder cell (Isvarray).
    EXPECT_EQ(cell(grid(), 0, 1)->CellText(), "共XX页 第XX页");
    EXPECT_EQ(cell(grid(), 0, 1)->varraytype(), 2);
    EXPECT_TRUE(cell(grid(), 0, 1)->Isvarray());
    EXPECT_EQ(grid().line(1)->Linetype(), 1);
    EXPECT_EQ(grid().line(1)->prtlines(), 3);
    // Cell 1,2 was never set through the dialog, yet as a cell of the body line it has the silver
    // background.
    EXPECT_EQ(cell(grid(), 1, 2)->BkColor(), TReportCell::kSilver);
    // The foot line was set with RadioButton1, so it stays kind 0.
    EXPECT_EQ(grid().line(2)->Linetype(), 0);

    const QString file = templatePath("收料单.prt");
    // ToolButton6 saves through a file dialog, and the chosen path becomes Fopenname.
    designer.handlers << chooseFile(file);
    designer.ToolButton6->click();
    EXPECT_EQ(designer.Fopenname, file);
    ASSERT_TRUE(QFile::exists(file));

    // A second designer opens the file with ToolButton4, so the checks compare against what the
    // file holds, not against the first designer's memory.
    DrivenPrintSet reopened;
    reopened.show();
    reopened.handlers << chooseFile(file);
    reopened.ToolButton4->click();
    EXPECT_EQ(reopened.Fopenname, file);
    TReportControl &again = *reopened.ReportControl1;
    ASSERT_EQ(again.lineCount(), 3);
    for (const auto &c : cells) {
        // saved comes from the first designer's grid, read from the reopened one.
        const TReportCell *saved = cell(grid(), c.line, c.cell), *read = cell(again, c.line, c.cell);
        EXPECT_EQ(read->CellText(), saved->CellText());
        EXPECT_EQ(read->varraytype(), saved->varraytype());
        EXPECT_EQ(read->Isvarray(), saved->Isvarray());
    }
    EXPECT_EQ(again.line(1)->prtlines(), 3);

    // The preview shows the saved file with the body line three times.
    int previewLines = 0;
    reopened.handlers << [&](QDialog &dialog) {
        auto &view = dynamic_cast<Tfrmreportview &>(dialog);
        previewLines = view.ReportControl1->lineCount();
        EXPECT_EQ(view.filename(), file);
        // Every line between the first and the last is a body line: the one body line at three
        // rows a page becomes three, so 1 + 3 + 1 = 5 lines.
        for (int l = 1; l < previewLines - 1; ++l) EXPECT_EQ(view.ReportControl1->line(l)->Linetype(), 1);
        EXPECT_FALSE(view.Button1->isVisible());
        EXPECT_EQ(view.Button2->text(), "CLOSE");
        return clickIn(dialog, view.Button2);
    };
    // ToolButton9 first asks 保存修改部分了吗？; the queued Yes lets the preview open, and that question is
    // the only message shown.
    messages.answers << MbYes;
    reopened.ToolButton9->click();
    EXPECT_EQ(previewLines, 5);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "保存修改部分了吗？");

    // The bill printed through the saved template: four lines, two pages.
    ClientDataSet head, body;
    head.CreateDataSet({{"billnum", FieldType::Text}});
    head.Append();
    head.FieldByName("billnum").setValue("B0012");
    head.Post();
    body.CreateDataSet({{"mname", FieldType::Text}, {"amount", FieldType::Decimal}});
    for (int i = 1; i <= 4; ++i) {
        body.Append();
        body.FieldByName("mname").setValue(QStringLiteral("水泥%1").arg(i));
        body.FieldByName("amount").setValue(i * 10);
        body.Post();
    }
    body.First();
    TReportControl bill;
    bill.setheaddataset(&head);
    bill.setbodydataset(&body);
    // LoadFromFileforprint reads the saved template for printing with the head and body datasets
    // set above.
    ASSERT_TRUE(bill.LoadFromFileforprint(file));
    const QString pdf = path("bill.pdf");
    // Output goes to a PDF file so pdftotext can read the pages back.
    ReportPrinter::current().setOutputFile(pdf);
    bill.PrintIt();
    const QStringList pages = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // Page 1 totals 10 + 20 + 30 = 60 and page 2 holds only 40; the page-number cell prints page N
    // of 2, and the type 5 cell writes the page total in capitals.
    for (const char *expected : {"B0012", "第1页共2页", "收料单", "水泥1", "水泥3", "∑60", "陆拾零美元零拾零美分"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(expected))) << expected << "\n" << pages[0].toStdString();
    for (const char *expected : {"第2页共2页", "水泥4", "∑40", "肆拾零美元零拾零美分"})
        EXPECT_TRUE(pages[1].contains(QString::fromUtf8(expected))) << expected << "\n" << pages[1].toStdString();
    // 水泥3 belongs to page 1 only, so page 2 must not repeat earlier rows.
    EXPECT_FALSE(pages[1].contains("水泥3"));
}

TEST_F(DesignerTest, RefusedInputsLeaveTheDesignerAsItWas) {
    designer.handlers << tableDialog(TableSettings{0, 240, 138, 4, 4});
    designer.ToolButton1->click();

    // Answering No shows no preview; after a new table the preview looks for
    // the new name in the template folder and says it is not there.
    messages.answers << MbNo << MbYes;
    designer.ToolButton9->click();
    designer.ToolButton9->click();
    // ran lists only the table dialog, so neither click ran the preview dialog.
    EXPECT_EQ(designer.ran, QStringList{"frmtableset"});
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.shown[2].kind, MsgKind::Error);
    EXPECT_TRUE(messages.shown[2].text.contains(templatePath("Printpage.prt"))) << messages.shown[2].text.toStdString();
    messages.shown.clear();

    // A paper side of 0 keeps the paper; the margins still change.
    designer.handlers << [](QDialog &dialog) {
        auto &page = dynamic_cast<TfrmPageproperty &>(dialog);
        page.widthedit->setValue(0);
        page.heightedit->setValue(90);
        page.LeftEdit->setValue(10);
        return clickIn(dialog, page.Button2);
    };
    designer.ToolButton10->click();
    EXPECT_EQ(grid().pgwidth(), 240);
    EXPECT_EQ(grid().pgheight(), 138);
    EXPECT_EQ(ReportPrinter::current().paperSizeMm(), QSizeF(240, 138));
    EXPECT_EQ(grid().GetMargin().Left, 10);

    // A table without lines or cells is refused.
    EXPECT_FALSE((TableSettings{0, 240, 138, 0, 4}.applyTo(grid())));
    EXPECT_FALSE((TableSettings{0, 240, 138, 4, 0}.applyTo(grid())));
    EXPECT_EQ(grid().lineCount(), 4);

    // A damaged template: the message, and grid and name stay.
    const QString good = templatePath("good.prt");
    designer.handlers << chooseFile(good);
    designer.ToolButton6->click();
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray damaged = file.readAll();
    file.close();
    damaged.chop(7);
    const QString bad = templatePath("bad.prt");
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    out.close();
    select(grid(), {{0, 0}, {0, 1}});
    designer.ToolButton23->click();
    designer.handlers << chooseFile(bad);
    designer.ToolButton4->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "打开文件错误");
    // Fopenname stays the last name that opened or saved without error.
    EXPECT_EQ(designer.Fopenname, good);
    EXPECT_EQ(grid().line(0)->cellCount(), 3) << "the merge made before stays";

    // A save that cannot be written is reported.
    messages.shown.clear();
    // The folder does not exist, so the save fails with an error message and writes no file.
    designer.handlers << chooseFile(templatePath("missing/folder/x.prt"));
    designer.ToolButton6->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_FALSE(QFile::exists(templatePath("missing/folder/x.prt")));
}

TEST_F(DesignerTest, SecondToolBarButtonsDoWhatTheyDoWhateverTheirHints) {
    designer.handlers << tableDialog(TableSettings{0, 240, 138, 4, 4});
    designer.ToolButton1->click();

    // ToolButton25 is hinted as inserting a line, but it turns the selected cell's line into a
    // body line of 5 rows and selects the whole line.
    select(grid(), {{2, 1}});
    EXPECT_EQ(designer.ToolButton25->toolTip(), "插入一行");
    designer.ToolButton25->click();
    EXPECT_EQ(grid().lineCount(), 4) << "inserts nothing";
    EXPECT_EQ(grid().line(2)->Linetype(), 1);
    EXPECT_EQ(grid().line(2)->prtlines(), 5);
    EXPECT_EQ(grid().SelectCells().size(), 4) << "the whole line";

    select(grid(), {{0, 0}, {0, 1}});
    EXPECT_EQ(designer.ToolButton2->toolTip(), "删除一行");
    designer.ToolButton2->click();
    EXPECT_EQ(grid().lineCount(), 4) << "deletes nothing";
    EXPECT_EQ(grid().line(0)->cellCount(), 3) << "merges";

    const struct {
        QToolButton *button;
        const char *hint;
        // horz and vert are the alignments expected after each click in order, since each button
        // changes one axis and leaves the other as the previous click set it.
        int horz, vert;
    } alignments[] = {
        {designer.ToolButton3, "字体水平左对齐", 0, 1}, {designer.ToolButton5, "字体水平中对齐", 1, 1},
        {designer.ToolButton7, "字体水平左对齐", 2, 1}, {designer.ToolButton16, "字体垂直上对齐", 2, 0},
        {designer.ToolButton17, "字体垂直中对齐", 2, 1}, {designer.ToolButton18, "字体垂直下对齐", 2, 2},
    };
    // ToolButton7 carries the same hint as ToolButton3 yet right-aligns (2); vertical starts at 1,
    // and the last three buttons set 0, 1 and 2.
    select(grid(), {{1, 1}});
    for (const auto &a : alignments) {
        EXPECT_EQ(a.button->toolTip(), QString::fromUtf8(a.hint));
        a.button->click();
        EXPECT_EQ(cell(grid(), 1, 1)->HorzAlign(), a.horz) << a.hint;
        EXPECT_EQ(cell(grid(), 1, 1)->VertAlign(), a.vert) << a.hint;
    }

    const struct {
        QToolButton *button;
        bool left, top, right, bottom;
    } borders[] = {{designer.ToolButton19, false, false, false, false},
                   {designer.ToolButton20, false, false, false, true},
                   {designer.ToolButton21, true, true, true, true}};
    // ToolButton19 clears every border, ToolButton20 leaves only the bottom one and ToolButton21
    // sets all four.
    for (const auto &b : borders) {
        b.button->click();
        const TReportCell *c = cell(grid(), 1, 1);
        EXPECT_EQ(c->LeftLine(), b.left);
        EXPECT_EQ(c->TopLine(), b.top);
        EXPECT_EQ(c->RightLine(), b.right);
        EXPECT_EQ(c->BottomLine(), b.bottom);
    }

    designer.handlers << [](QDialog &dialog) {
        auto &fonts = dynamic_cast<CellFontDialog &>(dialog);
        // The font dialog opens on the cell's current face, which is 宋体 for a new table.
        EXPECT_EQ(fonts.family->currentText(), "宋体");
        fonts.family->setCurrentText("黑体");
        fonts.points->setValue(16);
        fonts.bold->click();
        fonts.accept();
        return fonts.result();
    };
    designer.ToolButton22->click();
    EXPECT_EQ(cell(grid(), 1, 1)->LogFont().faceName(), "黑体");
    // 16 points at 96 to the inch is 16 × 96 / 72 = 21.33 pixels, stored as the height -21; bold
    // is weight 700.
    EXPECT_EQ(cell(grid(), 1, 1)->LogFont().height(), -21);
    EXPECT_EQ(cell(grid(), 1, 1)->LogFont().weight(), 700);
}

TEST_F(DesignerTest, PageMarginsBecomePagePixelsWithTheDivisor25) {
    designer.handlers << tableDialog();
    designer.ToolButton1->click();
    designer.handlers << [](QDialog &dialog) {
        auto &page = dynamic_cast<TfrmPageproperty &>(dialog);
        EXPECT_EQ(page.widthedit->value(), 240);
        // A new table opens the page dialog at 240 mm wide with a 20 mm left margin.
        EXPECT_EQ(page.LeftEdit->value(), 20);
        page.LeftEdit->setValue(15);
        page.TopEdit->setValue(10);
        page.RightEdit->setValue(15);
        page.BottomEdit->setValue(10);
        page.RadioGroup1->button(1)->click();
        return clickIn(dialog, page.Button2);
    };
    designer.ToolButton10->click();
    // Millimetres become pixels as mm × 96 / 25, rounded: 15 gives 57.6, so 58, and 10 gives 38.4,
    // so 38.
    EXPECT_EQ(grid().LeftMargin(), 58);
    EXPECT_EQ(grid().TopMargin(), 38);
    EXPECT_EQ(grid().RightMargin(), 58);
    EXPECT_EQ(grid().BottomMargin(), 38);
    // RadioGroup1 in the page dialog also sets the bill type.
    EXPECT_EQ(grid().billtype(), 1);
    // The first cell starts at the left margin in pixels.
    EXPECT_EQ(cell(grid(), 0, 0)->CellLeft(), 58);
}

TEST_F(DesignerTest, TheCellDialogOpensForExactlyOneCell) {
    designer.handlers << tableDialog(TableSettings{1, 240, 138, 3, 3});
    designer.ToolButton1->click();
    // Neither an empty selection nor two selected cells opens the dialog, as ran shows.
    for (auto selection : {std::initializer_list<std::pair<int, int>>{}, {{0, 0}, {0, 1}}}) {
        select(grid(), selection);
        designer.ToolButton24->click();
    }
    EXPECT_EQ(designer.ran, QStringList{"frmtableset"});

    // Opened on a body cell it shows the line's kind and rows and offers the
    // body placeholders of the issue bill.
    select(grid(), {{1, 0}});
    designer.ToolButton25->click();
    select(grid(), {{1, 0}});
    designer.handlers << [](QDialog &dialog) {
        auto &c = dynamic_cast<TfrmCellproperty &>(dialog);
        EXPECT_TRUE(c.RadioButton2->isChecked());
        EXPECT_TRUE(c.linenum->isEnabled());
        EXPECT_EQ(c.linenum->value(), 5);
        // Fmord 1 is the body part and fbilltype is the table's bill type 1; the picker stays off
        // until a type is clicked.
        EXPECT_EQ(c.Fmord, 1);
        EXPECT_EQ(c.fbilltype, 1);
        EXPECT_FALSE(c.SpeedButton1->isEnabled());
        c.varraygroup->button(1)->click();
        c.SpeedButton1->click();
        EXPECT_TRUE(c.ListBox1->isVisible());
        // Ten entries, the size pickerItems(1, 1, 1) gives.
        EXPECT_EQ(c.ListBox1->count(), 10);
        EXPECT_EQ(c.ListBox1->item(4)->text(), "#采购币种");
        // Button1 cancels, so the type chosen in the dialog is not kept.
        return clickIn(dialog, c.Button1);
    };
    designer.ToolButton24->click();
    EXPECT_EQ(cell(grid(), 1, 0)->varraytype(), 0) << "cancelled";

    // A text typed in place, then set through the dialog, stays the dialog's
    // when the grid is clicked again.
    const QPoint inside = cell(grid(), 2, 1)->CellRect().toQRect().center();
    // A double click opens the in-place editor, which receives "typed" before the dialog sets the
    // same cell.
    QTest::mouseDClick(&grid(), Qt::LeftButton, {}, inside);
    ASSERT_TRUE(grid().EditWnd());
    QTest::keyClicks(grid().EditWnd(), "typed");
    select(grid(), {{2, 1}});
    designer.handlers << cellDialog({0, "from the dialog"});
    designer.ToolButton24->click();
    // Clicking another cell ends the in-place edit; the dialog's text must survive it instead of
    // the editor's.
    QTest::mouseClick(&grid(), Qt::LeftButton, {}, cell(grid(), 0, 0)->CellRect().toQRect().center());
    EXPECT_EQ(cell(grid(), 2, 1)->CellText(), "from the dialog");
}

TEST(DesignerWindowsTest, TheDesignerAndThePreviewAreRegisteredByTheirClassNames) {
    registerReportWindows();
    // createWindow builds each window from the class name that registerReportWindows registered.
    EXPECT_TRUE(dynamic_cast<TfrmPrintSet *>(createWindow("TfrmPrintSet", nullptr).get()));
    EXPECT_TRUE(dynamic_cast<Tfrmreportview *>(createWindow("Tfrmreportview", nullptr).get()));
    registerWindow("TfrmPrintSet", {});
    registerWindow("Tfrmreportview", {});
}

// The printer setup keeps the template's paper unless the user picks another
// paper in it for a printer; the page then follows that paper.
TEST_F(DesignerTest, ThePrinterSetupKeepsTheTemplatePaperUnlessAnotherIsPicked) {
    PrintServer server;
    // The test stops at once if the print server cannot start or set up its default queue, and
    // prints the server's error.
    ASSERT_TRUE(server.started() && server.addQueue("bills") && server.setDefault("bills")) << server.error().toStdString();
    server.use();
    designer.handlers << tableDialog();
    designer.ToolButton1->click();
    const int page = grid().pagewidth();
    // 240 mm at 96 to the inch: 240 / 25.4 × 96 = 907.1, so 907.
    ASSERT_EQ(page, 907);
    // Accepted without changes, the setup keeps the template's paper and page width.
    designer.handlers << [](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    };
    designer.ToolButton8->click();
    EXPECT_EQ(designer.ran.last(), "PrinterSetupDialog1");
    EXPECT_EQ(ReportPrinter::current().paperSizeMm(), QSizeF(240, 138));
    EXPECT_EQ(grid().pagewidth(), page);

    // A5 picked in the dialog's paper properties.
    designer.handlers << [](QDialog &dialog) {
        // A5 is set on the dialog's printer after accept but before runDialog returns, and the
        // designer reads it after the return.
        dialog.accept();
        dynamic_cast<QPrintDialog &>(dialog).printer()->setPageSize(QPageSize(QPageSize::A5));
        return dialog.result();
    };
    designer.ToolButton8->click();
    // A5 is 148 by 210 mm, portrait.
    EXPECT_EQ(ReportPrinter::current().paperSizeMm(), QSizeF(148, 210));
    EXPECT_EQ(grid().pagewidth(), ReportPrinter::current().pageSize().width());
    EXPECT_EQ(grid().pagewidth(), 559);  // 148 mm at 96 to the inch
    // The control's width follows the new page width.
    EXPECT_EQ(grid().width(), grid().pagewidth());
    PrintServer::useNone();
}
