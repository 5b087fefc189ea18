/*
 * Sets up the bill test account set on top of the posting fixture and gives tests helpers for a
 * category's fee, newly shown message texts, appending detail lines and reading billtypelist
 * columns. TearDown clears the clock and month before the base teardown. said keeps its place in
 * shown_ between calls.
 */
#include "BillFixture.h"

#include "Clock.h"
#include "frmconst.h"

void BillFixture::SetUp() {
    PostingFixture::SetUp();
    ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('钢材','gancai',4,1)"));
    ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('木材','mucai',1,1)"));
    ASSERT_TRUE(dm->rebuildbilltypelist({"gancai", "mucai"}));
    ASSERT_TRUE(dm->setsystemid("monthid", 3));
    monthid = 3;
    setClockNow(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
}

void BillFixture::TearDown() {
    setClockNow(QDateTime());
    monthid = 0;
    PostingFixture::TearDown();
}

void BillFixture::setfee(const char *fee) {
    ASSERT_TRUE(dm->execsql(QString("update breedlist set adminrate=") + fee + " where fid=2"));
}

QStringList BillFixture::said() {
    QStringList texts;
    // Only messages past the cursor are returned: with three shown and shown_ at 1, it returns
    // texts 1 and 2, then moves shown_ to 3.
    for (int i = shown_; i < messages->shown.size(); ++i) texts << messages->shown[i].text;
    shown_ = int(messages->shown.size());
    return texts;
}

void BillFixture::addline(BillDocument &bill, qlonglong mid, const QList<std::pair<const char *, QVariant>> &values) {
    ClientDataSet &lines = bill.CDSdetail;
    lines.Append();
    // The material goes in before the given values, which are then set in list order.
    lines.FieldByName("mid").setValue(mid);
    for (const auto &[field, value] : values) lines.FieldByName(field).setValue(value);
    lines.Post();
}

QString BillFixture::pool(const QString &column, int count) {
    QString flags;
    // The first column of slots 1 to count, in fid order, is joined into one string.
    for (const QStringList &r : rows("select " + column + " from billtypelist where fid<=" + n(count) + " order by fid"))
        flags += r.value(0);
    return flags;
}
