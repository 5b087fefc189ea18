#include "StockQuery.h"

#include "DM.h"
#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "IniFile.h"
#include "Workbook.h"

#include <QRegularExpression>

namespace {
const QString kSection = QStringLiteral("srg");

QString code(const IniFile &ini, const QString &key) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString value = ini.ReadString(kSection, key, QString());
    return digits.match(value).hasMatch() ? value : QString();
}
}  // namespace

void SrgConditions::read(const IniFile &ini) {
    *this = SrgConditions();
    bcheckcycle = ini.ReadBool(kSection, "bcheckcycle", false);
    mname = ini.ReadString(kSection, "mname", QString());
    mtype = ini.ReadString(kSection, "mtype", QString());
    bcheckbreed = ini.ReadBool(kSection, "bcheckbreed", false);
    if (bcheckbreed) {
        cfid = code(ini, "cfid");
        mcf = ini.ReadString(kSection, "mcf", QString());
    }
    bcheckbalance = ini.ReadBool(kSection, "bcheckbalance", false);
    if (bcheckbalance) {
        bid = code(ini, "bid");
        mbreed = ini.ReadString(kSection, "mbreed", QString());
    }
}

void SrgConditions::write(IniFile &ini) const {
    ini.WriteBool(kSection, "bcheckcycle", bcheckcycle);
    ini.WriteString(kSection, "mname", mname);
    ini.WriteString(kSection, "mtype", mtype);
    ini.WriteBool(kSection, "bcheckbreed", bcheckbreed);
    ini.WriteString(kSection, "mcf", mcf);
    ini.WriteString(kSection, "cfid", cfid);
    ini.WriteBool(kSection, "bcheckbalance", bcheckbalance);
    ini.WriteString(kSection, "mbreed", mbreed);
    ini.WriteString(kSection, "bid", bid);
}

StockFilter SrgConditions::filter(qlonglong pid, int imbilltype) const {
    StockFilter f;
    f.kind = bcheckbreed ? StockFilter::Kind::Lots : bcheckcycle ? StockFilter::Kind::Closed : StockFilter::Kind::Current;
    f.byperiod = bcheckcycle;
    f.pid = bcheckcycle ? pid : 0;
    f.mname = mname.trimmed();
    f.mtype = mtype.trimmed();
    if (bcheckbreed) f.cfcode = cfid;
    if (bcheckbalance) f.bcode = bid;
    f.imbilltype = imbilltype;
    return f;
}

StockQuery::StockQuery(TrmtDM &dm) : dm_(dm) { cdsdetail.setObjectName("cdsdetail"); }

void StockQuery::quickquery(const QString &code, const QString &mname, bool nonzerocost, bool costwithoutqty) {
    clear();
    cdsdetail.setData(dm_.getstoragelist(code, mname, nonzerocost, costwithoutqty));
    result_ = Result::Stock;
}

void StockQuery::query(const StockFilter &filter) {
    clear();
    const DataPacket rows = dm_.getstoragequery(filter);
    if (!rows.isNull()) cdsdetail.setData(rows);
    const bool lots = filter.kind == StockFilter::Kind::Lots;
    result_ = lots ? Result::Lots : Result::Stock;
    lotstyle_ = lots ? filter.imbilltype : 0;
}

void StockQuery::clear() {
    cdsdetail.Close();
    result_ = Result::None;
    lotstyle_ = 0;
}

void StockQuery::fillsheet(Workbook &book) {
    Worksheet &sheet = book.Worksheets(1);
    if (result_ == Result::Lots) {
        ExcelHeadStockDetail(sheet, lotstyle_);
        const int fields = lotstyle_ == 1 || lotstyle_ == 2 ? 10 : lotstyle_ == 3 ? 11 : 0;
        if (fields > 0) DataSetToSheet(cdsdetail, sheet, 0, 3, 1, fields);
        return;
    }
    ExcelHeadMaterialList(sheet, QStringLiteral("材料库存统计表"));
    DataSetFieldsToSheet(cdsdetail, sheet, {"mname", "mtype", "munit", "qty", "cost", "remark"}, 3, 1, true);
}
