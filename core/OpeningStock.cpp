#include "OpeningStock.h"

#include "BatchInsert.h"
#include "DM.h"
#include "DataProcess.h"
#include "DbError.h"
#include "DecimalSql.h"
#include "StoredDecimal.h"

#include <optional>
#include <stdexcept>

namespace {

// The shortest column each text goes to: mtrlist, and for the remark the ledger's too.
constexpr int kNameLength = 50;
constexpr int kRemarkLength = 50;

// The rows of an import go once into a table of the transaction's own; each
// table the import writes takes them from there in one statement, with the
// values that are the same for every row bound once.
class OpeningWriter {
public:
    // Rows a statement carries into the table: few round trips to a server,
    // well below the engines' limits of bound values.
    static constexpr int kRows = 500;

    OpeningWriter(Connection &con, bool listonly)
        : con_(con), listonly_(listonly),
          rows_(con, kTable,
                listonly ? QStringList{"mid", "mname", "mtype", "munit", "remark"}
                         : QStringList{"mid", "mname", "mtype", "munit", "remark", "qty", "dprice", "price"},
                kRows) {
        const QString name = " varchar(" + QString::number(kNameLength) + ")";
        run("create temporary table " + kTable + " (mid integer primary key, mname" + name + ", mtype" + name
                 + ", munit" + name + ", remark varchar(" + QString::number(kRemarkLength) + ")"
                 + (listonly ? QString(")") : QString(", qty numeric(18,4), dprice numeric(18,4), price numeric(18,4))")));
    }

    void add(qlonglong mid, const OpeningStockRow &r) {
        if (listonly_) {
            rows_.add({mid, boundtext(r.mname), boundtext(r.mtype), boundtext(r.munit), boundtext(r.remark)});
            return;
        }
        rows_.add({mid, boundtext(r.mname), boundtext(r.mtype), boundtext(r.munit), boundtext(r.remark), bound(r.qty),
                   bound(r.dprice), bound((r.dprice / r.qty).rounded(3))});
    }
    // Materials first: every other row refers to its material. The material had
    // no stock before: the ledger's balance is the row itself.
    void write(const OpeningCategory &c, qlonglong period) {
        rows_.flush();
        const QVariant opening = boundtext(QStringLiteral("初始倒入")), none = boundtext(QString());
        run("insert into mtrlist (fid,bid,code,mname,mtype,munit,remark) "
                  "select mid,?,?,mname,mtype,munit,remark" + kFrom,
                  {c.fid, boundtext(c.code)});
        if (!listonly_) {
            const QDateTime today = GetToday().startOfDay();
            run("insert into imexsrglist (mid,pid,iid,bdate,bnum,comment,dptprj,iqty,isprice,idprice,srgqty,"
                      "srgcost,remark) select mid,?,0,?,?,?,?,qty,price,dprice,qty,dprice,remark" + kFrom,
                      {period, today, opening, none, none});
            run("insert into msrglist (mid,qty,cost) select mid,qty,dprice" + kFrom);
            switch (PriceModal(c.pricemodal)) {
            case PriceModal::Fifo:
                run("insert into mrplist (mid,bdate,bnum,iid,eid,orgqty,orgdprice,qty,currency,rsprice,rdprice,"
                          "sprice,dprice,comefrom,remark,pid,cfcode) "
                          "select mid,?,?,0,0,qty,dprice,qty,?,0,0,price,dprice,?,remark,?,?" + kFrom,
                          {today, opening, none, boundtext(QStringLiteral("以前帐本")), period,
                           boundtext(QStringLiteral("0"))});
                break;
            case PriceModal::MovingAverage: run("insert into maplist (mid,maprice) select mid,price" + kFrom); break;
            case PriceModal::Planned: run("insert into mpplist (mid,pprice) select mid,price" + kFrom); break;
            default: break;
            }
            if (c.breedtype == BreedType::Turnover)
                run("insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost) "
                          "select mid,qty,dprice,qty,dprice,0,0" + kFrom);
        }
        run("drop table " + kTable);
    }

private:
    // Every statement of the import runs inside its transaction, where a
    // failure throws and rolls all of it back: the counts are not needed.
    void run(const QString &sql, const QVariantList &params = {}) { (void)con_.exec(sql, params); }

    static inline const QString kTable = QStringLiteral("openingrows");
    static inline const QString kFrom = " from " + kTable + " order by mid";

    Connection &con_;
    bool listonly_;
    BatchInsert rows_;
};

// The category as stored, held against a change until the transaction ends;
// nullopt when it is gone.
std::optional<OpeningCategory> storedcategory(Connection &con, qlonglong fid, bool &parent) {
    const DataPacket p = con.select("select fid,code,pricemodal,breedtype,adminrate,bparent from breedlist where fid=?"
                                        + con.dialect().forShare(),
                                    {fid});
    if (!p.rowCount()) return std::nullopt;
    const auto integer = [&](int column) { return int(toFieldType(p.rows[0].values[column], FieldType::Integer).toLongLong()); };
    parent = toFieldType(p.rows[0].values[5], FieldType::Flag).toBool();
    return OpeningCategory{fid, p.rows[0].values[1].toString(), integer(2), integer(3), integer(4)};
}

// Draws count material ids at once: the first of them.
qlonglong newmaterialids(Connection &con, qsizetype count) {
    const DataPacket p = con.select("update IDlist set id=id+? where IDname='mid' returning id", {qlonglong(count)});
    if (p.rowCount() == 0) throw DbError("no id counter named mid");
    return p.rows[0].values[0].toLongLong() - count + 1;
}

}  // namespace

const QString kOpeningCategoryGone = QStringLiteral("倒入所属的分类已在别处删除，请重新选择分类！");
const QString kOpeningCategoryChanged =
    QStringLiteral("倒入所属的分类已在别处修改（编码、计价方式、材料种类、管理费或下级分类），已重新读取，请核实后重新选择分类再保存！");

QString openingfigureoutofrange(int rowno, const QString &caption) {
    return QStringLiteral("第%1行：").arg(rowno) + caption + QStringLiteral("超出范围（%1），倒入无效！").arg(StoredDecimal::rule());
}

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
    if (listonly) return QString();
    if (row.qty.isZero()) return at + QStringLiteral("数量为0，不能倒入");
    if (!StoredDecimal::holds(row.qty)) return openingfigureoutofrange(rowno, QStringLiteral("数量"));
    if (!StoredDecimal::holds(row.dprice)) return openingfigureoutofrange(rowno, QStringLiteral("金额"));
    // The unit price written with the row: amount / quantity, to 3 decimals.
    try {
        if (StoredDecimal::holds((row.dprice / row.qty).rounded(3))) return QString();
    } catch (const std::overflow_error &) {
    }
    return openingfigureoutofrange(rowno, QStringLiteral("单价"));
}

OpeningStockSave saveopeningstock(TrmtDM &dm, const OpeningCategory &category, const QVector<OpeningStockRow> &rows,
                                  bool listonly, const std::function<void(int, int)> &progress, QString *reason) {
    if (rows.isEmpty()) return OpeningStockSave::Empty;
    for (int i = 0; i < rows.size(); ++i)
        if (!checkopeningstockrow(rows[i], i + 1, listonly).isEmpty()) return OpeningStockSave::Failed;
    bool threw = false;
    QString changed;
    const int total = int(rows.size());
    const bool saved = dm.runInTransaction([&] {
        try {
            // Held until the commit: a closing waits, and does not miss these rows.
            const qlonglong period = dm.heldstate().pid;
            // The rows go in by the category as stored, which no change of its
            // mode or kind can pass until they are committed.
            bool parent = false;
            const std::optional<OpeningCategory> stored = storedcategory(dm.ADOCon, category.fid, parent);
            if (!stored) changed = kOpeningCategoryGone;
            else if (parent || stored->code != category.code || stored->pricemodal != category.pricemodal
                     || stored->breedtype != category.breedtype || stored->adminrate != category.adminrate)
                changed = kOpeningCategoryChanged;
            if (!changed.isEmpty()) return false;
            const qlonglong first = newmaterialids(dm.ADOCon, rows.size());
            OpeningWriter writer(dm.ADOCon, listonly);
            for (int i = 0; i < total; ++i) {
                writer.add(first + i, rows[i]);
                if ((i + 1) % OpeningWriter::kRows == 0 && progress) progress(i + 1, total);
            }
            writer.write(*stored, period);
            if (progress) progress(total, total);
            return true;
        } catch (const DbError &) {
            return false;
        } catch (...) {
            threw = true;
            return false;
        }
    });
    if (saved) return OpeningStockSave::Saved;
    if (!changed.isEmpty()) {
        if (reason) *reason = changed;
        return OpeningStockSave::Changed;
    }
    return threw ? OpeningStockSave::Error : OpeningStockSave::Failed;
}
