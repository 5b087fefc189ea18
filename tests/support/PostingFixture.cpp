/*
 * Prepares an account set for posting tests and gives them helpers. Some helpers read the database
 * back as text; others make saves the way the program's windows and tree editor make them.
 * TwoWorkstations opens a second data module on the same database, so saves from two workstations
 * can meet. The static save helpers take any TrmtDM, so either workstation can make them.
 */
#include "PostingFixture.h"

#include "References.h"

#include "frmconst.h"

void PostingFixture::SetUp() {
    DmTest::SetUp();
    BillBook::postingState("审核员");
    book = std::make_unique<BillBook>(*dm);
    book->standardMasterData();
}

void PostingFixture::TearDown() {
    // The book was built on *dm, so it is released before the base class tears the data module
    // down.
    book.reset();
    DmTest::TearDown();
}

void TwoWorkstations::SetUp() {
    PostingFixture::SetUp();
    // The second module connects with the first one's settings and opens the same accdbname, so
    // both work on one account set.
    other.ADOCon.open(database->settings());
    other.OpenindicatinnDB(accdbname);
    otherbook = std::make_unique<BillBook>(other);
}

void TwoWorkstations::TearDown() {
    // otherbook is released before the base TearDown, which is the reverse of the order in SetUp.
    otherbook.reset();
    PostingFixture::TearDown();
}

QList<QStringList> PostingFixture::rows(const QString &sql) {
    const DataPacket p = dm->GetLargeData(sql, 0);
    QList<QStringList> result;
    for (const PacketRow &r : p.rows) {
        QStringList texts;
        for (int i = 0; i < p.fields.size(); ++i) {
            const QVariant &v = r.values[i];
            // Each value becomes text by its field type: decimals through Decimal::toString,
            // date-times as yyyy-MM-dd with the time dropped, flags as 1 or 0.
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
    // This builds "select count(*) from T where C"; with the default condition 1=1 it counts every
    // row.
    return int(id("select count(*) from " + table + " where " + condition));
}

qlonglong PostingFixture::id(const QString &sql) {
    const DataPacket p = dm->GetLargeData(sql, 0);
    // Only the first column of the first row is read; an empty result gives 0.
    return p.rowCount() == 0 ? 0 : p.rows[0].values[0].toLongLong();
}

qlonglong PostingFixture::lotof(const QString &keyfield, qlonglong line) {
    return id("select fid from mrplist where " + keyfield + "=" + QString::number(line));
}

QStringList PostingFixture::danglingrefs() {
    QStringList found;
    for (const DanglingRows &d : danglingReferences(dm->ADOCon)) found << d.reference.table + "." + d.reference.column;
    return found;
}

DataPacket PostingFixture::edited(TrmtDM &on, const QString &table, const std::function<void(ClientDataSet &)> &edit) {
    ClientDataSet rows;
    // The user table is read through getuserlist; every other table is read through gettabledata
    // keyed on fid.
    rows.setData(table == "userpw" ? on.getuserlist() : on.gettabledata(table, "fid", "1=1", 20));
    edit(rows);
    // Delta holds only the rows the edit changed.
    return rows.Delta();
}

std::function<void(ClientDataSet &)> PostingFixture::removing(const char *field, QVariant value) {
    return [=](ClientDataSet &rows) {
        // If no row matches, the test fails; ASSERT_TRUE returns only from this lambda, so Delete
        // is skipped.
        ASSERT_TRUE(rows.Locate(field, value));
        rows.Delete();
    };
}

QString PostingFixture::save(TrmtDM &on, const QString &table, const DataPacket &delta) {
    QString reason;
    const bool saved = table == "userpw" ? on.ApplyUserDelta(delta, reason) : on.ApplyUpdateDelta(delta, table, "fid");
    if (saved) return QString();
    // For userpw, the refusal is the reason filled in by ApplyUserDelta; other tables report
    // theirs through saverefusal.
    return table == "userpw" ? reason : on.saverefusal();
}

CodedTreeWrite::Columns PostingFixture::readnode(const QString &table, qlonglong fid) {
    const QStringList names = QStringList{"code", "tlevel", "bparent", "prtname", "prtcode", "remark"}
        + (table == "breedlist" ? QStringList{"pricemodal", "breedtype", "adminrate"} : QStringList{"visibled"});
    const DataPacket p = dm->gettabledata(table, "fid", "fid=" + n(fid), 20);
    CodedTreeWrite::Columns read;
    // The columns come back in the order of names, each paired with the first row's value.
    for (const QString &name : names) read << qMakePair(name, p.value(0, name));
    return read;
}

CodedTreeWrite PostingFixture::treeupdate(const QString &table, qlonglong fid, const CodedTreeWrite::Columns &set) {
    const CodedTreeWrite::Columns read = readnode(table, fid);
    CodedTreeWrite::Columns written = read;
    // Only names already among the read columns are changed; a name in set that is not among them
    // is ignored.
    for (const auto &[name, value] : set)
        for (auto &column : written)
            if (column.first == name) column.second = value;
    // The update carries the columns to write, then the columns as they were read.
    return {CodedTreeWrite::Kind::Update, fid, written, read};
}

CodedTreeWrite PostingFixture::treeremove(const QString &table, qlonglong fid) {
    // A removal writes no columns and carries only what was read.
    return {CodedTreeWrite::Kind::Delete, fid, {}, readnode(table, fid)};
}

TrmtDM::BillWrite PostingFixture::savenewreceipt(TrmtDM &on, const QList<QPair<QString, QVariant>> &head, qlonglong slot,
                                                 const QString &column) {
    ClientDataSet master, lines;
    master.setData(on.getemptybill("vibmaster", "fid"));
    lines.setData(on.getemptybill("vibdetail", "fid"));
    master.Append();
    for (const auto &[field, value] : head) master.FieldByName(field).setValue(value);
    master.Post();
    // The fid comes from the head values and ties the single line to the master through iid.
    const qlonglong fid = master.FieldByName("fid").AsInteger();
    lines.Append();
    lines.FieldByName("iid").setValue(fid);
    lines.FieldByName("mid").setValue(2);
    lines.FieldByName("qty").setValue(QVariant::fromValue(dec("1")));
    lines.Post();
    // The master and its lines are saved together into ibmaster and ibdetail, with slot and column
    // passed through.
    return on.savebill("ibmaster", master.Delta(), "ibdetail", lines.Delta(), fid, slot, column);
}
