/*
 * Tests the stock period-closing dialog. The fixture builds the dialog through the window
 * registry, fixes the clock at 2010-04-02 09:30 and inserts one bill type. Each test picks a date
 * and presses 确定 (Button1) or 取消 (Button2). It then checks the messages shown, the dialog's
 * result, the global monthid against the stored value, the rows of periodlist and the row of
 * currentpid. The globals curpid, monthid and the clock are shared with the code under test, so
 * each test sets them first and TearDown puts monthid and the clock back.
 */
#include "Clock.h"
#include "DmTest.h"
#include "StockWindows.h"
#include "WindowRegistry.h"
#include "balance.h"
#include "frmconst.h"

#include <QDateEdit>
#include <QPushButton>

namespace {
// The period start that tests store with setsysemcrtdate or write into currentpid; a successful
// closing copies it into the new periodlist row as crtdate.
const QDateTime kStart(QDate(2010, 3, 1), QTime(0, 0));

class BalanceTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        dm->ADOCon.switchDatabase("acc_test");
        // With no bill type the closing fails with its own message, as
        // AClosingWithoutBillTypesSaysWhy shows, so the other tests need this row.
        ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('入库','R1',1,1)"));
        curpid = 1;
        // The dialog's date picker opens on the clock's day, which
        // ShowsItsCaptionAndTodayInAFixedSizeDialog expects to be 2010-04-02.
        setClockNow(QDateTime(QDate(2010, 4, 2), QTime(9, 30)));
        registerStockWindows();
        std::unique_ptr<QDialog> window = createWindow("Tfrmbalance", nullptr);
        // Ownership moves into form only when the registry built a Tfrmbalance; otherwise form
        // stays null, and the first test asserts that it is not.
        if (dynamic_cast<Tfrmbalance *>(window.get()))
            form.reset(static_cast<Tfrmbalance *>(window.release()));
    }
    void TearDown() override {
        form.reset();
        // An empty QDateTime and monthid 0 clear the shared state, so the next test does not
        // inherit this one's clock or month.
        setClockNow(QDateTime());
        monthid = 0;
        DmTest::TearDown();
    }
    // Writes the stored monthid and the global together, so the tests can check that closing
    // changes both or neither.
    void setMonth(int month) {
        ASSERT_TRUE(dm->setsystemid("monthid", month));
        monthid = month;
    }
    // Shows the dialog, picks the date and presses 确定.
    void closeOn(const QDate &date) {
        // open() shows the dialog without a local event loop, so the setDate and click that follow
        // run at once.
        form->open();
        form->DateTimePicker1->setDate(date);
        form->Button1->click();
    }
    DataPacket rows(const QString &sql) { return dm->GetLargeData(sql, 0); }
    QStringList texts() const {
        QStringList shown;
        for (const auto &m : messages->shown) shown << m.text;
        return shown;
    }

    std::unique_ptr<Tfrmbalance> form;
};
VELLUMARK_ON_ENGINES(BalanceTest);
}

TEST_P(BalanceTest, ShowsItsCaptionAndTodayInAFixedSizeDialog) {
    ASSERT_NE(form, nullptr);
    form->open();
    EXPECT_EQ(form->windowTitle(), "票据扎帐");
    EXPECT_EQ(form->DateTimePicker1->date(), QDate(2010, 4, 2));
    EXPECT_EQ(form->size(), QSize(386, 281));
    EXPECT_EQ(form->Button2->text(), "取消");
}

TEST_P(BalanceTest, ClosingPassesTheStoredStartThePickedDayAndTheNextAndAdvancesTheBillMonth) {
    const struct {
        int month, next;
    } cases[] = {{5, 6}, {12, 1}, {1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        // Each case resets the period tables, the pid counter and curpid to period 1 starting
        // 2010-03-01, so it sees one fresh periodlist row.
        ASSERT_TRUE(dm->execsql("delete from periodlist"));
        ASSERT_TRUE(dm->execsql("update currentpid set periodid=1,crtdate='2010-03-01 00:00:00'"));
        ASSERT_TRUE(dm->execsql("update IDlist set id=1 where IDname='pid'"));
        curpid = 1;
        messages->shown.clear();
        setMonth(c.month);
        // Each case uses a new dialog, because the previous case's dialog has already been
        // accepted.
        form.reset(new Tfrmbalance);
        closeOn(QDate(2010, 3, 31));

        EXPECT_EQ(texts(), QStringList{"材料扎帐成功！"});
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(monthid, c.next);
        EXPECT_EQ(dm->getsystemvalue("monthid"), c.next);
        const DataPacket period = rows("select pid,crtdate,enddate from periodlist");
        ASSERT_EQ(period.rowCount(), 1);
        EXPECT_EQ(period.value(0, "crtdate").toDateTime(), kStart);
        EXPECT_EQ(period.value(0, "enddate").toDateTime(), QDateTime(QDate(2010, 3, 31), QTime(0, 0)));
        const DataPacket current = rows("select periodid,crtdate from currentpid");
        EXPECT_EQ(current.value(0, "periodid").toLongLong(), curpid);  // the period opened
        // The next period starts on the day after the picked one: 2010-03-31 gives 2010-04-01.
        EXPECT_EQ(current.value(0, "crtdate").toDateTime(), QDateTime(QDate(2010, 4, 1), QTime(0, 0)));
    }
}

TEST_P(BalanceTest, APeriodStartNeverSetClosesFromTheDateValueZero) {
    setMonth(3);
    closeOn(QDate(2010, 3, 31));
    EXPECT_EQ(texts(), QStringList{"材料扎帐成功！"});
    const DataPacket period = rows("select crtdate from periodlist");
    ASSERT_EQ(period.rowCount(), 1);
    // A start that was never set reads as date value zero, which is 1899-12-30.
    EXPECT_EQ(period.value(0, "crtdate").toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_P(BalanceTest, AFailedClosingTellsSoClosesTheDialogAndKeepsTheBillMonth) {
    setMonth(7);
    ASSERT_TRUE(dm->setsysemcrtdate(kStart));
    ASSERT_TRUE(dm->execsql("drop table precyldb"));  // a step of the closing fails
    closeOn(QDate(2010, 3, 31));

    ASSERT_FALSE(messages->shown.isEmpty());  // the failed statement is shown first
    EXPECT_TRUE(messages->shown.last().text.startsWith("材料扎帐失败！\n")) << messages->shown.last().text.toStdString();
    EXPECT_TRUE(messages->shown.last().text.contains("precyldb", Qt::CaseInsensitive));
    // A failed closing still ends the dialog as accepted, yet leaves the month, the period rows
    // and the start as they were.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(monthid, 7);
    EXPECT_EQ(dm->getsystemvalue("monthid"), 7);
    EXPECT_EQ(rows("select pid from periodlist").rowCount(), 0);
    EXPECT_EQ(rows("select crtdate from currentpid").value(0, "crtdate").toDateTime(), kStart);
}

TEST_P(BalanceTest, AClosingWithoutBillTypesSaysWhy) {
    ASSERT_TRUE(dm->execsql("delete from billtype"));
    closeOn(QDate(2010, 3, 31));
    EXPECT_EQ(texts(), QStringList{"材料扎帐失败！\n请先在“系统参数”->“票据编号分类设置”中设置票据类型！"});
}

TEST_P(BalanceTest, CancellingChangesNothing) {
    setMonth(12);
    ASSERT_TRUE(dm->setsysemcrtdate(kStart));
    form->open();
    form->Button2->click();

    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(monthid, 12);
    EXPECT_EQ(dm->getsystemvalue("monthid"), 12);
    EXPECT_EQ(rows("select pid from periodlist").rowCount(), 0);
    const DataPacket current = rows("select periodid,crtdate from currentpid");
    EXPECT_EQ(current.value(0, "periodid").toLongLong(), 1);
    EXPECT_EQ(current.value(0, "crtdate").toDateTime(), kStart);
}

TEST_P(BalanceTest, ADateBeforeThePeriodsStartIsRefusedWithBothDatesAndClosesNothing) {
    setMonth(7);
    ASSERT_TRUE(dm->setsysemcrtdate(kStart));
    // 2008-03-31 is before the stored start 2010-03-01, so nothing is written and the dialog stays
    // open for another date.
    closeOn(QDate(2008, 3, 31));

    EXPECT_EQ(texts(), QStringList{"扎帐截止日期(2008-03-31)早于本期起始日期(2010-03-01)，不能扎帐！"});
    EXPECT_TRUE(form->isVisible()) << "open for another date";
    EXPECT_EQ(monthid, 7);
    EXPECT_EQ(dm->getsystemvalue("monthid"), 7);
    // The pid counter stays at 1, so a refused date draws no new period id.
    EXPECT_EQ(dm->GetID("pid"), 1);
    EXPECT_EQ(rows("select pid from periodlist").rowCount(), 0);
    EXPECT_EQ(rows("select crtdate from currentpid").value(0, "crtdate").toDateTime(), kStart);

    // Another date then closes the period.
    messages->shown.clear();
    form->DateTimePicker1->setDate(QDate(2010, 3, 31));
    form->Button1->click();
    EXPECT_EQ(texts(), QStringList{"材料扎帐成功！"});
    EXPECT_FALSE(form->isVisible());
}
