#include "PostingFixture.h"

#include "frmconst.h"

void PostingFixture::SetUp() {
    DmTest::SetUp();
    BillBook::postingState("审核员");
    book = std::make_unique<BillBook>(*dm);
    book->standardMasterData();
}

void PostingFixture::TearDown() {
    book.reset();
    DmTest::TearDown();
}

QList<QStringList> PostingFixture::rows(const QString &sql) {
    const DataPacket p = dm->GetLargeData(sql, 0);
    QList<QStringList> result;
    for (const PacketRow &r : p.rows) {
        QStringList texts;
        for (int i = 0; i < p.fields.size(); ++i) {
            const QVariant &v = r.values[i];
            if (isNullValue(v)) texts << "NULL";
            else if (p.fields[i].type == FieldType::Decimal) texts << v.value<Decimal>().toString();
            else if (p.fields[i].type == FieldType::DateTime) texts << v.toDateTime().toString("yyyy-MM-dd");
            else if (p.fields[i].type == FieldType::Flag) texts << (v.toBool() ? "1" : "0");
            else texts << v.toString();
        }
        result << texts;
    }
    return result;
}

QStringList PostingFixture::row(const QString &sql) {
    const QList<QStringList> all = rows(sql);
    return all.isEmpty() ? QStringList() : all.first();
}

int PostingFixture::count(const QString &table, const QString &condition) {
    return int(id("select count(*) from " + table + " where " + condition));
}

qlonglong PostingFixture::id(const QString &sql) {
    const DataPacket p = dm->GetLargeData(sql, 0);
    return p.rowCount() == 0 ? 0 : p.rows[0].values[0].toLongLong();
}

qlonglong PostingFixture::lotof(const QString &keyfield, qlonglong line) {
    return id("select fid from mrplist where " + keyfield + "=" + QString::number(line));
}

QStringList PostingFixture::danglingrefs() {
    const struct {
        const char *table, *column, *master;
    } links[] = {{"ebmaster", "dptid", "dptlist"},  {"ebmaster", "pjtid", "pjtlist"},   {"ebmaster", "rcid", "emylist"},
                 {"ibmaster", "ckid", "emylist"},   {"ibmaster", "cfid", "cflist"},     {"ibdetail", "mid", "mtrlist"},
                 {"ebdetail", "mid", "mtrlist"},    {"msrglist", "mid", "mtrlist"},     {"mrplist", "mid", "mtrlist"},
                 {"cyldb", "mid", "mtrlist"},       {"cyldptlist", "mid", "mtrlist"},   {"cyldptlist", "dptid", "dptlist"},
                 {"cyldetaillist", "dptid", "dptlist"}, {"mtrlist", "bid", "breedlist"}};
    QStringList found;
    for (const auto &l : links)
        if (count(l.table, QString("%1 is not null and %1<>0 and %1 not in (select fid from %2)").arg(l.column, l.master)))
            found << QString("%1.%2").arg(l.table, l.column);
    return found;
}
