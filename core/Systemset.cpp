#include "Systemset.h"

#include "DM.h"
#include "DataProcess.h"
#include "Dialect.h"
#include "PrintSettings.h"
#include "frmconst.h"

#include <QSet>

TSystemset::TSystemset(TrmtDM &dm) : dm_(dm) {}

void TSystemset::load() {
    cdscurrency.setData(dm_.gettabledata("currencyset", "fid", "1=1", 20));
    cdsbilltype.setData(dm_.gettabledata("billtype", "fid", "1=1", 20));
    ClientDataSet1.setData(dm_.gettabledata("currentpid", "periodid", "periodid>0", 20));
    const DataPacket first = dm_.gettabledata("currentpid", "periodid", "periodid=1", 20);
    storedstartdate_ = first.rowCount() == 1 ? first.value(0, "crtdate").toDateTime() : QDateTime();
}

SystemsetValues TSystemset::shown() const {
    return {imbilltype,  exbilltype, accname,  accremark, spricedots,
            dpricedots,  monthid,    storedstartdate_.isValid() ? storedstartdate_ : QDateTime(GetToday(), QTime(0, 0)),
            imbillprint, exbillprint};
}

bool TSystemset::startdateenabled() {
    if (ClientDataSet1.IsEmpty()) return false;
    ClientDataSet1.First();
    return ClientDataSet1.FieldByName("periodid").AsInteger() == 1;
}

void TSystemset::addbilltype(const QString &prtname) {
    cdsbilltype.Append();
    cdsbilltype.FieldByName("typename").setValue(prtname);
    cdsbilltype.FieldByName("ibnum").setValue(1);
    cdsbilltype.FieldByName("ebnum").setValue(1);
    cdsbilltype.Post();
}

QString TSystemset::checkcodes(QStringList &codes) {
    codes.clear();
    QSet<QString> seen;
    for (int r = 0; r < cdsbilltype.RecordCount(); ++r) {
        const QString code = cdsbilltype.valueAt(r, cdsbilltype.fieldIndex("code")).toString().trimmed();
        if (code.isEmpty()) return QStringLiteral("票据编号分类的唯一编码不能为空！");
        if (!Dialect::isSafeIdentifier("im" + code))
            return QStringLiteral("唯一编码只能由字母、数字和下划线组成：") + code;
        if (seen.contains(code.toLower())) return QStringLiteral("唯一编码重复：") + code;
        seen.insert(code.toLower());
        codes << code;
    }
    if (codes.isEmpty()) return QStringLiteral("至少要有一个票据编号分类！");
    return QString();
}

bool TSystemset::savebilltypes(const QStringList &codes) {
    const bool saved =
        dm_.ApplyUpdateDelta(cdsbilltype.Delta(), "billtype", "fid", [&] { return rebuildbillpool(dm_, codes); });
    if (saved) cdsbilltype.MergeChangeLog();
    return saved;
}

QString TSystemset::save(const SystemsetValues &before, const SystemsetValues &edits) {
    if (!isTemplateFileName(edits.imbillprint) || !isTemplateFileName(edits.exbillprint))
        return QStringLiteral("打印样式只能是模板文件夹vlmprt中的一个文件名！");
    for (ClientDataSet *ds : {&cdscurrency, &cdsbilltype})
        if (ds->state() == ClientDataSet::State::Edit || ds->state() == ClientDataSet::State::Insert) ds->Post();
    const bool billtypeschanged = cdsbilltype.ChangeCount() > 0;
    QStringList codes;
    if (billtypeschanged) {
        const QString refused = checkcodes(codes);
        if (!refused.isEmpty()) return refused;
    }

    // 1, 2: the bill styles; the working copy takes the new style whatever the write gives.
    if (edits.imbilltype != imbilltype) {
        imbilltype = edits.imbilltype;
        dm_.setsystemid("imbilltype", edits.imbilltype);
    }
    if (edits.exbilltype != exbilltype) {
        exbilltype = edits.exbilltype;
        dm_.setsystemid("exbilltype", edits.exbilltype);
    }
    // 3: the name and remark in the list of account sets.
    if (edits.accname != accname || edits.accremark != accremark) {
        if (dm_.execsql("update master.materialdblist set accname=" + VarToSqlText(edits.accname)
                        + ",remark=" + VarToSqlText(edits.accremark) + " where fid=" + VarToSqlText(accfid)))
            accname = edits.accname;
        accremark = edits.accremark;
    }
    // 4, 5: the decimals, copied only when stored.
    if (edits.spricedots != spricedots && dm_.setsystemid("spricedots", edits.spricedots))
        spricedots = edits.spricedots;
    if (edits.dpricedots != dpricedots && dm_.setsystemid("dpricedots", edits.dpricedots))
        dpricedots = edits.dpricedots;
    // 6: the bill month.
    if (edits.monthid != monthid) {
        dm_.setsystemid("monthid", edits.monthid);
        monthid = edits.monthid;
    }
    // 7: the start date, while the first period is open and only when it was changed.
    if (ClientDataSet1.RecordCount() == 1 && startdateenabled() && edits.startdate.date() != before.startdate.date())
        dm_.setsysemcrtdate(DateOnly(edits.startdate));
    // 8, 9: the currencies, then the categories with their pool.
    if (cdscurrency.ChangeCount() > 0) {
        if (!dm_.ApplyUpdateDelta(cdscurrency.Delta(), "currencyset", "fid")) {
            if (!dm_.changedelsewhere()) return QStringLiteral("汇率设置未能保存，请检查后再确定。");
            cdscurrency.setData(dm_.gettabledata("currencyset", "fid", "1=1", 20));
            return QStringLiteral("汇率设置已在别处修改！已重新读取，请检查后再确定。");
        }
        cdscurrency.MergeChangeLog();
    }
    if (billtypeschanged && !savebilltypes(codes)) {
        if (!dm_.changedelsewhere()) return QStringLiteral("票据编号分类未能保存，原有的票据编号不变。");
        cdsbilltype.setData(dm_.gettabledata("billtype", "fid", "1=1", 20));
        return QStringLiteral("票据编号分类已在别处修改！已重新读取，请检查后再确定。");
    }
    // 10: the templates of this account set.
    imbillprint = edits.imbillprint;
    exbillprint = edits.exbillprint;
    writePrintSettings(accdbname, {imbillprint, exbillprint});
    return QString();
}

bool rebuildbillpool(TrmtDM &dm, const QStringList &codes) {
    if (!dm.rebuildbilltypelist(codes)) return false;
    QStringList columns;
    for (const QString &code : codes) columns << ("im" + code).toLower() << ("ex" + code).toLower();
    // The slots the bills of the current period hold, by pool column.
    const QString period = VarToSqlText(curpid);
    const DataPacket held = dm.GetLargeData(
        "select bcode,bcodeid from ibmaster where pid=" + period + " and bcodeid>0 union all "
        "select bcode,bcodeid from ebmaster where pid=" + period + " and bcodeid>0", 0);
    qlonglong highest = 0;
    for (const PacketRow &row : held.rows) highest = std::max(highest, row.values[1].toLongLong());
    if (highest == 0) return true;
    // Slots come 49 at a time; the pool needs as many as the highest slot held.
    for (qlonglong made = 0; made < highest; made += 49)
        if (!dm.Addnewcodeidline(columns.first())) return false;
    for (const PacketRow &row : held.rows) {
        const QString column = row.values[0].toString().trimmed().toLower();
        if (!columns.contains(column)) continue;  // a category no longer in the list
        if (!dm.execsql("update billtypelist set " + dm.ADOCon.dialect().quoteIdent(column) + "=1 where fid="
                        + VarToSqlText(row.values[1].toLongLong())))
            return false;
    }
    return true;
}
