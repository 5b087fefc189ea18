#include "AmountToCapitals.h"
#include "BillFixture.h"
#include "CellValueText.h"
#include "DataProcess.h"
#include "IssueBill.h"
#include "PdfReadBack.h"
#include "PrintServer.h"
#include "PrintSet.h"
#include "ReceiptBill.h"
#include "ReportPrinter.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "frmconst.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// The print servers of the bill tests: one whose default printer "bills"
// takes jobs and whose "refused" refuses them, and one without printers.
struct PrintServers {
    PrintServers() {
        const bool ready = printing.started() && bare.started() && printing.addQueue("bills") &&
                           printing.addQueue("refused", QStringLiteral("纸张用完")) && printing.setDefault("bills");
        if (!ready) error = printing.error() + bare.error();
    }
    PrintServer printing, bare;
    QString error;
};

const struct Style {
    int style;
    const char *file;
} receiptStyles[] = {{1, "材料入库单（成品型）.prt"}, {2, "材料入库单（运杂类）.prt"}, {3, "材料入库单（多币种）.prt"}},
  issueStyles[] = {{1, "材料出库单（普通型）.prt"}, {2, "材料出库单（多币种）.prt"}};

// Seven materials, so a bill of five rows a page prints on two pages.
const QStringList kMaterials{"水泥", "钢筋", "木方", "砂石", "红砖", "入户门", "油漆"};

QVariant number(double value) { return QVariant::fromValue(*Decimal::parse(QString::number(value))); }

// The words of a page as pdftotext reads them, one run of text each.
QStringList words(const QString &page) { return page.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); }

// Bills typed into their windows, posted, and printed through the window's
// own buttons on a print server of the test's own; each job is read back
// from the file the queue wrote.
class BillPrintingTest : public BillFixture {
protected:
    static void SetUpTestSuite() { servers = new PrintServers; }
    static void TearDownTestSuite() {
        PrintServer::useNone();
        delete servers;
        servers = nullptr;
    }
    void SetUp() override {
        BillFixture::SetUp();
        ASSERT_TRUE(servers->error.isEmpty()) << servers->error.toStdString();
        servers->printing.use();
        ReportPrinter::current().setupDevice().setPrinterName("bills");
        ReportPrinter::current().takeSetup();
        ASSERT_TRUE(dm->execsql("update currencyset set tobalance=1,isbalance=1 where fid=2"));
        ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values (3,'港币',8,0,1)"));
        ASSERT_TRUE(dm->execsql("insert into emylist (fid,emyname,visibled) values (1,'王建业',1)"));
        ASSERT_TRUE(dm->execsql("insert into emylist (fid,emyname,visibled) values (2,'李慧',1)"));
        for (int i = 0; i < kMaterials.size(); ++i) book->material(11 + i, 2, kMaterials[i]);
    }
    void TearDown() override {
        imbillprint.clear();
        exbillprint.clear();
        BillFixture::TearDown();
    }
    // The template as the installer puts it into the program's vlmprt folder.
    static void install(const QString &name) {
        const QString to = GetAppSubDir("vlmprt") + name;
        ASSERT_TRUE(QFile::exists(to) || QFile::copy(QDir(VELLUMARK_PRINT_TEMPLATE_DIR).filePath(name), to)) << name.toStdString();
    }
    // Kept for the pictures of printed bills when VELLUMARK_PRINTED_BILLS names a folder.
    static void keep(const QString &job, const QString &name) {
        const QString folder = qEnvironmentVariable("VELLUMARK_PRINTED_BILLS");
        if (folder.isEmpty() || job.isEmpty()) return;
        QDir().mkpath(folder);
        QFile::remove(QDir(folder).filePath(name + ".pdf"));
        QFile::copy(job, QDir(folder).filePath(name + ".pdf"));
    }
    // The pages of the next job of the queue, as pdftotext reads them.
    static QStringList job(const QString &name, const QString &queue = "bills") {
        const QString file = servers->printing.takeJob(queue);
        EXPECT_FALSE(file.isEmpty()) << "no job arrived:\n" << servers->printing.log().toStdString();
        keep(file, name);
        return file.isEmpty() ? QStringList() : pdfText(file).split(u'\f', Qt::SkipEmptyParts);
    }
    static void clickPrint(Tfrmbasicbill &w) { QTest::mouseClick(w.sbprint, Qt::LeftButton); }

    // What each page of a posted bill must show, five lines a page: the bill
    // number, each line's material and amount, the page's totals of quantity
    // and amount, the amount in capitals, the page numbers and the employee.
    static QList<QStringList> expectedPages(BillDocument &bill, const char *qty, const char *amount,
                                            const QString &employee) {
        QList<QStringList> pages;
        ClientDataSet &lines = bill.CDSdetail;
        const int count = lines.RecordCount();
        const int pageCount = (count + 4) / 5;
        for (int page = 0; page < pageCount; ++page) {
            QStringList expected = words(bill.cdsmaster.FieldByName("billnum").AsString());
            Decimal qtys, amounts;
            for (int row = page * 5; row < std::min(count, page * 5 + 5); ++row) {
                lines.setRecNo(row + 1);
                expected << lines.FieldByName("mname").AsString()
                         << CellValueText(lines.FieldByName(amount).Value());
                qtys += lines.FieldByName(qty).Value().value<Decimal>();
                amounts += lines.FieldByName(amount).Value().value<Decimal>();
            }
            expected << u'∑' + CellValueText(QVariant::fromValue(qtys)) << u'∑' + CellValueText(QVariant::fromValue(amounts))
                     << AmountToCapitals(amounts) << QStringLiteral("第%1页共%2页").arg(page + 1).arg(pageCount)
                     << employee;
            pages << expected;
        }
        return pages;
    }
    static void holds(const QStringList &pages, const QList<QStringList> &expected) {
        ASSERT_EQ(pages.size(), expected.size());
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList printed = words(pages[p]);
            for (const QString &word : expected[p])
                EXPECT_TRUE(printed.contains(word)) << "page " << p + 1 << " lacks " << word.toStdString() << " in:\n"
                                                    << pages[p].toStdString();
            EXPECT_FALSE(pages[p].contains('#')) << "a placeholder left:\n" << pages[p].toStdString();
        }
    }
    // The blank form: the fixed texts, no value.
    static void blank(const QStringList &pages, const QString &title, const QStringList &values) {
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].startsWith(title)) << pages[0].toStdString();
        for (const QString &value : values) EXPECT_FALSE(pages[0].contains(value)) << value.toStdString();
    }

    // The receipt style and its template, for the windows made next.
    static void useReceiptStyle(const Style &s) {
        install(s.file);
        imbilltype = s.style;
        imbillprint = s.file;
    }
    // A posted receipt of the seven materials with 王建业 as its handler.
    void postReceipt(Tfrmbasicimbill &w, const Style &s) {
        w.newbill();
        w.show();
        EXPECT_EQ(said(), QStringList());
        ReceiptBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.setsource(2, "S1", "02");
        bill.cdsmaster.FieldByName("ckid").setValue(1);
        if (s.style == 3) bill.cdsmaster.FieldByName("cid").setValue(3);
        for (int i = 0; i < kMaterials.size(); ++i)
            addline(bill, 11 + i, {{"qty", d("2")}, {"rprice", number(100 + i)}, {"sprice", number(5.25 + i)},
                                   {"remark", "R" + n(i + 1)}});
        w.acSave->trigger();
        w.acAuditing->trigger();
        EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
    }

    static PrintServers *servers;
};
PrintServers *BillPrintingTest::servers = nullptr;
VELLUMARK_ON_ENGINES(BillPrintingTest);
}

TEST_P(BillPrintingTest, EachReceiptStylePrintsItsBillOnThePrinter) {
    for (const Style &s : receiptStyles) {
        SCOPED_TRACE(s.file);
        useReceiptStyle(s);
        Tfrmbasicimbill w;
        postReceipt(w, s);
        const QList<QStringList> expected = expectedPages(w.bill(), "Qty", "Dprice", QStringLiteral("王建业"));
        clickPrint(w);
        holds(job(QString("receipt%1").arg(s.style)), expected);
        w.N2->trigger();
        EXPECT_EQ(job(QString("receipt%1-data").arg(s.style)).size(), 2);
        w.N1->trigger();
        blank(job(QString("receipt%1-blank").arg(s.style)), QStringLiteral("材料入库单"), {kMaterials[0], "王建业"});
        EXPECT_EQ(said(), QStringList());
        w.acAuditing->trigger();
        said();
        w.close();
    }
}

TEST_P(BillPrintingTest, EachIssueStylePrintsItsBillOnThePrinter) {
    QVector<BillLine> lots;
    for (int i = 0; i < kMaterials.size(); ++i) lots << line(11 + i, "10", "3.334");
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
        bill.cdsmaster.FieldByName("rcid").setValue(2);
        for (int i = 0; i < kMaterials.size(); ++i)
            addline(bill, 11 + i, {{"rpid", lotof("iid", lines[i])}, {"tempqty", d("10")}, {"tempdprice", d("33.34")},
                                   {"tempamount", d("266.72")}, {"currency", QStringLiteral("港币")}, {"rsprice", d("26.67")},
                                   {"sprice", d("3.33")}, {"qty", number(1 + i)}, {"remark", "E" + n(i + 1)}});
        w.acSave->trigger();
        w.acAuditing->trigger();
        EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
        const QList<QStringList> expected = expectedPages(bill, "qty", "dprice", QStringLiteral("李慧"));
        clickPrint(w);
        holds(job(QString("issue%1").arg(s.style)), expected);
        w.N1->trigger();
        blank(job(QString("issue%1-blank").arg(s.style)), QStringLiteral("材料出库单"), {kMaterials[0], "李慧"});
        EXPECT_EQ(said(), QStringList());
        w.acAuditing->trigger();
        said();
        w.close();
    }
}

// Names the Chinese font draws with the glyphs of radicals, in a run of
// glyphs the writer maps as one range, read back from the printed bill as
// they were printed.
TEST_P(BillPrintingTest, LookAlikeCharactersReadBackAsPrinted) {
    const QStringList names{QStringLiteral("一丨丶丿乙亅二亠人儿入八"), QStringLiteral("门车页")};
    for (int i = 0; i < names.size(); ++i) book->material(31 + i, 2, names[i]);
    useReceiptStyle(receiptStyles[0]);
    Tfrmbasicimbill w;
    w.newbill();
    w.show();
    ReceiptBill &bill = w.bill();
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.setsource(2, "S1", "02");
    bill.cdsmaster.FieldByName("ckid").setValue(1);
    for (int i = 0; i < names.size(); ++i)
        addline(bill, 31 + i, {{"qty", d("1")}, {"rprice", number(10)}, {"sprice", number(10)}});
    w.acSave->trigger();
    w.acAuditing->trigger();
    EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
    clickPrint(w);
    const QStringList pages = job("lookalikes");
    ASSERT_EQ(pages.size(), 1);
    const QStringList printed = words(pages[0]);
    for (const QString &name : names)
        EXPECT_TRUE(printed.contains(name)) << name.toStdString() << " in:\n" << pages[0].toStdString();
    const bool radical = std::any_of(pages[0].begin(), pages[0].end(),
                                     [](QChar c) { return c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF; });
    EXPECT_FALSE(radical) << "a radical read back in:\n" << pages[0].toStdString();
    w.acAuditing->trigger();
    said();
    w.close();
}

// Without a printer the bill says so and prints nothing; the blank form
// prints nothing without a word.
TEST_P(BillPrintingTest, AServerWithoutPrintersPrintsNothing) {
    useReceiptStyle(receiptStyles[0]);
    Tfrmbasicimbill w;
    postReceipt(w, receiptStyles[0]);
    servers->bare.use();
    clickPrint(w);
    EXPECT_EQ(said(), QStringList{"没装打印机"});
    w.N2->trigger();
    EXPECT_EQ(said(), QStringList{"没装打印机"});
    w.N1->trigger();
    EXPECT_EQ(said(), QStringList());
    servers->printing.use();
    const int before = servers->printing.jobCount("bills");
    clickPrint(w);
    EXPECT_EQ(job("receipt-after-none").size(), 2);
    EXPECT_EQ(servers->printing.jobCount("bills"), before + 1);
    w.acAuditing->trigger();
    said();
}

// A job the queue refuses names the printer and the reason; the designer's
// printer setup then still opens, chooses the printer and keeps the paper of
// the template, and the bill prints on the printer chosen there.
TEST_P(BillPrintingTest, ARefusedJobLeavesThePrinterSetupWorking) {
    ReportPrinter::current().setupDevice().setPrinterName("refused");
    ReportPrinter::current().takeSetup();
    useReceiptStyle(receiptStyles[0]);
    Tfrmbasicimbill w;
    postReceipt(w, receiptStyles[0]);
    clickPrint(w);
    const QStringList refused = said();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("打印机“refused”没有接受打印作业："))) << refused[0].toStdString();
    EXPECT_TRUE(refused[0].contains("not accepting jobs")) << refused[0].toStdString();
    const QSizeF paper = ReportPrinter::current().paperSizeMm();

    TfrmPrintSet designer(&w);
    designer.show();
    // The real dialog, answered once it is up: the printer chosen, the paper untouched.
    bool answered = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        for (QComboBox *printers : dialog->findChildren<QComboBox *>())
            if (printers->findText("bills") >= 0 && printers->findText("refused") >= 0) {
                printers->setCurrentIndex(printers->findText("bills"));
                answered = true;
            }
        dialog->accept();
    });
    answer.start();
    QTest::mouseClick(designer.ToolButton8, Qt::LeftButton);
    answer.stop();
    EXPECT_TRUE(answered) << "the printer setup did not open or offered no printers";
    EXPECT_EQ(ReportPrinter::current().printerName(), "bills");
    EXPECT_EQ(ReportPrinter::current().paperSizeMm(), paper);
    designer.close();

    const int before = servers->printing.jobCount("bills");
    clickPrint(w);
    EXPECT_EQ(said(), QStringList());
    const QString file = servers->printing.takeJob("bills");
    EXPECT_EQ(servers->printing.jobCount("bills"), before + 1);
    EXPECT_EQ(pdfInfo(file, "Page size"), "680 x 391 pts") << "the template's 240 x 138 mm";
    EXPECT_EQ(servers->printing.jobCount("refused"), 0);
    w.acAuditing->trigger();
    said();
}

// A template name that is no plain file of vlmprt, or names no file there,
// prints nothing, and the window says so when it opens and when asked to print.
TEST_P(BillPrintingTest, AMissingOrOutsideTemplatePrintsNothingAndSaysSo) {
    install(receiptStyles[0].file);
    // A real template beside vlmprt, reachable only by a path.
    ASSERT_TRUE(QFile::copy(GetAppSubDir("vlmprt") + receiptStyles[0].file, folder->path() + "outside.prt"));
    imbilltype = 1;
    const int before = servers->printing.jobCount("bills");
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
        clickPrint(w);
        EXPECT_EQ(said(), QStringList{"没有可用的打印样式，票据不能打印！"});
        w.acAuditing->trigger();
        said();
        w.close();
    }
    EXPECT_EQ(servers->printing.jobCount("bills"), before);
}
