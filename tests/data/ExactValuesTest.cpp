// Values keep exactly what is stored through every write and read of the data
// layer: date-times as their clock reading in any local zone (daylight-saving
// changes included), decimals to the fourth place; a scan reads them in place.
#include "DbError.h"
#include "DbTest.h"
#include "Decimal.h"
#include "NativeStatement.h"
#include "RowStream.h"

#include <QDateTime>
#include <ctime>

namespace {
// The local zone of the process for the life of the object.
class LocalZone {
public:
    explicit LocalZone(const char *zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

QString clock(const QVariant &v) { return v.toDateTime().toString("yyyy-MM-dd hh:mm:ss"); }
}

class ExactValuesTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        con->createDatabase("acc");
        con->switchDatabase("acc");
        runsql(*con, "CREATE TABLE t (fid integer, bdate " + con->dialect().dateTimeType() + ", qty numeric(18,4))");
    }
    // Every read of the table's rows in fid order: a plain select, one of a
    // kept statement, and a stream taken two rows at a time.
    QVector<DataPacket> reads() {
        static const Statement kept("SELECT fid, bdate, qty FROM t WHERE fid > ? ORDER BY fid");
        QVector<DataPacket> all{con->select("SELECT fid, bdate, qty FROM t ORDER BY fid"), con->select(kept, {0})};
        RowStream stream(*con, "SELECT fid, bdate, qty FROM t ORDER BY fid");
        DataPacket taken = stream.take(2);
        for (DataPacket more = stream.take(2); more.rowCount(); more = stream.take(2)) taken.rows += more.rows;
        all << taken;
        return all;
    }
};
VELLUMARK_ON_ENGINES(ExactValuesTest);

TEST_P(ExactValuesTest, DateTimesKeepTheirClockReadingInEveryZone) {
    // Midnight, with a time, the hour that a spring change skips, the hour an
    // autumn change repeats, and a midnight that a change skips.
    const QStringList stored{"2026-03-04 00:00:00", "2026-03-04 05:06:07", "2026-03-29 02:30:00",
                             "2026-10-25 02:30:00", "2026-09-06 00:00:00", "2026-04-05 00:30:00"};
    for (const char *zone : {"UTC", "Europe/Berlin", "America/Santiago"}) {
        SCOPED_TRACE(zone);
        const LocalZone local(zone);
        runsql(*con, "DELETE FROM t");
        for (int i = 0; i < stored.size(); ++i)
            runsql(*con, "INSERT INTO t (fid, bdate) VALUES (" + QString::number(i + 1) + ", '" + stored[i] + "')");
        // Read, then written back bound as read, then read again.
        static const Statement write("UPDATE t SET bdate = ? WHERE fid = ?");
        for (int round = 0; round < 2; ++round) {
            for (const DataPacket &p : reads()) {
                ASSERT_EQ(p.rowCount(), stored.size());
                EXPECT_EQ(p.fields[1].type, FieldType::DateTime);
                for (int i = 0; i < stored.size(); ++i) EXPECT_EQ(clock(p.rows[i].values[1]), stored[i]) << round;
                EXPECT_EQ(valueText(p.rows[0].values[1], FieldType::DateTime), "2026-03-04");
            }
            const DataPacket read = reads().first();
            for (const PacketRow &r : read.rows) runsql(*con, write, {r.values[1], r.values[0]});
        }
        // A date alone, and one made in the local zone, bind as that day's midnight.
        runsql(*con, write, {QDate(2026, 9, 6), 1});
        runsql(*con, "UPDATE t SET bdate = ? WHERE fid = ?", {QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), 2});
        const DataPacket p = reads().first();
        EXPECT_EQ(clock(p.rows[0].values[1]), "2026-09-06 00:00:00");
        EXPECT_EQ(clock(p.rows[1].values[1]), "2026-03-04 05:06:07");
    }
}

TEST_P(ExactValuesTest, DecimalsKeepTheFourthPlace) {
    const QStringList values{"0.0001", "-0.0001", "2.675", "-2.675", "12345678901.2345", "3", "-7", "0.5", "0"};
    static const Statement insert("INSERT INTO t (fid, qty) VALUES (?, ?)");
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = QVariant::fromValue(*Decimal::parse(values[i]));
        if (i % 2) EXPECT_EQ(con->exec(insert, {i + 1, v}), 1);
        else runsql(*con, "INSERT INTO t (fid, qty) VALUES (?, ?)", {i + 1, v});
    }
    for (const DataPacket &p : reads()) {
        ASSERT_EQ(p.rowCount(), values.size());
        EXPECT_EQ(p.fields[2].type, FieldType::Decimal);
        for (int i = 0; i < values.size(); ++i) EXPECT_EQ(p.rows[i].values[2].value<Decimal>().toString(), values[i]);
    }
    // Moved by a ten-thousandth up and back, each stays what it was.
    static const Statement move("UPDATE t SET qty = round(coalesce(qty,0)+?,4)");
    for (const char *by : {"0.0001", "-0.0001"}) runsql(*con, move, {QVariant::fromValue(*Decimal::parse(by))});
    runsql(*con, move, {QVariant::fromValue(*Decimal::parse("0.0001"))});
    const DataPacket p = reads().first();
    EXPECT_EQ(p.rows[0].values[2].value<Decimal>().toString(), "0.0002");
    EXPECT_EQ(p.rows[1].values[2].value<Decimal>().toString(), "0");
    EXPECT_EQ(p.rows[4].values[2].value<Decimal>().toString(), "12345678901.2346");
    EXPECT_EQ(p.rows[8].values[2].value<Decimal>().toString(), "0.0001");
}

TEST(StoredDateTimeText, ReadsTheStoredFormsAndNothingElse) {
    const struct {
        const char *text, *clock;
    } cases[] = {
        {"2026-03-04", "2026-03-04 00:00:00.000"},         {"2026-03-04 05:06", "2026-03-04 05:06:00.000"},
        {"2026-03-04T05:06:07", "2026-03-04 05:06:07.000"}, {"2026-03-04 05:06:07.5", "2026-03-04 05:06:07.500"},
        {" 2026-03-04 05:06:07.123456 ", "2026-03-04 05:06:07.123"},
        {"2026-02-30", ""}, {"2026-3-04", ""}, {"2026-03-04 25:00:00", ""}, {"2026-03-04 05:06:07+08", ""},
        {"2026-03-04 05", ""}, {"2026-03-04 05:06:07.", ""}, {"", ""}, {"abcd-ef-gh", ""},
    };
    for (const auto &c : cases) {
        const QDateTime d = parseStoredDateTime(QString::fromUtf8(c.text));
        EXPECT_EQ(d.isValid() ? d.toString("yyyy-MM-dd hh:mm:ss.zzz") : QString(), QString(c.clock)) << c.text;
    }
}

TEST_P(ExactValuesTest, AScanReadsIdsAndDecimalsWhereTheyLie) {
    const QStringList values{"0.0001", "-2.675", "12345678901.2345", "3", ""};  // "" stays NULL
    for (int i = 0; i < values.size(); ++i)
        runsql(*con, "INSERT INTO t (fid, qty) VALUES (?, ?)",
                  {i + 1, values[i].isEmpty() ? QVariant() : QVariant::fromValue(*Decimal::parse(values[i]))});
    QStringList read;
    con->scan("SELECT fid, qty FROM t ORDER BY fid", [&](const ResultRow &row) {
        read << QString("%1:%2:%3").arg(row.integer(0)).arg(row.decimal(1).toString()).arg(row.isNull(1));
    });
    EXPECT_EQ(read, (QStringList{"1:0.0001:0", "2:-2.675:0", "3:12345678901.2345:0", "4:3:0", "5:0:1"}));
    // Columns the engine types from their values, and one of another type converted.
    read.clear();
    con->scan("SELECT count(*), sum(qty), 2.67505, '42', NULL FROM t", [&](const ResultRow &row) {
        read << QString("%1 %2 %3 %4 %5").arg(row.integer(0)).arg(row.decimal(1).toString(), row.decimal(2).toString())
                    .arg(row.integer(3)).arg(row.integer(4));
    });
    EXPECT_EQ(read, QStringList{"5 12345678901.5596 2.6751 42 0"});
    // Texts as stored, other values as their text, NULL empty.
    read.clear();
    con->scan("SELECT '钢筋 Φ12', 7, NULL", [&](const ResultRow &row) {
        read << row.text(0) + "|" + row.text(1) + "|" + row.text(2) + "|" + QString::number(row.text(2).isNull());
    });
    EXPECT_EQ(read, QStringList{"钢筋 Φ12|7||1"});
    EXPECT_THROW(con->scan("SELECT 'x'", [](const ResultRow &row) { row.decimal(0); }), std::invalid_argument);
    EXPECT_THROW(con->scan("SELECT 1", [](const ResultRow &row) { row.integer(1); }), DbError);
}
