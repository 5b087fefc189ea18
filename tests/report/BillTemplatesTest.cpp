/*
 * Loads each of the five template files with head and body datasets whose columns are the ones
 * that bill type's placeholders name, then prints the template and checks the page, the
 * substituted texts and the PDF. fill gives every value a recognizable text (tag, column and row
 * letter), or a number for money and quantity columns, so the PDF can be searched for a known head
 * value and a known body value. The second test loads each template as the designer does and then
 * for printing, and compares the cell colours with the painted pixels.
 */
#include "BillPrintRun.h"
#include "BillTemplates.h"
#include "PdfReadBack.h"
#include "ClientDataSet.h"
#include "ReportTest.h"
#include "TReportControl.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {
// Every column a placeholder of the bill type names, each with a value.
void fill(ClientDataSet &ds, const QStringList &columns, int rows, const QString &tag) {
    QVector<FieldDef> fields;
    for (const QString &c : columns) fields.append({c, FieldType::Text});
    ds.CreateDataSet(fields);
    for (int r = 1; r <= rows; ++r) {
        ds.Append();
        // Numeric columns get 10, 20 and 30 by row; the rest get tag + column + a letter from a,
        // so body row 3 of mname reads b-mnamec.
        for (const QString &c : columns)
            ds.FieldByName(c).setValue(c == "Qty" || c == "qty" || c.endsWith("price", Qt::CaseInsensitive)
                                               || c == "amount" || c == "expense"
                                           ? QString::number(r * 10)
                                           : tag + c + QChar(u'a' + r - 1));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
}

}

// The five templates the build writes, read back from the program's vlmprt
// folder and printed with a bill of their kind.
class BillTemplatesTest : public ReportTest {
protected:
    QString file(const BillTemplate &bill) const { return QDir(VELLUMARK_PRINT_TEMPLATE_DIR).filePath(bill.fileName); }

    void load(const BillTemplate &bill) {
        // Bill type 0 gets the receipt columns; any other type gets the issue columns.
        const bool receipt = bill.billtype == 0;
        fill(head,
             receipt ? QStringList{"prtname", "cryname", "remark", "billnum", "bdate", "ivoicenum", "lister", "assessor",
                                   "emyname"}
                     : QStringList{"dptname", "pjtname", "bdate", "billnum", "lister", "assessor", "emyname", "remark"},
             1, "h-");
        // One head record and three body records, so a five-row body leaves two rows empty.
        fill(body,
             receipt ? QStringList{"mname", "mtype", "munit", "Qty", "rprice", "expense", "amount", "Sprice", "Dprice",
                                   "remark"}
                     : QStringList{"mname", "mtype", "munit", "qty", "currency", "rsprice", "rdprice", "sprice", "dprice",
                                   "remark"},
             3, "b-");
        control.setheaddataset(&head);
        control.setbodydataset(&body);
        ASSERT_TRUE(control.LoadFromFileforprint(file(bill))) << bill.fileName.toStdString();
    }

    ClientDataSet head, body;
    TReportControl control;
};

TEST_F(BillTemplatesTest, EachTemplatePrintsABillOfItsStyleWithEveryPlaceholderReplaced) {
    ASSERT_EQ(billTemplates().size(), 5);
    for (const BillTemplate &bill : billTemplates()) {
        SCOPED_TRACE(bill.fileName.toStdString());
        load(bill);
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(control.billtype(), bill.billtype);
        // Every template uses 240 by 138 mm paper.
        EXPECT_EQ(control.pgwidth(), 240);
        EXPECT_EQ(control.pgheight(), 138);
        int first = -1, variables = 0;
        // The first line of type 1 is the body line; the loop stops there.
        for (int i = 0; i < control.lineCount() && first < 0; ++i)
            if (control.line(i)->Linetype() == 1) first = i;
        ASSERT_GE(first, 0);
        // Five print rows fit the three records on one page.
        EXPECT_EQ(control.line(first)->prtlines(), 5);
        BillPrintRun run(control, BillPrintMode::FormAndData, &head, &body);
        ASSERT_EQ(run.pageCount(), 1);
        QImage page(control.pagewidth(), control.pageheight(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        run.paintPage(painter, 1);
        painter.end();
        for (int i = 0; i < control.lineCount(); ++i) {
            TReportLine *line = control.line(i);
            // The five body rows a page: the first three take the bill's lines.
            const bool empty = i >= first + 3 && i < first + 5;
            // No line of the expanded body may run past the page's bottom margin.
            EXPECT_LE(line->LineRect().Bottom, control.pageheight() - control.BottomMargin()) << "line " << i;
            for (int k = 0; k < line->cellCount(); ++k) {
                const TReportCell *cell = line->cell(k);
                // Only placeholder cells with text are checked; fixed text and empty placeholders
                // are skipped.
                if (!cell->Isvarray() || cell->CellText().isEmpty()) continue;
                ++variables;
                const QString printed = cell->cellvarraytext();
                // Body rows 4 and 5 have no record, so their placeholders print empty.
                if (empty) {
                    EXPECT_EQ(printed, "") << "a row past the last line, line " << i;
                    continue;
                }
                EXPECT_FALSE(printed.isEmpty()) << cell->CellText().toStdString() << " on line " << i;
                // A leftover # or XX would mean a placeholder or page number printed without
                // substitution.
                EXPECT_FALSE(printed.contains('#')) << printed.toStdString();
                EXPECT_FALSE(printed.contains(QStringLiteral("XX"))) << printed.toStdString();
            }
        }
        run.finish();
        // More than twenty placeholders were checked, so the loop did reach the template's
        // placeholders.
        EXPECT_GT(variables, 20);

        const QString pdf = path(bill.fileName + ".pdf");
        ReportPrinter::current().setOutputFile(pdf);
        // The run left the body cursor on its last record, so it is put back on the first before
        // PrintIt.
        body.First();
        control.PrintIt();
        // The text of the page, without the breaks the PDF puts between runs of one font.
        const QString text = pdfText(pdf).remove(QRegularExpression("\\s"));
        // h-billnuma is the head's bill number; b-mnamec is the third body record's name.
        EXPECT_TRUE(text.contains("h-billnuma")) << text.toStdString();
        EXPECT_TRUE(text.contains("b-mnamec"));
        EXPECT_FALSE(text.contains('#'));
    }
}

// The body line of each template is silver, as the designer makes one, and
// every other cell white; printed, no cell's background is filled: the empty
// rows of the body print as white as the paper.
TEST_F(BillTemplatesTest, TheBodyLineIsSilverAsTheDesignerMakesItAndPrintsWithoutBackground) {
    for (const BillTemplate &bill : billTemplates()) {
        SCOPED_TRACE(bill.fileName.toStdString());
        TReportControl designed;
        // LoadFromFile loads the template as the designer does, with no datasets bound.
        ASSERT_TRUE(designed.LoadFromFile(file(bill)));
        int bodies = 0;
        for (int i = 0; i < designed.lineCount(); ++i) {
            const TReportLine *line = designed.line(i);
            bodies += line->Linetype() == 1;
            for (int k = 0; k < line->cellCount(); ++k)
                EXPECT_EQ(line->cell(k)->BkColor(), line->Linetype() == 1 ? TReportCell::kSilver : TReportCell::kWhite)
                    << "line " << i << " cell " << k;
        }
        // Each template has exactly one body line.
        EXPECT_EQ(bodies, 1);

        load(bill);
        int first = -1;
        for (int i = 0; i < control.lineCount() && first < 0; ++i)
            if (control.line(i)->Linetype() == 1) first = i;
        ASSERT_GE(first, 0);
        BillPrintRun run(control, BillPrintMode::FormAndData, &head, &body);
        QImage page(control.pagewidth(), control.pageheight(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        run.paintPage(painter, 1);
        painter.end();
        run.finish();
        // Three bill lines fill the first three rows of five; the fourth is empty.
        const TReportLine *empty = control.line(first + 3);
        ASSERT_EQ(empty->Linetype(), 1);
        for (int k = 0; k < empty->cellCount(); ++k) {
            // The silver background stays set on the cell after printing, yet the centre pixel is
            // white, because no background fill is painted.
            EXPECT_EQ(empty->cell(k)->BkColor(), TReportCell::kSilver);
            const PageRect r = empty->cell(k)->CellRect();
            EXPECT_EQ(page.pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), qRgb(255, 255, 255)) << "cell " << k;
        }
    }
}
