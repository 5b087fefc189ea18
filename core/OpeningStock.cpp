#include "OpeningStock.h"

#include "BatchInsert.h"
#include "DM.h"
#include "DataProcess.h"
#include "DbError.h"
#include "DecimalSql.h"

namespace {

// The shortest column each text goes to: mtrlist, and for the remark the ledger's too.
constexpr int kNameLength = 50;
constexpr int kRemarkLength = 50;

// The tables an import writes, each through its batches.
class OpeningWriter {
public:
    OpeningWriter(Connection &con, const OpeningCategory &c, bool listonly, qlonglong period)
        : c_(c), listonly_(listonly), period_(period), today_(GetToday().startOfDay()),
          materials_(con, "mtrlist", {"fid", "bid", "code", "mname", "mtype", "munit", "remark"}),
          ledger_(con, "imexsrglist",
                  {"mid", "pid", "iid", "bdate", "bnum", "comment", "dptprj", "iqty", "isprice", "idprice", "srgqty",
                   "srgcost", "remark"}),
          stock_(con, "msrglist", {"mid", "qty", "cost"}),
          lots_(con, "mrplist",
                {"mid", "bdate", "bnum", "iid", "eid", "orgqty", "orgdprice", "qty", "currency", "rsprice", "rdprice",
                 "sprice", "dprice", "comefrom", "remark", "pid", "cfcode"}),
          averages_(con, "maplist", {"mid", "maprice"}), plans_(con, "mpplist", {"mid", "pprice"}),
          turnover_(con, "cyldb", {"mid", "qty", "cost", "srgqty", "srgcost", "eqty", "ecost"}) {}

    void add(qlonglong mid, const OpeningStockRow &r) {
        materials_.add({mid, c_.fid, boundtext(c_.code), boundtext(r.mname), boundtext(r.mtype), boundtext(r.munit),
                        boundtext(r.remark)});
        if (listonly_) return;
        const Decimal price = (r.dprice / r.qty).rounded(3);
        const QVariant opening = boundtext(QStringLiteral("初始倒入")), none = boundtext(QString());
        // The material had no stock before: the ledger's balance is the row itself.
        ledger_.add({mid, period_, 0, today_, opening, none, none, bound(r.qty), bound(price), bound(r.dprice),
                     bound(r.qty), bound(r.dprice), boundtext(r.remark)});
        stock_.add({mid, bound(r.qty), bound(r.dprice)});
        switch (PriceModal(c_.pricemodal)) {
        case PriceModal::Fifo:
            lots_.add({mid, today_, opening, 0, 0, bound(r.qty), bound(r.dprice), bound(r.qty), none, bound(Decimal()),
                       bound(Decimal()), bound(price), bound(r.dprice), boundtext(QStringLiteral("以前帐本")),
                       boundtext(r.remark), period_, boundtext(QStringLiteral("0"))});
            break;
        case PriceModal::MovingAverage: averages_.add({mid, bound(price)}); break;
        case PriceModal::Planned: plans_.add({mid, bound(price)}); break;
        default: break;
        }
        if (c_.breedtype == BreedType::Turnover)
            turnover_.add({mid, bound(r.qty), bound(r.dprice), bound(r.qty), bound(r.dprice), bound(Decimal()),
                           bound(Decimal())});
    }

    // Materials first: every other row refers to its material.
    void flush() {
        for (BatchInsert *b : {&materials_, &ledger_, &stock_, &lots_, &averages_, &plans_, &turnover_}) b->flush();
    }

private:
    const OpeningCategory &c_;
    bool listonly_;
    qlonglong period_;
    QDateTime today_;
    BatchInsert materials_, ledger_, stock_, lots_, averages_, plans_, turnover_;
};

// Draws count material ids at once: the first of them.
qlonglong newmaterialids(Connection &con, qsizetype count) {
    const DataPacket p = con.select("update IDlist set id=id+? where IDname='mid' returning id", {qlonglong(count)});
    if (p.rowCount() == 0) throw DbError("no id counter named mid");
    return p.rows[0].values[0].toLongLong() - count + 1;
}

}  // namespace

QString checkopeningstockrow(const OpeningStockRow &row, int rowno, bool listonly) {
    const QString at = QStringLiteral("第%1行：").arg(rowno);
    if (row.mname.trimmed().isEmpty()) return at + QStringLiteral("材料名称不能为空");
    const struct {
        const QString &text;
        int length;
        const char *caption;
    } texts[] = {{row.mname, kNameLength, "材料名称"},
                 {row.mtype, kNameLength, "规格型号"},
                 {row.munit, kNameLength, "单位"},
                 {row.remark, kRemarkLength, "备注"}};
    for (const auto &t : texts)
        if (t.text.size() > t.length)
            return at + QString::fromUtf8(t.caption) + QStringLiteral("超过%1个字").arg(t.length);
    if (!listonly && row.qty.isZero()) return at + QStringLiteral("数量为0，不能倒入");
    return QString();
}

OpeningStockSave saveopeningstock(TrmtDM &dm, const OpeningCategory &category, const QVector<OpeningStockRow> &rows,
                                  bool listonly, const std::function<void(int, int)> &progress) {
    if (rows.isEmpty()) return OpeningStockSave::Empty;
    for (int i = 0; i < rows.size(); ++i)
        if (!checkopeningstockrow(rows[i], i + 1, listonly).isEmpty()) return OpeningStockSave::Failed;
    bool threw = false;
    const int total = int(rows.size());
    const bool saved = dm.runInTransaction([&] {
        try {
            OpeningWriter writer(dm.ADOCon, category, listonly, dm.GetID("pid"));
            const qlonglong first = newmaterialids(dm.ADOCon, rows.size());
            for (int i = 0; i < total; ++i) {
                writer.add(first + i, rows[i]);
                if ((i + 1) % BatchInsert::kBatchRows == 0 || i + 1 == total) {
                    writer.flush();
                    if (progress) progress(i + 1, total);
                }
            }
            return true;
        } catch (const DbError &) {
            return false;
        } catch (...) {
            threw = true;
            return false;
        }
    });
    if (saved) return OpeningStockSave::Saved;
    return threw ? OpeningStockSave::Error : OpeningStockSave::Failed;
}
