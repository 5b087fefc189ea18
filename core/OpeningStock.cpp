#include "OpeningStock.h"

#include "DM.h"
#include "DataProcess.h"

namespace {

// The shortest column each text goes to: mtrlist, and for the remark the ledger's too.
constexpr int kNameLength = 50;
constexpr int kRemarkLength = 50;

bool writerow(TrmtDM &dm, const OpeningCategory &c, const OpeningStockRow &r, bool listonly, qlonglong period,
              const QDateTime &today) {
    const qlonglong mid = dm.GetnewID("mid");
    if (!dm.addnewmtrlist(mid, c.fid, c.code, r.mname, r.mtype, r.munit, r.remark)) return false;
    if (listonly) return true;
    const Decimal price = (r.dprice / r.qty).rounded(3);
    const QString opening = QStringLiteral("初始倒入");
    if (!dm.imaddimexsrglist(period, 0, mid, opening, today, QString(), QString(), r.qty, price, r.dprice, r.remark))
        return false;
    if (!dm.addnewstorage(mid, r.qty, r.dprice)) return false;
    bool priced = true;
    switch (PriceModal(c.pricemodal)) {
    case PriceModal::Fifo:
        priced = dm.addpricelist(mid, opening, today, 0, 0, r.qty, QString(), 0, 0, price, r.dprice,
                                 QStringLiteral("以前帐本"), r.remark, period, QStringLiteral("0"));
        break;
    case PriceModal::MovingAverage: priced = dm.addnewavgprice(mid, price); break;
    case PriceModal::Planned: priced = dm.addnewplanprice(mid, price); break;
    default: break;
    }
    if (!priced) return false;
    return c.breedtype != BreedType::Turnover || dm.addnewcycledatabase(mid, r.qty, r.dprice);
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
                                  bool listonly) {
    if (rows.isEmpty()) return OpeningStockSave::Empty;
    for (int i = 0; i < rows.size(); ++i)
        if (!checkopeningstockrow(rows[i], i + 1, listonly).isEmpty()) return OpeningStockSave::Failed;
    bool threw = false;
    const bool saved = dm.runInTransaction([&] {
        try {
            const qlonglong period = dm.GetID("pid");
            const QDateTime today = GetToday().startOfDay();
            for (const OpeningStockRow &row : rows)
                if (!writerow(dm, category, row, listonly, period, today)) return false;
            return true;
        } catch (...) {
            threw = true;
            return false;
        }
    });
    if (saved) return OpeningStockSave::Saved;
    return threw ? OpeningStockSave::Error : OpeningStockSave::Failed;
}
