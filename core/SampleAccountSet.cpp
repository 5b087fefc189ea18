/*
 * Builds the sample account set by driving the data module the way its windows do, with parsed
 * decimals and midnight dates of one fixed year. SampleBuilder::build runs in a required order.
 * masterData comes first, because every later bill looks up ids and codes in the maps it fills;
 * then come the first period's bills, its closing, and the second period's bills. Each bill goes
 * through begin, then its lines, then finish, which saves header and lines as one change log and
 * posts them through move. Every step passes through require, so the first failure throws
 * std::runtime_error and nothing after it runs.
 */
#include "SampleAccountSet.h"

#include "Clock.h"
#include "ClientDataSet.h"
#include "DM.h"
#include "DataProcess.h"
#include "frmconst.h"

#include <QMap>
#include <stdexcept>

namespace {
using Row = QMap<QString, QVariant>;

// The parse result is dereferenced unchecked, so every literal passed here must be a decimal the
// parser accepts.
Decimal dec(const char *text) { return *Decimal::parse(text); }
QVariant val(Decimal d) { return QVariant::fromValue(d); }
// Only month and day vary, and the time is always midnight.
QDateTime day(int month, int dayOfMonth) { return QDateTime(QDate(2026, month, dayOfMonth), QTime(0, 0)); }

// Turns a failed data-module call into an exception that names the step, e.g. "the sample account
// set failed at: saving dptlist"; the builder has no other error path.
void require(bool done, const QString &what) {
    if (!done) throw std::runtime_error(("the sample account set failed at: " + what).toStdString());
}

// The rounding of the bill windows: unit prices to spricedots, amounts to dpricedots.
Decimal unitRounded(Decimal v) { return v.rounded(spricedots); }
Decimal amountRounded(Decimal v) { return v.rounded(dpricedots); }

// An empty dataset of a table or view, as a window opens it for new rows.
void openEmpty(TrmtDM &dm, ClientDataSet &ds, const QString &table, const QString &key) {
    // The condition 1<>1 matches no row, so only the field definitions come back; FieldCount
    // greater than zero shows that the table or view was found.
    ds.setData(dm.gettabledata(table, key, "1<>1", 20));
    require(ds.Active() && ds.FieldCount() > 0, "opening " + table);
}

// Fields are set in the map's key order, not in the order the caller wrote them, and each key must
// name a field of the dataset.
void appendRow(ClientDataSet &ds, const Row &row) {
    ds.Append();
    for (auto it = row.begin(); it != row.end(); ++it) ds.FieldByName(it.key()).setValue(it.value());
    ds.Post();
}

// Rows saved the way the list windows save: appended to a dataset, its change log applied.
void saveRows(TrmtDM &dm, const QString &table, const QString &key, const QVector<Row> &rows) {
    // Each call opens its own dataset, so the rows of one call are applied as one change log, and
    // separate calls are separate saves.
    ClientDataSet ds;
    openEmpty(dm, ds, table, key);
    for (const Row &row : rows) appendRow(ds, row);
    require(dm.ApplyUpdateDelta(ds.Delta(), table, key), "saving " + table);
}

// pricemodal, breedtype and adminrate are written only when the tree is breedlist; children are
// written one level below their parent.
struct Node {
    QString name;
    QString prtcode;
    PriceModal pricemodal = PriceModal::Fifo;
    BreedType breedtype = BreedType::Consumable;
    int adminrate = 0;
    QVector<Node> children;
};

// A coded tree saved as the tree editors save it: ids from the counter, a
// child's code its parent's code followed by its id, all in one transaction.
class TreeWriter {
public:
    // ids_ and codes_ grow with every write, so one writer is used per tree.
    TreeWriter(TrmtDM &dm, const QString &table, const QString &counter) : dm_(dm), table_(table), counter_(counter) {}

    // The fids of the nodes by name.
    QMap<QString, qlonglong> write(const QVector<Node> &nodes) {
        // Every insert and the root update share this transaction; a failing require throws before
        // commit is reached.
        TrmtDM::Transaction t(dm_);
        for (const Node &n : nodes) add(n, 1, "0", 1);
        // An empty node list leaves the root untouched, and the check passes.
        require(nodes.isEmpty() || dm_.execsql("update " + table_ + " set bparent=1 where fid=1"), "the root of " + table_);
        require(t.commit(), "the tree " + table_);
        // Keyed by name, so two nodes with the same name keep only the later one's fid and code.
        return ids_;
    }
    QMap<QString, QString> codes() const { return codes_; }

private:
    void add(const Node &n, qlonglong pfid, const QString &pcode, int level) {
        const qlonglong fid = dm_.GetnewID(counter_);
        // Worked example: a top-level node that takes fid 2 gets code "02", and its child taking
        // fid 3 gets "023"; a row's code therefore starts with each ancestor's code.
        const QString code = pcode + QString::number(fid);
        ids_[n.name] = fid;
        codes_[n.name] = code;
        // bparent is true exactly when the node has children; prtcode is the caller's own code,
        // written apart from the generated one.
        const QString common = VarToSqlText(fid) + "," + VarToSqlText(pfid) + "," + VarToSqlText(code) + ","
            + VarToSqlText(level) + "," + VarToSqlText(!n.children.isEmpty()) + "," + VarToSqlText(n.name) + ","
            + VarToSqlText(n.prtcode);
        // Any table other than breedlist takes the cflist statement.
        const QString sql = table_ == "breedlist"
            ? "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,prtcode,pricemodal,breedtype,adminrate,"
              "visibled) values (" + common + "," + VarToSqlText(int(n.pricemodal)) + "," + VarToSqlText(int(n.breedtype)) + ","
                + VarToSqlText(n.adminrate) + ",1)"
            : "insert into cflist (fid,pfid,code,tlevel,bparent,prtname,prtcode,visibled) values (" + common + ",1)";
        require(dm_.execsql(sql), "the tree " + table_);
        for (const Node &c : n.children) add(c, fid, code, level + 1);
    }

    TrmtDM &dm_;
    QString table_, counter_;
    QMap<QString, qlonglong> ids_;
    QMap<QString, QString> codes_;
};

// A null plannedPrice means the material gets no planned price row.
struct Material {
    QString category, name, type, unit;
    const char *plannedPrice = nullptr;
};

// One line as the user gives it: the material, the quantity and the price
// typed (the purchase price with its freight in styles 2 and 3).
struct Given {
    QString material;
    const char *qty;
    const char *price = "0";
    // Given as text and parsed with dec; expense is added to the amount only in styles 2 and 3,
    // and the defaults let style 1 lines give just material and qty.
    const char *expense = "0";
};

// The name-to-id maps filled by masterData resolve the names the bills use; a name missing from
// them gives 0, which the material lookups refuse.
class SampleBuilder {
public:
    explicit SampleBuilder(TrmtDM &dm) : dm_(dm) {}

    void build() {
        masterData();
        firstPeriod();
        closeFirstPeriod();
        secondPeriod();
        // The bills switch the styles one by one, so afterwards both the system table and the
        // globals are set to receipt style 2 and issue style 1.
        require(dm_.setsystemid("imbilltype", 2) && dm_.setsystemid("exbilltype", 1), "the bill styles");
        imbilltype = 2;
        exbilltype = 1;
    }

private:
    void masterData() {
        // Each category is written with its own mode and kind; a child gets the values listed for
        // it and does not take them from its parent.
        constexpr PriceModal fifo = PriceModal::Fifo, average = PriceModal::MovingAverage, planned = PriceModal::Planned;
        constexpr BreedType used = BreedType::Consumable, turnover = BreedType::Turnover;
        const QVector<Node> categories = {
            {"钢材", "01", fifo, used, 0, {{"钢筋", "0101", fifo, used, 0, {}}, {"型钢", "0102", fifo, used, 2, {}}}},
            {"水泥砂石", "02", average, used, 0, {}},
            {"木材", "03", planned, used, 0, {}},
            {"油料", "04", average, used, 1, {}},
            {"周转材料", "05", fifo, turnover, 0,
             {{"钢模板", "0501", fifo, turnover, 0, {}}, {"脚手架", "0502", average, turnover, 0, {}}}},
        };
        // breedids and breedcodes are keyed by category name, and materials use them to find their
        // category's id and code.
        TreeWriter breeds(dm_, "breedlist", "BID");
        const QMap<QString, qlonglong> breedids = breeds.write(categories);
        const QMap<QString, QString> breedcodes = breeds.codes();

        const QVector<Node> sources = {
            {"本地采购", "01", {}, {}, 0, {{"华联建材公司", "0101", {}, {}, 0, {}}, {"鑫达钢铁贸易公司", "0102", {}, {}, 0, {}}}},
            {"外地采购", "02", {}, {}, 0, {{"江南木业有限公司", "0201", {}, {}, 0, {}}}},
            {"进口材料", "03", {}, {}, 0, {}},
        };
        TreeWriter cf(dm_, "cflist", "CFID");
        // Kept as members, because each receipt names its source by name.
        sourceids_ = cf.write(sources);
        sourcecodes_ = cf.codes();

        saveRows(dm_, "currencyset", "fid",
                 {{{"cryname", "人民币"}, {"tobalance", val(dec("7.1"))}, {"isbalance", true}, {"visibled", true}},
                  {{"cryname", "美元"}, {"tobalance", val(dec("1"))}, {"isbalance", false}, {"visibled", true}},
                  {{"cryname", "欧元"}, {"tobalance", val(dec("0.92"))}, {"isbalance", false}, {"visibled", true}},
                  {{"cryname", "日元"}, {"tobalance", val(dec("150"))}, {"isbalance", false}, {"visibled", false}}});
        // ids reads the table back, so the map holds the fids the save assigned.
        currencies_ = ids("currencyset", "cryname");
        saveRows(dm_, "dptlist", "fid",
                 {{{"dptname", "第一项目部"}, {"dirctor", "陈建国"}, {"visibled", true}},
                  {{"dptname", "第二项目部"}, {"dirctor", "刘志远"}, {"visibled", true}},
                  {{"dptname", "机械设备科"}, {"dirctor", "孙立"}, {"visibled", true}},
                  {{"dptname", "综合办公室"}, {"visibled", true}}});
        departments_ = ids("dptlist", "dptname");
        saveRows(dm_, "pjtlist", "fid",
                 {{{"pjtname", "城东大桥工程"}, {"style", "桥梁"}, {"visibled", true}},
                  {{"pjtname", "滨江花园住宅楼"}, {"style", "房建"}, {"visibled", true}},
                  {{"pjtname", "市政道路改造"}, {"style", "市政"}, {"visibled", true}}});
        projects_ = ids("pjtlist", "pjtname");
        saveRows(dm_, "emylist", "fid",
                 {{{"emyname", "张明"}, {"tel", "13800000001"}, {"visibled", true}},
                  {{"emyname", "李华"}, {"tel", "13800000002"}, {"visibled", true}},
                  {{"emyname", "王芳"}, {"tel", "13800000003"}, {"visibled", true}}});
        employees_ = ids("emylist", "emyname");
        saveRows(dm_, "billtype", "fid",
                 {{{"typename", "钢材"}, {"code", "gc"}, {"ibnum", 1}, {"ebnum", 1}},
                  {{"typename", "地材"}, {"code", "dc"}, {"ibnum", 1}, {"ebnum", 1}},
                  {{"typename", "周转"}, {"code", "zz"}, {"ibnum", 1}, {"ebnum", 101}}});
        // Each bill type's code becomes the pool columns "im" plus code and "ex" plus code that
        // number() asks for.
        require(dm_.rebuildbilltypelist({"gc", "dc", "zz"}), "the bill-number pool");

        const QVector<Material> materials = {
            {"钢筋", "螺纹钢", "HRB400 Φ16", "吨"},        {"钢筋", "螺纹钢", "HRB400 Φ25", "吨"},
            {"钢筋", "圆钢", "HPB300 Φ8", "吨"},           {"型钢", "工字钢", "I20a", "吨"},
            {"型钢", "角钢", "L50×5", "吨"},               {"水泥砂石", "普通硅酸盐水泥", "P.O 42.5", "吨"},
            {"水泥砂石", "中砂", "", "立方米"},            {"水泥砂石", "碎石", "5-31.5mm", "立方米"},
            {"木材", "松木方", "50×100", "立方米", "1850"}, {"木材", "胶合板", "1220×2440×15", "张", "95"},
            {"油料", "柴油", "0#", "升"},                  {"钢模板", "组合钢模板", "P3015", "块"},
            {"脚手架", "脚手架钢管", "Φ48×3.5", "米"},      {"脚手架", "直角扣件", "", "个"},
        };
        {
            // One transaction holds all materials and their planned prices.
            TrmtDM::Transaction t(dm_);
            for (const Material &m : materials) {
                const qlonglong mid = dm_.GetnewID("MID");
                require(dm_.addnewmtrlist(mid, breedids.value(m.category), breedcodes.value(m.category), m.name, m.type,
                                          m.unit, QString()),
                        "the material " + m.name);
                // The key is the name, or the name and the type joined by one space when there is
                // a type; the Given lines name materials by exactly this key.
                materials_[m.type.isEmpty() ? m.name : m.name + " " + m.type] = mid;
                if (m.plannedPrice) require(dm_.addnewplanprice(mid, dec(m.plannedPrice)), "a planned price");
            }
            require(t.commit(), "the materials");
        }

        // The working report item lists of the statistics (period 0).
        QVector<Row> breeditems, sourceitems, dptitems, pjtitems;
        // Only top-level categories and sources go into the report lists, with pid 0; their
        // children are not listed.
        for (const Node &n : categories)
            breeditems.append({{"fid", breedids.value(n.name)}, {"pid", 0}, {"code", breedcodes.value(n.name)},
                               {"bparent", !n.children.isEmpty()}, {"prtname", n.name}});
        for (const Node &n : sources)
            sourceitems.append({{"fid", sourceids_.value(n.name)}, {"pid", 0}, {"code", sourcecodes_.value(n.name)},
                                {"bparent", !n.children.isEmpty()}, {"prtname", n.name}});
        for (auto it = departments_.begin(); it != departments_.end(); ++it)
            dptitems.append({{"fid", it.value()}, {"pid", 0}, {"dptname", it.key()}});
        for (auto it = projects_.begin(); it != projects_.end(); ++it)
            pjtitems.append({{"fid", it.value()}, {"pid", 0}, {"pjtname", it.key()}});
        // These lists are saved keyed by "id", unlike the masters, which are keyed by "fid".
        saveRows(dm_, "prebreedlist", "id", breeditems);
        saveRows(dm_, "precflist", "id", sourceitems);
        saveRows(dm_, "predptlist", "id", dptitems);
        saveRows(dm_, "prepjtlist", "id", pjtitems);
    }

    void firstPeriod() {
        // monthid goes into every bill number, so it is set in the global and in the system table
        // before any bill.
        monthid = 11;
        require(dm_.setsystemid("monthid", 11), "the bill month");
        // The account set starts on the first day of the first period.
        require(dm_.setsysemcrtdate(day(11, 1)), "the start date");
        // The final true posts each of these bills once it is saved.
        receipt(1, "地材", "华联建材公司", 0, day(11, 3), "张明",
                {{"普通硅酸盐水泥 P.O 42.5", "100", "460"}, {"中砂", "80", "95"}, {"碎石 5-31.5mm", "60", "105"}},
                true);
        receipt(2, "钢材", "鑫达钢铁贸易公司", 0, day(11, 5), "李华",
                {{"螺纹钢 HRB400 Φ16", "25", "4150", "1200"},
                 {"螺纹钢 HRB400 Φ25", "18", "4080", "900"},
                 {"工字钢 I20a", "6", "4520", "300"}},
                true);
        receipt(2, "地材", "江南木业有限公司", 0, day(11, 8), "李华",
                {{"松木方 50×100", "12", "1800", "240"}, {"胶合板 1220×2440×15", "200", "92", "150"}}, true);
        receipt(1, "地材", "华联建材公司", 0, day(11, 9), "王芳", {{"柴油 0#", "2000", "7.6"}}, true);
        // Style 3 with a foreign currency id: amounts are converted with that currency's
        // tobalance.
        receipt(3, "周转", "进口材料", currencies_.value("美元"), day(11, 12), "张明",
                {{"组合钢模板 P3015", "300", "42", "210"},
                 {"脚手架钢管 Φ48×3.5", "6000", "2.2", "300"},
                 {"直角扣件", "5000", "0.9", "100"}},
                true);
        // Each line draws from a single lot or stock row, so its quantity must fit within that one
        // position.
        issue(1, "钢材", "第一项目部", "城东大桥工程", day(11, 15), "张明", false,
              {{"螺纹钢 HRB400 Φ16", "10"}, {"工字钢 I20a", "2"}}, true);
        issue(1, "地材", "第一项目部", "城东大桥工程", day(11, 16), "张明", false,
              {{"普通硅酸盐水泥 P.O 42.5", "40"}, {"中砂", "30"}, {"松木方 50×100", "5"}, {"柴油 0#", "800"}}, true);
        issue(2, "周转", "第二项目部", "滨江花园住宅楼", day(11, 20), "王芳", false,
              {{"组合钢模板 P3015", "120"}, {"脚手架钢管 Φ48×3.5", "2500"}, {"直角扣件", "1800"}}, true);
        // bcylm is true on this issue only, and it is written into the header as given.
        issue(1, "周转", "机械设备科", "市政道路改造", day(11, 25), "李华", true, {{"直角扣件", "200"}}, true);
    }

    void closeFirstPeriod() {
        // The closing dates its opening ledger rows with today: the first day of the new period.
        setClockNow(day(12, 1));
        // Passes the first and last day of the closed period and the first day of the new one.
        const bool closed = dm_.billbalance(day(11, 1), day(11, 30), day(12, 1));
        // The clock is reset before require, so a failed closing does not leave the faked time in
        // place.
        setClockNow(QDateTime());
        require(closed, "closing the first period");
        monthid = 12;
        require(dm_.setsystemid("monthid", 12), "the bill month");
    }

    void secondPeriod() {
        receipt(2, "钢材", "鑫达钢铁贸易公司", 0, day(12, 2), "李华",
                {{"螺纹钢 HRB400 Φ25", "12", "4100", "600"}, {"圆钢 HPB300 Φ8", "5", "4300", "200"}}, true);
        receipt(1, "地材", "华联建材公司", 0, day(12, 3), "张明", {{"普通硅酸盐水泥 P.O 42.5", "60", "465"}}, true);
        issue(1, "钢材", "第二项目部", "滨江花园住宅楼", day(12, 6), "王芳", false,
              {{"螺纹钢 HRB400 Φ25", "8"}, {"工字钢 I20a", "4"}}, true);
        issue(1, "地材", "第一项目部", "城东大桥工程", day(12, 7), "张明", false,
              {{"普通硅酸盐水泥 P.O 42.5", "50"}, {"胶合板 1220×2440×15", "60"}}, true);
        // Saved, not yet posted.
        receipt(1, "地材", "华联建材公司", 0, day(12, 10), "王芳", {{"碎石 5-31.5mm", "40", "108"}, {"柴油 0#", "1000", "7.8"}},
                false);
        issue(1, "地材", "第二项目部", "滨江花园住宅楼", day(12, 11), "王芳", false, {{"中砂", "20"}}, false);
    }

    QMap<QString, qlonglong> ids(const QString &table, const QString &name) {
        // "1=1" matches every row; when a name appears twice, the later row's fid wins.
        const DataPacket p = dm_.gettabledata(table, "fid", "1=1", 20);
        QMap<QString, qlonglong> out;
        for (int r = 0; r < p.rowCount(); ++r) out[p.value(r, name).toString()] = p.value(r, "fid").toLongLong();
        return out;
    }

    // A number from the pool, as the bill window's number button gives it.
    struct Number {
        QString text, column;
        qlonglong slot = 0;
    };
    // Looks up the single billtype row with this name; its code selects the pool column, e.g.
    // "exzz" for an issue of type 周转.
    Number number(const QString &typename_, bool issue) {
        const DataPacket types = dm_.gettabledata("billtype", "fid", "typename=" + VarToSqlText(typename_), 20);
        require(types.rowCount() == 1, "the bill type " + typename_);
        const QString code = types.value(0, "code").toString();
        const QString column = (issue ? "ex" : "im") + code;
        qlonglong slot = dm_.getbillcodeid(column);
        // A column with no slot yet gets a pool line and is read again; require throws if the slot
        // is still 0.
        if (slot == 0 && dm_.Addnewcodeidline(column)) slot = dm_.getbillcodeid(column);
        require(slot > 0, "a bill number");
        const qlonglong base = dm_.getbillcodebnum(code, issue);
        // Worked example: type 钢材, month 12, base 1 and slot 3 give "钢材 12-3".
        return {typename_ + " " + QString::number(monthid) + "-" + QString::number(base + slot - 1), column, slot};
    }

    // Reads one column of the row with this fid as a Decimal; receipt uses it for a currency's
    // tobalance.
    Decimal number(qlonglong id, const QString &table, const QString &column) {
        return dm_.gettablevalue(table, "fid", id, column);
    }

    // A bill being made: its header appended with the common values and a
    // number from the pool, its lines still to come.
    struct Bill {
        // An issue uses the eb views and the eid counter; a receipt uses ib and iid.
        explicit Bill(bool isIssue) : issue(isIssue) {}
        bool issue;
        qlonglong fid = 0;
        Number number;
        // head and lines are only change logs until finish applies them.
        ClientDataSet head, lines;
    };
    void begin(Bill &bill, const QString &type, const QDateTime &date, Row head) {
        const QString kind = bill.issue ? "eb" : "ib";
        openEmpty(dm_, bill.head, "v" + kind + "master", "fid");
        openEmpty(dm_, bill.lines, "v" + kind + "detail", "fid");
        bill.fid = dm_.GetnewID(bill.issue ? "eid" : "iid");
        bill.number = number(type, bill.issue);
        // QMap::insert lets these common values overwrite any of the caller's keys with the same
        // name; brecorded starts false because posting is a separate step; bcodeid and bcode tie
        // the bill to its pool slot.
        head.insert({{"fid", bill.fid}, {"pid", curpid}, {"billnum", bill.number.text}, {"bdate", date},
                     {"lister", username}, {"brecorded", false}, {"breverse", false}, {"bcodeid", bill.number.slot},
                     {"bcode", bill.number.column}});
        appendRow(bill.head, head);
    }
    // Saves the bill as the bill window saves it, header and lines together, and posts it.
    void finish(Bill &bill, bool post) {
        const QString kind = bill.issue ? "eb" : "ib";
        // Applied to the base tables rather than the views the datasets were opened from, with
        // header and lines in one call.
        require(dm_.ApplyUpdateMD(bill.head.Delta(), kind + "master", "fid", bill.lines.Delta(), kind + "detail", "fid"),
                "saving the bill " + bill.number.text);
        // Posting reads the saved bill back through move instead of reusing these datasets.
        if (post)
            require(move(kind + "master", kind + "detail", bill.issue ? "eid" : "iid", bill.fid, true),
                    "posting the bill " + bill.number.text);
    }

    void receipt(int style, const QString &type, const QString &source, qlonglong cid, const QDateTime &date,
                 const QString &handler, const QVector<Given> &given, bool post) {
        // A posting applies the style the account set holds.
        require(dm_.setsystemid("imbilltype", style), "the receipt style");
        imbilltype = style;
        Bill bill{false};
        begin(bill, type, date,
              {{"cfid", sourceids_.value(source)}, {"cfcode", sourcecodes_.value(source)},
               {"ckid", employees_.value(handler)}, {"cid", cid ? QVariant(cid) : QVariant()}});
        const qlonglong fid = bill.fid;
        // Only style 3 divides by curbalance; with no currency it stays the default Decimal.
        const Decimal curbalance = cid ? number(cid, "currencyset", "tobalance") : Decimal();
        const Decimal defaultbalance = dm_.getdefaultbalance();
        for (const Given &g : given) {
            const qlonglong mid = materials_.value(g.material);
            require(mid > 0, "the material " + g.material);
            const Decimal qty = dec(g.qty), price = dec(g.price), expense = dec(g.expense);
            // For example, a rate of 2 from GetAdmiRate gives a multiplier of 1.02.
            const Decimal rate = Decimal(1) + dm_.GetAdmiRate(mid) / Decimal(100);
            const bool planned = dm_.getpricemodal(mid) == PriceModal::Planned;
            Row line{{"iid", fid}, {"mid", mid}, {"qty", val(qty)}, {"idid", 0}, {"pfid", 0}};
            // Style 1 example: 100 at 460 gives sprice 460 and dprice 46000.00.
            if (style == 1) {
                line["sprice"] = val(price);
                line["dprice"] = val(amountRounded(price * qty));
            } else {
                // Style 2 example: 25 × 4150 + 1200 = 104950, so unit is 4198; with a rate of 1,
                // sprice is 4198.00 and dprice is 104950.00.
                const Decimal amount = amountRounded(price * qty + expense);
                // Style 3 example: 300 × 42 + 210 = 12810; with a tobalance of 1, converted is
                // 12810 times the default balance.
                const Decimal converted = style == 3 ? amount / curbalance * defaultbalance : amount;
                const Decimal unit = converted / qty;
                // A planned material ignores the price paid and takes getpprice as its unit price.
                const Decimal sprice = planned ? dm_.getpprice(mid) : unitRounded(unit * rate);
                line["rprice"] = val(price);
                line["expense"] = val(expense);
                line["amount"] = val(amount);
                line["sprice"] = val(sprice);
                // Styles 2 and 3 multiply by the unrounded unit, not by the rounded sprice, so
                // dprice need not equal sprice × qty.
                line["dprice"] = val(amountRounded(planned ? sprice * qty : style == 3 ? qty * unit * rate : amount * rate));
                // rsprice is the unit in the bill's own currency, e.g. 12810 / 300 = 42.70.
                if (style == 3) line["rsprice"] = val(unitRounded(amount / qty));
            }
            appendRow(bill.lines, line);
        }
        finish(bill, post);
    }

    // The stock a line is made from, as the issue chooser copies it: the first
    // lot with stock left for the lot modes, the stock row at moving average.
    struct Position {
        qlonglong rpid = 0;
        Decimal qty, dprice, rdprice, sprice, rsprice;
        QString currency;
    };
    Position position(qlonglong mid) {
        Position p;
        // For moving average, rpid stays 0, rdprice and rsprice stay zero, and currency stays
        // empty.
        if (dm_.getpricemodal(mid) == PriceModal::MovingAverage) {
            p.qty = dm_.gettablevalue("msrglist", "mid", mid, "qty");
            p.dprice = dm_.gettablevalue("msrglist", "mid", mid, "cost");
            p.sprice = dm_.getaprice(mid);
            return p;
        }
        // Takes the row with the lowest fid that still holds stock, asking for at most one row.
        const DataPacket lot = dm_.GetLargeData("select fid,qty,dprice,rdprice,sprice,rsprice,currency from mrplist "
                                                "where mid=" + VarToSqlText(mid) + " and qty>0 order by fid",
                                                1);
        // A lot-valued material with no stock left throws here.
        require(lot.rowCount() > 0, "a lot to issue from");
        const auto d = [&](const char *f) { return toFieldType(lot.value(0, f), FieldType::Decimal).value<Decimal>(); };
        p.rpid = lot.value(0, "fid").toLongLong();
        p.qty = d("qty");
        p.dprice = d("dprice");
        // A null foreign price is read as zero.
        p.rdprice = isNullValue(lot.value(0, "rdprice")) ? Decimal() : d("rdprice");
        p.sprice = d("sprice");
        p.rsprice = isNullValue(lot.value(0, "rsprice")) ? Decimal() : d("rsprice");
        p.currency = lot.value(0, "currency").toString();
        return p;
    }

    void issue(int style, const QString &type, const QString &department, const QString &project,
               const QDateTime &date, const QString &handler, bool bcylm, const QVector<Given> &given, bool post) {
        // Unlike receipt, only the global is switched, not the system value.
        exbilltype = style;
        Bill bill{true};
        begin(bill, type, date,
              {{"dptid", departments_.value(department)}, {"pjtid", projects_.value(project)},
               {"rcid", employees_.value(handler)}, {"breb", false}, {"bcylm", bcylm}});
        const qlonglong fid = bill.fid;
        for (const Given &g : given) {
            const qlonglong mid = materials_.value(g.material);
            require(mid > 0, "the material " + g.material);
            const Position p = position(mid);
            const Decimal qty = dec(g.qty);
            // One line cannot take more than the single position it was read from.
            require(qty <= p.qty, "the stock of " + g.material);
            // Taking a whole position copies its full cost, so nothing is left over from rounding;
            // 10 of 25 at 4198 gives 41980.00 instead.
            const bool whole = qty == p.qty;
            // The temp fields keep the position as it stood when the line was made.
            Row line{{"eid", fid},
                     {"mid", mid},
                     {"rpid", p.rpid},
                     {"qty", val(qty)},
                     {"sprice", val(p.sprice)},
                     {"dprice", val(whole ? amountRounded(p.dprice) : amountRounded(qty * p.sprice))},
                     {"tempqty", val(p.qty)},
                     {"tempdprice", val(p.dprice)},
                     {"tempamount", val(p.rdprice)}};
            // Style 2 also carries the lot's currency and foreign prices.
            if (style == 2) {
                line["currency"] = p.currency;
                line["rsprice"] = val(p.rsprice);
                line["rdprice"] = val(whole ? amountRounded(p.rdprice) : amountRounded(qty * p.rsprice));
            }
            appendRow(bill.lines, line);
        }
        finish(bill, post);
    }

    // Posts a saved bill with the header and line datasets a bill window holds.
    bool move(const QString &master, const QString &detail, const QString &owner, qlonglong fid, bool post) {
        ClientDataSet head, lines;
        head.setData(dm_.GetLargeData("select * from v" + master + " where fid=" + VarToSqlText(fid), 0));
        // The lines are read in fid order.
        lines.setData(dm_.GetLargeData("select * from v" + detail + " where " + owner + "=" + VarToSqlText(fid)
                                           + " order by fid",
                                       0));
        // Any master other than ibmaster is treated as an issue; passing false for post reverses
        // the bill.
        if (master == "ibmaster") return post ? dm_.imbillrecord(head, lines) : dm_.imbillreverse(head, lines);
        return post ? dm_.exbillrecord(head, lines) : dm_.exbillreverse(head, lines);
    }

    TrmtDM &dm_;
    QMap<QString, qlonglong> sourceids_, currencies_, departments_, projects_, employees_, materials_;
    QMap<QString, QString> sourcecodes_;
};
}

void buildSampleAccountSet(TrmtDM &dm) {
    // These globals are set before the first bill, because number, begin and the rounding read
    // them.
    curpid = 1;
    imbilltype = 2;
    exbilltype = 1;
    spricedots = 2;
    dpricedots = 2;
    username = "admin";
    // Current before the first transaction, which cannot switch databases.
    dm.OpenindicatinnDB(accdbname);
    SampleBuilder(dm).build();
}
