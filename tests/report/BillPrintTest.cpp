/*
 * Prints a small bill template through BillPrintRun and TReportControl and checks the painted
 * pages, the texts the placeholders take, the page count and the PDFs the print commands write.
 * loadTemplate builds a three-line grid, saves it and loads it for printing, which repeats the
 * body line for five rows. addLines fills the body, and render paints each page, letting a
 * callback read the cell texts before the next page replaces them. As the expectations show,
 * setVariable types are 0 fixed text, 1 a field, 2 the page number, 3 the date, 4 a page total and
 * 5 that total in capitals.
 */
#include "BillPrintRun.h"
#include "PdfReadBack.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "PdfTextLayer.h"
#include "ReportPrinter.h"
#include "ReportTest.h"
#include "TReportControl.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {
// The three-line template becomes seven lines when loaded for printing, because the body line is
// repeated for its five print rows.
constexpr int kFoot = 6;  // head line 0, body rows 1 to 5, foot line 6

// A cell counts as a placeholder exactly when its type is nonzero, so type 0 leaves fixed text.
void setVariable(TReportCell *cell, const QString &text, int type) {
    cell->setCellText(text);
    cell->setvarraytype(type);
    cell->setIsvarray(type != 0);
}

// Dark pixels inside a rectangle of the page.
int inkIn(const QImage &page, const PageRect &r) {
    int ink = 0;
    // The rectangle is half-open: Right and Bottom are not scanned, and a pixel counts as ink when
    // its gray is below 128.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) ink += qGray(page.pixel(x, y)) < 128;
    return ink;
}

}

// A receipt bill with a head line, a body line of five rows a page and a foot
// line of totals, loaded for printing as the bill windows load it.
class BillPrintTest : public ReportTest {
protected:
    // One head record with bill number R-7, and an empty body with a text and a decimal column
    // that the tests fill or recreate.
    BillPrintTest() {
        head.CreateDataSet({{"billnum", FieldType::Text}});
        head.Append();
        head.FieldByName("billnum").setValue("R-7");
        head.Post();
        body.CreateDataSet({{"mname", FieldType::Text}, {"amount", FieldType::Decimal}});
        control.setheaddataset(&head);
        control.setbodydataset(&body);
    }

    void loadTemplate(int billtype = 0, bool withBody = true) {
        ReportGrid grid;
        newTable(grid, 3, 3);
        grid.setbilltype(billtype);
        // Head line: the bill number, the page number and a page total placed above the rows.
        setVariable(cell(grid, 0, 0), QStringLiteral("#票据字号"), 1);
        setVariable(cell(grid, 0, 1), QStringLiteral("共XX页 第XX页"), 2);
        setVariable(cell(grid, 0, 2), QStringLiteral("#合计"), 4);
        // Body line: the material name field, a field whose text is #合计, and fixed text.
        setVariable(cell(grid, 1, 0), QStringLiteral("#材料名称"), 1);
        setVariable(cell(grid, 1, 1), QStringLiteral("#合计"), 1);
        setVariable(cell(grid, 1, 2), QStringLiteral("件"), 0);
        // Foot line: the page total, the same total in capitals, and a second total of the same
        // column.
        setVariable(cell(grid, 2, 0), QStringLiteral("#合计"), 4);
        setVariable(cell(grid, 2, 1), QStringLiteral("#合计"), 5);
        setVariable(cell(grid, 2, 2), QStringLiteral("#合计"), 4);
        if (withBody) {
            grid.line(1)->setLinetype(1);
            grid.line(1)->setprtlines(5);
        }
        grid.UpdateLines();
        // The round trip through a file is needed: printing works on what LoadFromFileforprint
        // builds, not on the grid edited here.
        ASSERT_TRUE(grid.SaveToFile(path("bill.prt")));
        ASSERT_TRUE(control.LoadFromFileforprint(path("bill.prt")));
    }

    // Lines 1 to n, "m1" to "mn", amount i; the rows in `nulls` without amount.
    void addLines(int n, std::initializer_list<int> nulls = {}) {
        for (int i = 1; i <= n; ++i) {
            body.Append();
            body.FieldByName("mname").setValue(QStringLiteral("m%1").arg(i));
            // Rows listed in nulls leave amount unset, so a page total must skip a null.
            if (std::find(nulls.begin(), nulls.end(), i) == nulls.end()) body.FieldByName("amount").setValue(i);
            body.Post();
        }
        // Merging the change log makes ChangeCount zero, so a later check can show printing adds
        // no changes; First puts the cursor on record 1 for the run.
        body.MergeChangeLog();
        body.First();
    }

    // Returns the substituted text of a cell, which holds the value for the page painted last.
    QString text(int line, int k) const { return cell(control, line, k)->cellvarraytext(); }

    // Paints every page of the run into an image, and reads the texts of the
    // cells off each page after painting it.
    template <typename Read>
    std::vector<QImage> render(BillPrintMode mode, Read read) {
        // The run reads head and body itself and is finished only after every page is painted.
        BillPrintRun run(control, mode, &head, &body);
        std::vector<QImage> pages;
        for (int page = 1; page <= run.pageCount(); ++page) {
            QImage image(control.pagewidth(), control.pageheight(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            run.paintPage(painter, page);
            painter.end();
            // read runs after each page, so the cell texts it sees belong to that page.
            read(page);
            pages.push_back(image);
        }
        // finish ends the run after the last page; the tests then check where it left the body
        // cursor.
        run.finish();
        return pages;
    }

    ClientDataSet head;
    ClientDataSet body;
    TReportControl control;
};

TEST_F(BillPrintTest, TwelveLinesAtFiveAPageMakeThreePagesWithPageTotals) {
    loadTemplate();
    addLines(12, {7});
    body.First();
    const struct {
        QString pageNumber, total, capitals;
        QStringList names;
    } expected[] = {
        {"第1页共3页", "∑15", "壹拾伍美元零拾零美分", {"m1", "m2", "m3", "m4", "m5"}},
        {"第2页共3页", "∑33", "叁拾叁美元零拾零美分", {"m6", "m7", "m8", "m9", "m10"}},
        {"第3页共3页", "∑23", "贰拾叁美元零拾零美分", {"m11", "m12", "", "", ""}},
    };
    const std::vector<QImage> pages = render(BillPrintMode::FormAndData, [&](int page) {
        const auto &want = expected[page - 1];
        EXPECT_EQ(text(0, 0), "R-7");
        EXPECT_EQ(text(0, 1), want.pageNumber);
        EXPECT_EQ(text(0, 2), "∑0") << "a total above the rows";
        EXPECT_EQ(text(kFoot, 0), want.total);
        EXPECT_EQ(text(kFoot, 1), want.capitals);
        EXPECT_EQ(text(kFoot, 2), want.total) << "two totals of one column";
        // Page three has only two lines, so its last three name rows are empty.
        for (int row = 0; row < 5; ++row) EXPECT_EQ(text(1 + row, 0), want.names[row]) << page << " " << row;
    });
    ASSERT_EQ(pages.size(), 3u);
    // Page 3: rows past the last line keep their borders and fixed text, their values stay empty.
    const QImage &last = pages[2];
    EXPECT_GT(inkIn(last, cell(control, 2, 0)->TextRect()), 0);
    EXPECT_EQ(inkIn(last, cell(control, 3, 0)->TextRect()), 0);
    EXPECT_GT(inkIn(last, cell(control, 3, 2)->TextRect()), 0);
    const PageRect border = cell(control, 3, 0)->CellRect();
    EXPECT_LT(qGray(last.pixel(border.Left + 10, border.Top)), 128);

    EXPECT_EQ(body.RecNo(), 12) << "left on the last record printed";
    // Printing does not edit the body: the merged change log stays empty.
    EXPECT_EQ(body.ChangeCount(), 0);
}

TEST_F(BillPrintTest, DataOnlyPrintsValuesWithoutTheForm) {
    loadTemplate();
    addLines(2);
    // Data only: placeholders print, while fixed text and borders do not, so the border pixel
    // stays pure white.
    const std::vector<QImage> pages = render(BillPrintMode::DataOnly, [](int) {});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(inkIn(pages[0], cell(control, 1, 0)->TextRect()), 0);
    EXPECT_EQ(inkIn(pages[0], cell(control, 1, 2)->TextRect()), 0) << "fixed text";
    const PageRect border = cell(control, 1, 0)->CellRect();
    EXPECT_EQ(qGray(pages[0].pixel(border.Left + 10, border.Top)), 255);
}

TEST_F(BillPrintTest, BlankFormIsOnePageOfBordersAndFixedTexts) {
    loadTemplate();
    addLines(12);
    body.setRecNo(4);
    // One page however many lines there are, with borders and fixed text but no values.
    const std::vector<QImage> pages = render(BillPrintMode::BlankForm, [](int) {});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(inkIn(pages[0], cell(control, 1, 0)->TextRect()), 0);
    EXPECT_GT(inkIn(pages[0], cell(control, 1, 2)->TextRect()), 0);
    EXPECT_EQ(body.RecNo(), 4) << "no dataset is read";
}

TEST_F(BillPrintTest, PageCountFollowsTheLinesAndTheBodyLine) {
    const struct {
        int lines;
        bool withBody;
        int pages;
    } cases[] = {{10, true, 2}, {11, true, 3}, {1, true, 1}, {0, true, 0}, {12, false, 1}, {0, false, 1}};
    for (const auto &c : cases) {
        // The body is emptied and the template reloaded for each case, so lines do not pile up
        // across cases.
        body.EmptyDataSet();
        loadTemplate(0, c.withBody);
        addLines(c.lines);
        EXPECT_EQ(BillPrintRun(control, BillPrintMode::FormAndData, &head, &body).pageCount(), c.pages)
            << c.lines << " " << c.withBody;
    }
}

TEST_F(BillPrintTest, WithoutABodyLineTheHeaderPrintsOnOnePage) {
    loadTemplate(0, false);
    addLines(3);
    render(BillPrintMode::FormAndData, [&](int) {
        // The head placeholder still reads the head dataset.
        EXPECT_EQ(text(0, 0), "R-7");
        EXPECT_EQ(text(1, 0), "") << "a body placeholder on a head line";
    });
}

TEST_F(BillPrintTest, IssueTemplateUsesTheIssueTables) {
    // Recreated with issue columns: rsprice is what #采购单价 names for bill type 1, and expense is a
    // receipt column.
    body.CreateDataSet({{"mname", FieldType::Text}, {"rsprice", FieldType::Decimal}, {"expense", FieldType::Decimal}});
    body.Append();
    body.FieldByName("mname").setValue("steel");
    body.FieldByName("rsprice").setValue(2.5);
    body.FieldByName("expense").setValue(9);
    body.Post();
    loadTemplate(1);
    // Changed on the loaded control: cell (1,1) now names the issue price, and (1,2) becomes a
    // field naming the receipt freight column.
    cell(control, 1, 1)->setCellText(QStringLiteral("#采购单价"));
    cell(control, 1, 2)->setCellText(QStringLiteral("#运什费"));
    cell(control, 1, 2)->setvarraytype(1);
    render(BillPrintMode::FormAndData, [&](int) {
        EXPECT_EQ(text(1, 0), "steel");
        EXPECT_EQ(text(1, 1), "2.5");
        EXPECT_EQ(text(1, 2), "") << "a receipt placeholder";
        EXPECT_EQ(text(0, 0), "") << "the issue head names no receipt number";
    });
}

TEST_F(BillPrintTest, ColumnsTheDatasetLacksPrintNothingAndEveryPageIsPrinted) {
    // A body with only the name column: placeholders naming other columns print empty, the total
    // stays ∑0, and six lines still give two pages.
    body.CreateDataSet({{"mname", FieldType::Text}});
    for (int i = 0; i < 6; ++i) {
        body.Append();
        body.FieldByName("mname").setValue("x");
        body.Post();
    }
    loadTemplate();
    const std::vector<QImage> pages = render(BillPrintMode::FormAndData, [&](int) {
        EXPECT_EQ(text(1, 1), "");
        EXPECT_EQ(text(kFoot, 0), "∑0");
    });
    EXPECT_EQ(pages.size(), 2u);
}

TEST_F(BillPrintTest, PrintItWritesThePagesToAPdfOfTheTemplatePaper) {
    loadTemplate();
    addLines(12);
    const struct {
        // Each print command is a member function called through this pointer, writing one PDF per
        // command.
        void (TReportControl::*print)();
        const char *title;
        const char *pages;
    } cases[] = {
        {&TReportControl::PrintIt, "票据", "3"},
        {&TReportControl::printvarray, "单据内容", "3"},
        {&TReportControl::printgrid, "空单据", "1"},
    };
    // Full bill and data only print every page, the blank form prints one, and each PDF carries
    // that command's title.
    for (const auto &c : cases) {
        const QString file = path(QString::fromUtf8(c.title) + ".pdf");
        ReportPrinter::current().setOutputFile(file);
        (control.*c.print)();
        EXPECT_EQ(pdfInfo(file, "Pages"), c.pages) << c.title;
        EXPECT_EQ(pdfInfo(file, "Title"), QString::fromUtf8(c.title));
        // 240 mm is 240 / 25.4 × 72 ≈ 680 pt and 138 mm ≈ 391 pt, so the PDF keeps the template's
        // paper size.
        EXPECT_EQ(pdfInfo(file, "Page size"), "680 x 391 pts") << "240 x 138 mm, not turned";
    }
    // None of the three commands reports a problem.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BillPrintTest, ABillWithoutLinesWritesNoFile) {
    loadTemplate();
    const QString file = path("empty.pdf");
    ReportPrinter::current().setOutputFile(file);
    // With no lines the run has no pages, and PrintIt then creates no file and shows nothing.
    control.PrintIt();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BillPrintTest, AJobThatCannotStartIsReported) {
    loadTemplate();
    addLines(1);
    // The output file cannot be opened because the folder does not exist.
    ReportPrinter::current().setOutputFile(path("missing/folder/bill.pdf"));
    control.PrintIt();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "无法写入打印文件：" + path("missing/folder/bill.pdf"));
    // The printer is ready for the next job.
    ReportPrinter::current().setOutputFile(path("bill.pdf"));
    control.PrintIt();
    // No new message is added: the count stays at the one from the failed job.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(pdfInfo(path("bill.pdf"), "Pages"), "1");
}

// The print date, the page totals and the text read back from the PDF are
// the ones printed.
TEST_F(BillPrintTest, DatesTotalsAndThePdfTextAreExact) {
    // The clock is pinned so the date cell has a known value.
    setClockNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    loadTemplate();
    // Type 3 turns the head's third cell into the print date, shown as yyyy-MM-dd.
    setVariable(cell(control, 0, 2), QStringLiteral("日期"), 3);
    head.Edit();
    head.FieldByName("billnum").setValue("E-42");
    head.Post();
    for (const char *amount : {"0.125", "0.88"}) {
        body.Append();
        body.FieldByName("mname").setValue("MAT01");
        // Decimal keeps 0.125 and 0.88 exact, so their sum is exactly 1.005.
        body.FieldByName("amount").setValue(QVariant::fromValue(*Decimal::parse(amount)));
        body.Post();
    }
    body.MergeChangeLog();
    body.First();
    render(BillPrintMode::FormAndData, [&](int) {
        EXPECT_EQ(text(0, 2), "2024-03-05");
        EXPECT_EQ(text(kFoot, 0), "∑1.005");
        // 1.005 rounds half away from zero to 1.01.
        EXPECT_EQ(text(kFoot, 1), "壹美元零拾壹美分");
    });

    const QString file = path("exact.pdf");
    ReportPrinter::current().setOutputFile(file);
    control.PrintIt();
    // Each word is searched for in the text extracted from the PDF, so head, body, page number,
    // date and capitals must all be present as text.
    const QString printed = pdfText(file);
    for (const QString &word : {QStringLiteral("E-42"), QStringLiteral("MAT01"), QStringLiteral("第1页共1页"),
                                QStringLiteral("2024-03-05"), QStringLiteral("壹美元零拾壹美分")})
        EXPECT_TRUE(printed.contains(word)) << word.toStdString() << " in:\n" << printed.toStdString();
    // Clears the time pinned at the start.
    setClockNow(QDateTime());
}

TEST(PdfTextLayer, RadicalsReadAsTheirIdeographs) {
    EXPECT_EQ(ideographOfRadical(0x2EDA), char32_t(0x9875));  // ⻚ 页
    // An ideograph and a Latin letter are returned unchanged.
    EXPECT_EQ(ideographOfRadical(0x9875), char32_t(0x9875));
    EXPECT_EQ(ideographOfRadical(U'M'), char32_t(U'M'));
}
