#include "BillFixture.h"
#include "DataProcess.h"
#include "IssueBill.h"
#include "PdfReadBack.h"
#include "ReceiptBill.h"
#include "ReportPrinter.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "frmconst.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// Bills of every style typed into their windows, posted and printed with the
// template of their style that the program comes with, read back from the PDF.
class BillPrintingTest : public BillFixture {
protected:
    void SetUp() override {
        BillFixture::SetUp();
        ASSERT_TRUE(dm->execsql("update currencyset set tobalance=1,isbalance=1 where fid=2"));
        ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values (3,'港币',8,0,1)"));
    }
    void TearDown() override {
        ReportPrinter::current().setOutputFile(QString());
        imbillprint.clear();
        exbillprint.clear();
        BillFixture::TearDown();
    }
    // The template as the installer puts it into the program's vlmprt folder.
    static void install(const QString &name) {
        const QString to = GetAppSubDir("vlmprt") + name;
        ASSERT_TRUE(QFile::exists(to) || QFile::copy(QDir(VELLUMARK_PRINT_TEMPLATE_DIR).filePath(name), to)) << name.toStdString();
    }
    // Prints with the action to a file; gives the file's page count and its text without blanks.
    std::pair<QString, QString> print(QAction *action, const QString &name) {
        const QString file = folder->path() + name + ".pdf";
        ReportPrinter::current().setOutputFile(file);
        action->trigger();
        if (!QFile::exists(file)) return {};
        return {pdfInfo(file, "Pages"), pdfText(file).remove(QRegularExpression("\\s"))};
    }
    // The three prints of a posted bill: 7 lines at five rows a page make two
    // pages of the form and the values, the blank form is one page.
    void printsAll(Tfrmbasicbill &w, const QString &name, const QStringList &words) {
        ASSERT_EQ(w.document().FbtnState, 7);
        const auto [pages, text] = print(w.acPrint, name);
        EXPECT_EQ(pages, "2");
        for (const QString &word : words) EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第2页共2页"))) << text.toStdString();
        EXPECT_FALSE(text.contains('#')) << "a placeholder left: " << text.toStdString();
        const auto [dataPages, dataText] = print(w.N2, name + "-data");
        EXPECT_EQ(dataPages, "2");
        EXPECT_TRUE(dataText.contains(words.first()));
        const auto [blankPages, blankText] = print(w.N1, name + "-blank");
        EXPECT_EQ(blankPages, "1");
        EXPECT_FALSE(blankText.contains(words.first()));
        EXPECT_EQ(said(), QStringList());
    }
};
VELLUMARK_ON_ENGINES(BillPrintingTest);

const struct Style {
    int style;
    const char *file;
} receiptStyles[] = {{1, "材料入库单（成品型）.prt"}, {2, "材料入库单（运杂类）.prt"}, {3, "材料入库单（多币种）.prt"}},
  issueStyles[] = {{1, "材料出库单（普通型）.prt"}, {2, "材料出库单（多币种）.prt"}};
}

TEST_P(BillPrintingTest, EachReceiptStylePrintsWithItsTemplate) {
    for (const Style &s : receiptStyles) {
        SCOPED_TRACE(s.file);
        install(s.file);
        imbilltype = s.style;
        imbillprint = s.file;
        Tfrmbasicimbill w;
        w.newbill();
        w.show();
        EXPECT_EQ(said(), QStringList());
        ReceiptBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.setsource(2, "S1", "02");
        if (s.style == 3) bill.cdsmaster.FieldByName("cid").setValue(3);
        for (int i = 1; i <= 7; ++i)
            addline(bill, 2, {{"qty", d("2")}, {"rprice", d("100")}, {"sprice", d("5")}, {"remark", "R" + n(i)}});
        w.acSave->trigger();
        w.acAuditing->trigger();
        EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
        const QString number = bill.cdsmaster.FieldByName("billnum").AsString().remove(' ');
        printsAll(w, QString("receipt%1").arg(s.style), {number, QStringLiteral("材料2"), "R7", "S1"});
        w.acAuditing->trigger();
        said();
        w.close();
    }
}

TEST_P(BillPrintingTest, EachIssueStylePrintsWithItsTemplate) {
    // Seven lots of material 2, one for each issue line.
    QVector<BillLine> lots;
    for (int i = 0; i < 7; ++i) lots << line(2, "10", "3.334");
    const BillRef receipt = book->receipt(lots, 2);
    ASSERT_TRUE(book->post(receipt));
    const QVector<qlonglong> lines = book->lineids(receipt);
    for (const Style &s : issueStyles) {
        SCOPED_TRACE(s.file);
        install(s.file);
        exbilltype = s.style;
        exbillprint = s.file;
        Tfrmbasicexbill w;
        w.newbill();
        w.show();
        EXPECT_EQ(said(), QStringList());
        IssueBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.cdsmaster.FieldByName("dptid").setValue(1);
        bill.cdsmaster.FieldByName("pjtid").setValue(2);
        for (int i = 0; i < 7; ++i)
            addline(bill, 2, {{"rpid", lotof("iid", lines[i])}, {"tempqty", d("10")}, {"tempdprice", d("33.34")},
                              {"tempamount", d("266.72")}, {"currency", QStringLiteral("港币")}, {"rsprice", d("26.67")},
                              {"sprice", d("3.33")}, {"qty", d("1")}, {"remark", "E" + n(i + 1)}});
        w.acSave->trigger();
        w.acAuditing->trigger();
        EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
        const QString number = bill.cdsmaster.FieldByName("billnum").AsString().remove(' ');
        QStringList words{number, QStringLiteral("材料2"), "E7", "D1", "P1"};
        if (s.style == 2) words << QStringLiteral("港币");
        printsAll(w, QString("issue%1").arg(s.style), words);
        w.acAuditing->trigger();
        said();
        w.close();
    }
}

// A template name that is no plain file of vlmprt, or names no file there,
// prints nothing, and the window says so when it opens and when asked to print.
TEST_P(BillPrintingTest, AMissingOrOutsideTemplatePrintsNothingAndSaysSo) {
    install(receiptStyles[0].file);
    // A real template beside vlmprt, reachable only by a path.
    ASSERT_TRUE(QFile::copy(GetAppSubDir("vlmprt") + receiptStyles[0].file, folder->path() + "outside.prt"));
    imbilltype = 1;
    for (const QString &name : {QStringLiteral("没有这个.prt"), QStringLiteral("../outside.prt"),
                                GetAppSubDir("vlmprt") + receiptStyles[0].file}) {
        SCOPED_TRACE(name.toStdString());
        imbillprint = name;
        Tfrmbasicimbill w;
        w.newbill();
        w.show();
        EXPECT_EQ(said(), QStringList{"打印样式文件“" + name + "”不存在或无法读出，票据不能打印！"});
        ASSERT_TRUE(w.bill().choosebillcode("gancai", "钢材"));
        w.bill().setsource(2, "S1", "02");
        addline(w.bill(), 2, {{"qty", d("1")}, {"sprice", d("5")}});
        w.acSave->trigger();
        w.acAuditing->trigger();
        said();
        EXPECT_EQ(print(w.acPrint, "missing").first, QString());
        EXPECT_EQ(said(), QStringList{"没有可用的打印样式，票据不能打印！"});
        EXPECT_FALSE(QFile::exists(folder->path() + "missing.pdf"));
        w.acAuditing->trigger();
        said();
        w.close();
    }
}
