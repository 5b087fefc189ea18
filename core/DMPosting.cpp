// What posting and cancelling of receipt and issue bills share: the
// transaction, the period check, the once-only mark of the header and the
// locks that keep other instances off the bill's materials.
#include "DM.h"

#include "BillLineName.h"
#include "BillStock.h"
#include "ClientDataSet.h"
#include "DataPacket.h"
#include "DataProcess.h"
#include "DecimalSql.h"
#include "Messages.h"
#include "SaveRules.h"
#include "StoredBill.h"
#include "StoredDecimal.h"
#include "frmconst.h"

#include <QScopeGuard>

#include <map>
#include <set>
#include <unordered_map>

bool TrmtDM::billtransaction(const std::function<bool()> &worker) {
    lastError_.clear();
    try {
        OpenindicatinnDB(accdbname);
        const auto gate = writergate(false);
        return runInTransaction(worker);
    } catch (...) {
        failed(std::current_exception());
        return false;
    }
}

bool TrmtDM::runbilllines(const QString &table, bool post, ClientDataSet &master, ClientDataSet &detail,
                          const std::function<bool(BillStock &, StoredBill &)> &line) {
    // Another workstation may have closed the period or saved other system
    // values since this one read them: the stored ones decide, and the
    // program's copies of the period and month follow them.
    const SetState state = heldstate();
    const qlonglong fid = master.FieldByName("fid").AsInteger();
    if (master.FieldByName("pid").AsInteger() != state.pid) {
        lastError_ = post ? "不允许审核非本期的票据！！！" : "不允许反审核结转过的票据！！！";
        notify(MsgKind::Plain, lastError_);
        return false;
    }
    if (detail.IsEmpty()) {
        lastError_ = post ? "票据没有材料清单，不能记帐！" : "票据没有材料清单，不能反记帐！";
        notify(MsgKind::Plain, lastError_);
        return false;
    }
    // Only a header in the other state changes, so a bill that another
    // instance or a stale window has already moved is refused here, and
    // told apart from a failure by its reason.
    // Waits while another transaction holds the header.
    bool marked = false;
    waitingfor([&] { marked = setbillrecorded(table, "fid", post ? 1 : 0, fid); });
    if (!marked) {
        // A header that is gone was deleted by another workstation, not moved.
        if (lastError_.isEmpty())
            lastError_ = !existsrow(table, "fid", fid) ? "此票据已被删除"
                : post                                ? "此票据已在别处记帐！"
                                                      : "此票据已在别处反记帐！";
        return false;
    }
    // The header is locked now, so no save can change the bill any more: its
    // header and lines as stored decide, and those the window read must still
    // be them, or another workstation's save in between would leave the stock
    // apart from the bill.
    const bool receipt = table == "ibmaster";
    StoredBill bill;
    if (!storedhead(receipt, fid, master, bill.head) || !storedlines(table, fid, detail)) {
        lastError_ = "此票据已在别处修改！";
        notify(MsgKind::Plain, lastError_);
        return false;
    }
    // A posting applies the values stored now and keeps them with the bill;
    // its cancelling takes back what it wrote by those it kept (today's for a
    // bill an earlier version posted, which kept none).
    const auto kept = [&](const char *column, int now) {
        const Field f = bill.head.FieldByName(column);
        return post || f.IsNull() ? now : int(f.AsInteger());
    };
    bill.imbilltype = receipt ? kept("pstyle", state.imbilltype) : state.imbilltype;
    bill.places = kept("pdots", state.averageplaces());
    if (!(post ? returnsfit(receipt, fid, detail) : noreturnsposted(receipt, fid))) return false;
    // The rows the bill names stay while it posts: the header's before, its
    // materials after their locks, found by the read that follows them.
    const auto gone = [&](const QString &refusal) {
        lastError_ = refusal;
        if (lastError_.isEmpty()) return false;
        notify(MsgKind::Plain, lastError_);
        return true;
    };
    if (gone(SaveRules::holdbill(*this, table, fid, SaveRules::BillRows::Header))) return false;
    BillStock stock = readbillstock(detail, receipt, post, fid);
    if (stock.missesmaterial() && gone(SaveRules::gonerefusal("mtrlist"))) return false;
    bool written = true;
    // The line a refused figure belongs to is named only then, from the line the dataset is on.
    figureline_ = [&] { return billlinename(detail, detail.RecNo() - 1); };
    const auto outside = qScopeGuard([this] { figureline_ = nullptr; });
    for (detail.First(); written && !detail.Eof(); detail.Next()) written = line(stock, bill);
    return written && keepposting(receipt, fid, post, bill);
}

// The assessor, and the values a posting applied for its cancelling to take
// back, in one statement; a cancelling clears them.
bool TrmtDM::keepposting(bool receipt, qlonglong fid, bool post, const StoredBill &bill) {
    static const Statement receipts("update ibmaster set assessor=?,pstyle=?,pdots=? where fid=?");
    static const Statement issues("update ebmaster set assessor=?,pdots=? where fid=?");
    const QVariant name = boundtext(post ? username : QString("")), none;
    const QVariant style = post ? QVariant(bill.imbilltype) : none, places = post ? QVariant(bill.places) : none;
    return receipt ? execbound(receipts, {name, style, places, fid}) : execbound(issues, {name, places, fid});
}

bool TrmtDM::figurefits(QStringView figure, std::optional<Decimal> value, qlonglong mid) {
    if (value && StoredDecimal::holds(*value)) return true;
    QString what = figureline_ ? figureline_() : QStringLiteral("材料%1的").arg(mid);
    what += figure;
    lastError_ = StoredDecimal::refusal(what, value);
    notify(MsgKind::Warning, lastError_);
    return false;
}

bool TrmtDM::figuresfit(std::initializer_list<std::pair<QStringView, Decimal>> figures, qlonglong mid) {
    for (const auto &[figure, value] : figures)
        if (!figurefits(figure, value, mid)) return false;
    return true;
}

namespace {
// Whether two values of a field read the same once written as SQL text:
// numbers by value, texts trimmed, anything else by its text.
bool sameastext(const QVariant &stored, const QVariant &held, FieldType type) {
    const QVariant a = toFieldType(stored, type), b = toFieldType(held, type);
    if (isNullValue(a) || isNullValue(b)) return isNullValue(a) == isNullValue(b);
    switch (type) {
    case FieldType::Integer: return a.toLongLong() == b.toLongLong();
    case FieldType::Decimal: return a.value<Decimal>() == b.value<Decimal>();
    case FieldType::Text: return QStringView(a.toString()).trimmed() == QStringView(b.toString()).trimmed();
    default: return VarToSqlText(a) == VarToSqlText(b);
    }
}
}

bool TrmtDM::storedhead(bool receipt, qlonglong fid, ClientDataSet &master, ClientDataSet &stored) {
    // What the workers read of the header, and the values a posting kept.
    static const QStringList receiptcolumns{"pid", "billnum", "bdate", "cfid", "cid", "cryname", "prtname", "cfcode"};
    static const QStringList issuecolumns{"pid", "billnum", "bdate", "dptid", "pjtid", "dptname", "pjtname", "bcylm"};
    static const Statement receipthead("select fid," + receiptcolumns.join(",") + ",pstyle,pdots from vibmaster where fid=?");
    static const Statement issuehead("select fid," + issuecolumns.join(",") + ",pdots from vebmaster where fid=?");
    OpenindicatinnDB(accdbname);
    stored.setData(ADOCon.select(receipt ? receipthead : issuehead, {fid}));
    if (stored.RecordCount() != 1) return false;
    for (const QString &c : receipt ? receiptcolumns : issuecolumns) {
        const int held = master.fieldIndex(c);
        if (held < 0) return false;
        const FieldType type = master.fields()[held].type;
        if (!sameastext(stored.FieldByName(c).Value(), master.FieldByName(c).Value(), type)) return false;
    }
    return true;
}

bool TrmtDM::storedlines(const QString &table, qlonglong fid, ClientDataSet &detail) {
    const bool receipt = table == "ibmaster";
    static const QStringList receiptcolumns{"fid", "mid", "idid", "qty", "rsprice", "amount", "sprice", "dprice", "remark"};
    static const QStringList issuecolumns{"fid", "mid", "rpid", "currency", "qty", "rsprice", "rdprice", "sprice", "dprice",
                                          "remark"};
    static const Statement receiptlines("select " + receiptcolumns.join(",") + " from ibdetail where iid=?");
    static const Statement issuelines("select " + issuecolumns.join(",") + " from ebdetail where eid=?");
    const QStringList &columns = receipt ? receiptcolumns : issuecolumns;
    OpenindicatinnDB(accdbname);
    const DataPacket stored = ADOCon.select(receipt ? receiptlines : issuelines, {fid});
    if (stored.rowCount() != detail.RecordCount()) return false;
    QVector<int> fields;
    for (const QString &c : columns) fields << detail.fieldIndex(c);
    if (fields.contains(-1)) return false;
    // The first held row of each line id.
    std::unordered_map<qlonglong, int> rows;
    rows.reserve(size_t(detail.RecordCount()));
    for (int row = 0; row < detail.RecordCount(); ++row) rows.try_emplace(detail.valueAt(row, fields[0]).toLongLong(), row);
    for (const PacketRow &r : stored.rows) {
        const auto held = rows.find(r.values[0].toLongLong());
        if (held == rows.end()) return false;
        for (int i = 1; i < columns.size(); ++i)
            if (!sameastext(r.values[i], detail.valueAt(held->second, fields[i]), detail.fields()[fields[i]].type))
                return false;
    }
    return true;
}

qlonglong TrmtDM::storedperiod() {
    holdperiod(false);
    static const Statement period("select id from IDlist where IDname='pid'");
    const DataPacket p = ADOCon.select(period);
    return p.rowCount() ? toFieldType(p.rows[0].values[0], FieldType::Integer).toLongLong() : 0;
}

namespace {
int categorynumber(const QVariant &value) {
    return int(toFieldType(value, FieldType::Decimal).value<Decimal>().rounded(0).units() / Decimal::kScale);
}

PriceLot lotof(const PacketRow &r) {
    return {r.values[0].toLongLong(), r.values[1].toLongLong(), r.values[2].toLongLong(), r.values[3].toLongLong(),
            decimalof(r.values[4]), decimalof(r.values[5]), decimalof(r.values[6])};
}

const QString lotcolumns = "select fid,mid,iid,eid,qty,rdprice,dprice from mrplist where ";
}

// Locks the bill's materials in id order, so that bills moving the same
// materials run one after the other (a transaction that holds the write lock
// of the whole database needs no row locks), then reads what the lines need of
// them. Every writer of a material's stock, lots and prices holds its material
// row (a closing holds the period alone), so the reads after the lock see the
// last committed rows and need no locks of their own. The stored lines are the
// held ones (checked before), so each read takes its ids from them by the
// bill's id: one prepared statement serves every bill.
BillStock TrmtDM::readbillstock(ClientDataSet &detail, bool receipt, bool post, qlonglong billid) {
    std::set<qlonglong> mids;
    bool linked = false;
    const Field mid = detail.FieldByName("mid"), link = detail.FieldByName(receipt ? "idid" : "rpid");
    for (detail.First(); !detail.Eof(); detail.Next()) {
        mids.insert(mid.AsInteger());
        const qlonglong lot = link.AsInteger();
        linked = linked || (receipt ? lot > 0 : lot != 0);
    }
    const Dialect &d = ADOCon.dialect();
    const QString lines = receipt ? " from ibdetail where iid=?" : " from ebdetail where eid=?";
    const QString in = " in (select mid" + lines + ")";
    const bool rowlocks = !d.writeHoldsDatabase();
    if (rowlocks)
        waitingfor([&] { ADOCon.select("select fid from mtrlist where fid" + in + " order by fid" + d.forUpdateOfValues(), {billid}); });
    BillStock stock;
    for (const qlonglong mid : mids) stock.material(mid);
    // A material without its row counts as first in first out of no kind.
    // Average prices and turnover rows are updated where they are and made
    // where the update finds none; a planned price is only made, so posting a
    // receipt counts the planned prices of the materials valued so (all rows
    // of a material through its index: a test for the first row is planned as
    // a scan that stops early).
    const QString planned = post && receipt ? "case when b.pricemodal=" + QString::number(int(PriceModal::Planned))
                                                  + " then (select count(*) from mpplist p where p.mid=a.fid) end"
                                            : QString("0");
    for (const PacketRow &r :
         ADOCon.select("select a.fid,b.pricemodal,b.breedtype,s.mid,s.qty,s.cost," + planned
                           + " from mtrlist a left join breedlist b on a.bid=b.fid left join msrglist s on s.mid=a.fid"
                             " where a.fid" + in,
                       {billid})
             .rows) {
        MaterialStock &m = stock.material(r.values[0].toLongLong());
        m.found = true;
        m.pricemodal = categorynumber(r.values[1]);
        m.breedtype = categorynumber(r.values[2]);
        if (!isNullValue(r.values[3])) BillStock::place(m, decimalof(r.values[4]), decimalof(r.values[5]));
        m.planned = r.values[6].toLongLong() > 0;
    }
    // Each key column read through its own index; the lots kept in id order.
    QVector<QPair<QString, QVariantList>> reads;
    if (!receipt) reads << qMakePair(d.inSelect("eid", "select fid" + lines), QVariantList{billid});
    else if (!linked) reads << qMakePair(d.inSelect("iid", "select fid" + lines), QVariantList{billid});
    else
        reads << qMakePair(d.inSelect("iid", "select fid" + lines + " union select idid" + lines + " and idid>0"),
                           QVariantList{billid, billid});
    if (!receipt && linked)
        reads << qMakePair(d.inSelect("fid", "select rpid" + lines + " and rpid<>0"), QVariantList{billid});
    std::map<qlonglong, PriceLot> lots;
    const auto readlots = [&] {
        lots.clear();
        for (const auto &[read, params] : reads)
            for (const PacketRow &r : ADOCon.select(lotcolumns + read, params).rows) {
                const PriceLot lot = lotof(r);
                lots.emplace(lot.fid, lot);
            }
    };
    readlots();
    // A lot a line made before the line was changed to another material is
    // written by the line too: that material is locked as well, and the lots
    // read again under it. A lot the line names of another material refuses
    // the line and is never written.
    QVariantList others;
    for (const auto &[fid, lot] : lots)
        if (!mids.count(lot.mid) && lot.key(receipt ? LotKey::iid : LotKey::eid) != 0) others << lot.mid;
    if (rowlocks && !others.isEmpty()) {
        QStringList marks(others.size(), "?");
        waitingfor([&] {
            ADOCon.select("select fid from mtrlist where fid in (" + marks.join(",") + ") order by fid" + d.forUpdateOfValues(),
                          others);
        });
        readlots();
    }
    for (const auto &[fid, lot] : lots) stock.addlot(lot);
    return stock;
}

// The bill's read holds every lot its lines name by line, so only a lot named
// by its id that this bill wrote itself needs reading.
bool TrmtDM::lotofmaterial(BillStock &stock, LotKey key, qlonglong value, qlonglong mid) {
    if (stock.lotofmaterial(key, value, mid)) return true;
    const DataPacket p = key == LotKey::fid
        ? ADOCon.select(lotcolumns + "fid=? and mid=?" + ADOCon.dialect().forUpdateOfValues(), {value, mid})
        : DataPacket();
    if (!p.rowCount()) {
        // A line naming a lot that is gone, or is another material's, is refused with the reason.
        lastError_ = QStringLiteral("票据中的材料所指的价格批次已不存在或不是该材料的！");
        notify(MsgKind::Plain, lastError_);
        return false;
    }
    stock.mergelot(lotof(p.rows[0]));
    return true;
}

bool TrmtDM::movestock(MaterialStock &m, Decimal quantity, Decimal cost) {
    if (m.stocked && !figuresfit({{u"库存数量", m.qty + quantity}, {u"库存金额", m.cost + cost}}, m.mid)) return false;
    if (!movestorage(m.mid, quantity, cost)) return false;
    BillStock::move(m, quantity, cost);
    return true;
}

bool TrmtDM::newstock(MaterialStock &m, Decimal quantity, Decimal cost) {
    if (!figuresfit({{u"库存数量", quantity}, {u"库存金额", cost}}, m.mid)) return false;
    if (!addnewstorage(m.mid, quantity, cost)) return false;
    BillStock::place(m, quantity, cost);
    return true;
}
