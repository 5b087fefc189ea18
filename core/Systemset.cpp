#include "Systemset.h"

#include "BillPool.h"
#include "DM.h"
#include "DataProcess.h"
#include "DbError.h"
#include "DecimalSql.h"
#include "Dialect.h"
#include "PrintSettings.h"
#include "frmconst.h"

#include <QSet>

namespace {
// Why a save stored nothing: the value whose write failed and the reason.
QString notsaved(const QString &value, const QString &reason) {
    return value + QStringLiteral("未能保存，系统参数都没有保存：")
        + (reason.isEmpty() ? QStringLiteral("数据库没有写入。") : reason);
}
}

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

bool TSystemset::savebilltypes(QString &refused) {
    const QVector<BillTypeRecode> recoded = billtyperecodes(cdsbilltype.Delta());
    refused = carrybills(dm_, recoded);
    if (!refused.isEmpty()) return false;
    return dm_.ApplyUpdateDelta(cdsbilltype.Delta(), "billtype", "fid", [&] {
        fitbillpool(dm_, recoded);
        return true;
    });
}

QString TSystemset::save(const SystemsetValues &before, const SystemsetValues &edits) {
    stored_ = false;
    if (!isTemplateFileName(edits.imbillprint) || !isTemplateFileName(edits.exbillprint))
        return QStringLiteral("打印样式只能是模板文件夹vlmprt中的一个文件名！");
    // As making an account set refuses it.
    if (edits.accname.isEmpty()) return QStringLiteral("公司名称没有输入！");
    for (ClientDataSet *ds : {&cdscurrency, &cdsbilltype})
        if (ds->state() == ClientDataSet::State::Edit || ds->state() == ClientDataSet::State::Insert) ds->Post();
    const bool billtypeschanged = cdsbilltype.ChangeCount() > 0;
    const bool currencieschanged = cdscurrency.ChangeCount() > 0;
    QStringList codes;
    if (billtypeschanged) {
        const QString refused = checkcodes(codes);
        if (!refused.isEmpty()) return refused;
    }
    // The print settings are written once the account set has stored the
    // rest: a file that could not be written refuses the whole save first.
    try {
        checkPrintSettings();
    } catch (const std::exception &e) {
        return QStringLiteral("打印样式不能保存到%1，系统参数都没有保存：").arg(printSettingsName()) + QString::fromStdString(e.what());
    }

    // Every value in one transaction, whole or nothing: the first write that
    // fails names itself and the engine's reason, and nothing is kept.
    QString failed, elsewhere, closedelsewhere;
    const auto refused = [&](const QString &value, const QString &reason) {
        failed = notsaved(value, reason);
        return false;
    };
    const auto setvalue = [&](const char *name, int was, int value, const QString &label) {
        return value == was || dm_.setsystemid(name, value) || refused(label, dm_.lastError());
    };
    const auto delta = [&](bool written, const QString &label) {
        if (written) return true;
        if (dm_.changedelsewhere()) elsewhere = label;
        return refused(label, dm_.lastError());
    };
    const auto startdate = [&](qlonglong period) {
        const QString label = QStringLiteral("系统启用初始日期");
        // A first period that another workstation closed since it was read keeps its date.
        if (period != 1 || !dm_.setsysemcrtdate(DateOnly(edits.startdate))) {
            if (period != 1 || dm_.lastError() == TrmtDM::kStartDateClosed) closedelsewhere = TrmtDM::kStartDateClosed;
            return refused(label, closedelsewhere.isEmpty() ? dm_.lastError() : closedelsewhere);
        }
        return true;
    };
    QString poolrefused;
    const auto billtypes = [&] {
        if (savebilltypes(poolrefused)) return true;
        if (!poolrefused.isEmpty()) return refused(QStringLiteral("票据编号分类"), poolrefused);
        return delta(false, QStringLiteral("票据编号分类"));
    };
    const bool namechanged = edits.accname != accname || edits.accremark != accremark;
    const bool startchanged = ClientDataSet1.RecordCount() == 1 && startdateenabled()
        && edits.startdate.date() != before.startdate.date();
    const bool anything = edits.imbilltype != imbilltype || edits.exbilltype != exbilltype
        || edits.spricedots != spricedots || edits.dpricedots != dpricedots || edits.monthid != monthid || namechanged
        || startchanged || currencieschanged || billtypeschanged;
    if (anything) try {
        dm_.OpenindicatinnDB(accdbname);
        TrmtDM::Transaction t(dm_, TrmtDM::Transaction::Undo::Whole);
        // The period first, as every write that takes the period, the system
        // values and the pool takes them in this order: a closing waits for
        // this save or this save for it, and neither holds what the other needs.
        const qlonglong period = dm_.heldstate().pid;
        const bool written =
            setvalue("imbilltype", imbilltype, edits.imbilltype, QStringLiteral("入库单样式"))
            && setvalue("exbilltype", exbilltype, edits.exbilltype, QStringLiteral("出库单样式"))
            && (!namechanged || writeaccountname(edits, failed))
            && setvalue("spricedots", spricedots, edits.spricedots, QStringLiteral("单价小数点位数"))
            && setvalue("dpricedots", dpricedots, edits.dpricedots, QStringLiteral("复价小数点位数"))
            && setvalue("monthid", monthid, edits.monthid, QStringLiteral("本期票据月份"))
            && (!startchanged || startdate(period))
            && (!currencieschanged
                || delta(dm_.ApplyUpdateDelta(cdscurrency.Delta(), "currencyset", "fid"),
                         QStringLiteral("汇率设置")))
            && (!billtypeschanged || billtypes());
        if (written && !t.commit()) {
            if (dm_.writelost())
                return QStringLiteral("保存时与数据库的连接中断，系统参数是否已保存不能确定，请重新登录后检查：")
                    + dm_.lastError();
            return QStringLiteral("系统参数未能保存：") + dm_.lastError();
        }
    } catch (const DbError &e) {
        return QStringLiteral("系统参数未能保存：") + TrmtDM::userreason(e.message());
    } catch (const std::exception &e) {
        return QStringLiteral("系统参数未能保存：") + QString::fromStdString(e.what());
    }
    // Rolled back: rows another workstation changed meanwhile are read again.
    if (!elsewhere.isEmpty()) {
        const bool currencies = elsewhere == QStringLiteral("汇率设置");
        (currencies ? cdscurrency : cdsbilltype)
            .setData(dm_.gettabledata(currencies ? "currencyset" : "billtype", "fid", "1=1", 20));
        return elsewhere + QStringLiteral("已在别处修改！已重新读取，请检查后再确定。系统参数都没有保存。");
    }
    // The period as it is now: the start date shows disabled.
    if (!closedelsewhere.isEmpty()) ClientDataSet1.setData(dm_.gettabledata("currentpid", "periodid", "periodid>0", 20));
    if (!failed.isEmpty()) return failed;

    // Stored: the working copies and the datasets take what the account set holds now.
    stored_ = true;
    imbilltype = edits.imbilltype;
    exbilltype = edits.exbilltype;
    accname = edits.accname;
    accremark = edits.accremark;
    spricedots = edits.spricedots;
    dpricedots = edits.dpricedots;
    monthid = edits.monthid;
    if (currencieschanged) cdscurrency.MergeChangeLog();
    if (billtypeschanged) cdsbilltype.MergeChangeLog();
    if (startchanged) storedstartdate_ = DateOnly(edits.startdate);
    // The templates of this account set, in the file checked above.
    try {
        writePrintSettings(accdbname, {edits.imbillprint, edits.exbillprint});
    } catch (const std::exception &e) {
        return printsettingsnotsaved(QString::fromStdString(e.what()));
    }
    imbillprint = edits.imbillprint;
    exbillprint = edits.exbillprint;
    return QString();
}

QString TSystemset::printsettingsnotsaved(const QString &reason) const {
    // What the file holds now, as far as it can be read.
    QString holds;
    try {
        const PrintSettings kept = readPrintSettings(accdbname);
        holds = QStringLiteral("入库单打印样式“%1”，出库单打印样式“%2”").arg(kept.imbillprint, kept.exbillprint);
    } catch (const std::exception &e) {
        holds = QStringLiteral("读不出来：") + QString::fromStdString(e.what());
    }
    return QStringLiteral("其它系统参数已经保存在帐套中；打印样式没有保存到%1：%2。这个帐套现在用的打印样式是%3。")
        .arg(printSettingsName(), reason, holds);
}

bool TSystemset::writeaccountname(const SystemsetValues &edits, QString &failed) {
    const QString value = QStringLiteral("帐套名称和备注");
    // Bound values: a typed name holding a NUL is refused with its reason.
    try {
        if (dm_.ADOCon.exec("update master.materialdblist set accname=?,remark=? where fid=?",
                            {boundtext(edits.accname), boundtext(edits.accremark), accfid})
            == 1)
            return true;
        failed = notsaved(value, QStringLiteral("帐套列表中没有这个帐套。"));
    } catch (const DbError &e) {
        failed = notsaved(value, TrmtDM::userreason(e.message()));
    }
    return false;
}
