// What posting and cancelling of receipt and issue bills share: the
// transaction, the period check, the once-only mark of the header and the
// locks that keep other instances off the bill's materials.
#include "DM.h"

#include "Base_C.h"
#include "DecimalSql.h"
#include "Messages.h"
#include "OpenSql.h"
#include "frmconst.h"

#include "BillStock.h"
#include "DataPacket.h"

#include <set>

bool TrmtDM::billtransaction(const std::function<bool()> &worker) {
    lastError_.clear();
    try {
        OpenindicatinnDB(accdbname);
        return runInTransaction(worker);
    } catch (...) {
        failed(std::current_exception());
        return false;
    }
}

bool TrmtDM::runbilllines(const QString &table, bool post, qlonglong pid, qlonglong fid, qlonglong dptid,
                          ClientDataSet &detail, const std::function<bool(BillStock &)> &line) {
    // Another workstation may have closed the period since this one read it:
    // the database's period decides, and the program's copy follows it.
    const qlonglong current = storedperiod();
    if (pid != current) {
        curpid = int(current);
        lastError_ = post ? "不允许审核非本期的票据！！！" : "不允许反审核结转过的票据！！！";
        notify(MsgKind::Plain, lastError_);
        return false;
    }
    if (detail.IsEmpty()) return false;
    // Only a header in the other state changes, so a bill that another
    // instance or a stale window has already moved is refused here.
    if (!setbillrecorded(table, "fid", post ? 1 : 0, fid)) return false;
    BillStock stock = readbillstock(detail, table == "ibmaster", dptid);
    for (detail.First(); !detail.Eof(); detail.Next())
        if (!line(stock)) return false;
    return setbillassessor(table, fid, post ? username : QString(""));
}

qlonglong TrmtDM::storedperiod() {
    const TransientQuery q(newquery());
    Topensql(q.get(), "select id from IDlist where IDname='pid'" + ADOCon.dialect().forShare()).Execute();
    return q->IsEmpty() ? 0 : q->FieldByName("id").AsInteger();
}

namespace {
QString idlist(const std::set<qlonglong> &ids) {
    QStringList texts;
    for (const qlonglong id : ids) texts << idtext(id);
    return texts.join(",");
}

int categorynumber(const QVariant &value) {
    return int(toFieldType(value, FieldType::Decimal).value<Decimal>().rounded(0).units() / Decimal::kScale);
}

Decimal decimalof(const QVariant &value) {
    return isNullValue(value) ? Decimal() : toFieldType(value, FieldType::Decimal).value<Decimal>();
}

PriceLot lotof(const PacketRow &r) {
    return {r.values[0].toLongLong(), r.values[1].toLongLong(), r.values[2].toLongLong(), r.values[3].toLongLong(),
            decimalof(r.values[4]), decimalof(r.values[5]), decimalof(r.values[6])};
}

const QString lotcolumns = "select fid,mid,iid,eid,qty,rdprice,dprice from mrplist where ";
}

// Locks the bill's materials in id order, so that bills moving the same
// materials run one after the other (a SQLite transaction holds the write lock
// of the whole database already), then reads what the lines need of them.
BillStock TrmtDM::readbillstock(ClientDataSet &detail, bool receipt, qlonglong dptid) {
    std::set<qlonglong> mids, lines, lotids;
    for (detail.First(); !detail.Eof(); detail.Next()) {
        mids.insert(detail.FieldByName("mid").AsInteger());
        lines.insert(detail.FieldByName("fid").AsInteger());
        const qlonglong lot = detail.FieldByName(receipt ? "idid" : "rpid").AsInteger();
        if (receipt ? lot > 0 : lot != 0) lotids.insert(lot);
    }
    const Dialect &d = ADOCon.dialect();
    const QString in = " in (" + idlist(mids) + ")";
    if (ADOCon.engine() == Engine::PostgreSQL)
        ADOCon.select("select fid from mtrlist where fid" + in + " order by fid" + d.forUpdate());
    BillStock stock;
    for (const qlonglong mid : mids) stock.material(mid);
    for (const PacketRow &r : ADOCon.select("select a.fid,b.pricemodal,b.breedtype from mtrlist a "
                                            "left join breedlist b on a.bid=b.fid where a.fid" + in).rows) {
        MaterialStock &m = stock.material(r.values[0].toLongLong());
        m.pricemodal = categorynumber(r.values[1]);
        m.breedtype = categorynumber(r.values[2]);
    }
    for (const PacketRow &r : ADOCon.select("select mid,qty,cost from msrglist where mid" + in + d.forUpdate()).rows)
        BillStock::place(stock.material(r.values[0].toLongLong()), decimalof(r.values[1]), decimalof(r.values[2]));
    const auto mark = [&](const QString &select, bool MaterialStock::*flag) {
        for (const PacketRow &r : ADOCon.select(select).rows) stock.material(r.values[0].toLongLong()).*flag = true;
    };
    mark("select distinct mid from maplist where mid" + in, &MaterialStock::averaged);
    mark("select distinct mid from mpplist where mid" + in, &MaterialStock::planned);
    mark("select distinct mid from cyldb where mid" + in, &MaterialStock::cycled);
    if (!receipt)
        mark("select distinct mid from cyldptlist where dptid=" + idtext(dptid) + " and mid" + in, &MaterialStock::held);
    QString lots;
    if (receipt) {
        lines.insert(lotids.begin(), lotids.end());
        lots = "iid in (" + idlist(lines) + ")";
    } else {
        lots = "eid in (" + idlist(lines) + ")" + (lotids.empty() ? QString() : " or fid in (" + idlist(lotids) + ")");
    }
    for (const PacketRow &r : ADOCon.select(lotcolumns + lots + " order by fid" + d.forUpdate()).rows)
        stock.addlot(lotof(r));
    return stock;
}

// The bill's read holds every lot its lines name by line, so only a lot named
// by its id that this bill wrote itself needs reading.
bool TrmtDM::lotofmaterial(BillStock &stock, LotKey key, qlonglong value, qlonglong mid) {
    if (stock.lotofmaterial(key, value, mid)) return true;
    if (key != LotKey::fid) return false;
    const DataPacket p = ADOCon.select(lotcolumns + "fid=? and mid=?" + ADOCon.dialect().forUpdate(), {value, mid});
    if (!p.rowCount()) return false;
    stock.mergelot(lotof(p.rows[0]));
    return true;
}

bool TrmtDM::movestock(MaterialStock &m, Decimal quantity, Decimal cost) {
    if (!movestorage(m.mid, quantity, cost)) return false;
    BillStock::move(m, quantity, cost);
    return true;
}

bool TrmtDM::newstock(MaterialStock &m, Decimal quantity, Decimal cost) {
    if (!addnewstorage(m.mid, quantity, cost)) return false;
    BillStock::place(m, quantity, cost);
    return true;
}
