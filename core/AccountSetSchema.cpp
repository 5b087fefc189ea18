/*
 * Builds the description of an account-set database once and hands it out by reference. Small
 * helpers make the column definitions, and makeSchema lists each table with its columns,
 * primary-key name, key column, indexes and seed rows, then adds the views. After the tables
 * exist, makeSchema tags id columns with their IDlist counter, attaches the reference and
 * non-reference lists, and adds an index for every naming column that no index leads. The
 * Tablefield seed rows are made by one function and serve both as seed data and as the source of
 * columnTitle's captions.
 */
#include "AccountSetSchema.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {
// These are passed as the notNull argument, so Null means the column may hold NULL; it is not a
// NULL value.
constexpr bool NotNull = true;
constexpr bool Null = false;

// Identity columns are integer and not null with no default, and set the sixth member of
// ColumnDef. The name defaults to "fid", and the snapshot tables pass "id" because their fid holds
// a copied id.
ColumnDef identity(const char *name = "fid") { return {name, ColumnKind::Integer, 0, NotNull, {}, true}; }
// Nullable unless NotNull is passed; the default is kept as SQL text, for example "1" or "0.00".
ColumnDef integer(const char *name, bool notNull = Null, const char *def = "") {
    return {name, ColumnKind::Integer, 0, notNull, def};
}
// A nullable small integer with no default; the headers' pstyle and pdots and systemset.ivalue use
// it.
ColumnDef smallint(const char *name) { return {name, ColumnKind::SmallInt}; }
ColumnDef flag(const char *name, bool notNull = Null, const char *def = "") {
    return {name, ColumnKind::Flag, 0, notNull, def};
}
ColumnDef decimal(const char *name, bool notNull = Null, const char *def = "") {
    return {name, ColumnKind::Decimal, 0, notNull, def};
}
ColumnDef datetime(const char *name, bool notNull = Null) { return {name, ColumnKind::DateTime, 0, notNull}; }
// The only helper that takes a size, in characters, such as 50 for most names or 20 for cryname.
ColumnDef text(const char *name, int size, bool notNull = Null) { return {name, ColumnKind::Text, size, notNull}; }
// Takes the definition by value and returns the copy with added set; ibmaster's pstyle and pdots
// and ebmaster's pdots are wrapped in it.
ColumnDef added(ColumnDef c) {
    c.added = true;
    return c;
}

// A default-constructed QVariant is null, so a seed value of NUL goes into its column as NULL.
const QVariant NUL;

// Builds the seed rows of Tablefield in its column order: fid, ftableName, fieldname, fdesc,
// ftype, flength, fisVisible.
QVector<QVector<QVariant>> tablefieldRows() {
    struct Row {
        const char *table, *field, *desc, *type;
        int length, visible;
    };
    // One entry per described field; an entry with a null field pointer only names its table.
    static const Row rows[] = {
        {"mtrlist", "fid", "ID", "int", 10, 0},
        {"mtrlist", "bid", "材料分类", "char", 50, 1},
        {"mtrlist", "mname", "材料名", "char", 50, 1},
        {"mtrlist", "mtype", "规格型号", "char", 50, 1},
        {"mtrlist", "munit", "单位", "char", 50, 1},
        {"mtrlist", "remark", "备注", "char", 50, 1},
        {"mrplist", "bnum", "编号", "char", 100, 1},
        {"mrplist", "qty", "数量", "int", 10, 1},
        {"mrplist", "rsprice", "采购价", "int", 10, 1},
        {"mrplist", "currency", "币种", "char", 20, 1},
        {"mrplist", "rdprice", "采购金额", "int", 10, 1},
        {"mrplist", "sprice", "单价", "int", 10, 1},
        {"mrplist", "dprice", "复价", "int", 10, 1},
        {"mrplist", "comefrom", "来源", "char", 50, 1},
        {"mrplist", "remark", "备注", "char", 100, 1},
        {"dptlist", "fid", "编号 ", "int", 10, 0},
        {"dptlist", "dptname", "单位名称", "char", 50, 1},
        {"dptlist", "dirctor", "负责人及电话", "char", 50, 1},
        {"dptlist", "remark", "备注", "char", 50, 1},
        {"dptlist", "visibled", "是否显示", "bit", 10, 1},
        {"dptlist", nullptr, nullptr, nullptr, 0, 0},
        {"pjtlist", "fid", "编号 ", "int", 10, 0},
        {"pjtlist", "pjtname", "项目名称", "char", 50, 1},
        {"pjtlist", "style", "项目描述", "char", 50, 1},
        {"pjtlist", "remark", "备注", "char", 50, 1},
        {"pjtlist", "visibled", "是否显示", "bit", 10, 1},
        {"pjtlist", nullptr, nullptr, nullptr, 0, 0},
        {"emylist", "fid", "编号", "int", 10, 0},
        {"emylist", "emyname", "姓名", "char", 50, 1},
        {"emylist", "tel", "单位及电话", "char", 50, 1},
        {"emylist", "remark", "备注", "char", 50, 1},
        {"emylist", "visibled", "是否显示", "bit", 10, 1},
        {"emylist", nullptr, nullptr, nullptr, 0, 0},
        {"userpw", "fid", "编号", "int", 10, 0},
        {"userpw", "uname", "用户名", "char", 50, 1},
        {"userpw", "password", "密码", "char", 50, 1},
        {"userpw", "isadmin", "是否管理员", "bit", 10, 0},
    };
    // The fid is the row's position counted from 1, read before the append, so ids run without
    // gaps. The six mtrlist rows get 1 to 6, the nine mrplist rows 7 to 15, dptlist's five fields
    // 16 to 20, and its table-only row 21.
    QVector<QVector<QVariant>> out;
    for (const Row &r : rows) {
        const bool only = r.field == nullptr;  // a row that carries only its table's name
        // Every value but the fid and table name becomes NULL on a table-only row, because those
        // rows' pointers cannot be read.
        out.append({int(out.size() + 1), r.table, only ? NUL : QString::fromUtf8(r.field),
                    only ? NUL : QString::fromUtf8(r.desc), only ? NUL : QString::fromUtf8(r.type),
                    only ? NUL : QVariant(r.length), only ? NUL : QVariant(r.visible)});
    }
    // A new vector is built on every call; columnTitle calls this only once.
    return out;
}

// The columns that hold ids drawn from the IDlist counters, by counter: a
// restore moves each counter past the highest id any of them holds, so that
// no id still named by a row is drawn again. Every pid is a period id, every
// mid a material id.
void nameCounters(QVector<TableDef> &tables) {
    // Pairs that no name rule covers, including the tree parents and the key columns of the
    // masters that a counter numbers.
    static const struct {
        const char *table, *column, *counter;
    } uses[] = {
        {"breedlist", "fid", "BID"}, {"breedlist", "pfid", "BID"}, {"mtrlist", "bid", "BID"},
        {"prebreedlist", "fid", "BID"}, {"cflist", "fid", "CFID"}, {"cflist", "pfid", "CFID"},
        {"ibmaster", "cfid", "CFID"}, {"precflist", "fid", "CFID"}, {"mtrlist", "fid", "MID"},
        {"ibmaster", "fid", "IID"}, {"ibdetail", "iid", "IID"}, {"ebmaster", "fid", "EID"},
        {"ebdetail", "eid", "EID"}, {"currentpid", "periodid", "PID"},
    };
    // Each column starts with the name rules and then the explicit list. A listed pair is set
    // last, so it wins; for example currentpid.periodid becomes PID. The comparisons are exact and
    // case-sensitive.
    for (TableDef &t : tables)
        for (ColumnDef &c : t.columns) {
            if (c.name == "pid") c.counter = "PID";
            if (c.name == "mid") c.counter = "MID";
            for (const auto &u : uses)
                if (t.name == u.table && c.name == u.column) c.counter = u.counter;
        }
}

// Every column that names a row, with what names nothing, and what its rows
// are to the user. The codes of the trees hold their parents' codes too: a
// tree's row goes with every row below it.
QVector<ReferenceDef> references() {
    using N = ReferenceDef::None;
    // Each entry gives the naming table and column, the table it names, which values name nothing,
    // and the caption of the rows. Self-references such as ibdetail.idid and ebdetail.edid point
    // back into the same table.
    return {
        {"breedlist", "pfid", "breedlist", N::ZeroOrNull, "下级分类"},
        {"cflist", "pfid", "cflist", N::ZeroOrNull, "下级来源"},
        {"mtrlist", "bid", "breedlist", N::Never, "材料"},
        {"ibmaster", "cfid", "cflist", N::ZeroOrNull, "入库单"},
        {"ibmaster", "ckid", "emylist", N::ZeroOrNull, "入库单"},
        {"ibmaster", "cid", "currencyset", N::ZeroOrNull, "入库单"},
        {"ebmaster", "dptid", "dptlist", N::ZeroOrNull, "出库单"},
        {"ebmaster", "pjtid", "pjtlist", N::ZeroOrNull, "出库单"},
        {"ebmaster", "rcid", "emylist", N::ZeroOrNull, "出库单"},
        {"ibdetail", "iid", "ibmaster", N::Never, "入库单"},
        {"ibdetail", "mid", "mtrlist", N::Never, "入库单"},
        {"ibdetail", "idid", "ibdetail", N::NotPositive, "入库单"},
        {"ebdetail", "eid", "ebmaster", N::Never, "出库单"},
        {"ebdetail", "mid", "mtrlist", N::Never, "出库单"},
        {"ebdetail", "rpid", "mrplist", N::ZeroOrNull, "出库单"},
        {"ebdetail", "edid", "ebdetail", N::ZeroOrNull, "出库单"},
        {"msrglist", "mid", "mtrlist", N::Never, "库存"},
        {"imexsrglist", "mid", "mtrlist", N::Never, "库存"},
        {"mrplist", "mid", "mtrlist", N::Never, "分批价格"},
        {"maplist", "mid", "mtrlist", N::Never, "库存"},
        {"mpplist", "mid", "mtrlist", N::Never, "计划价格"},
        {"cyldb", "mid", "mtrlist", N::Never, "周转材料"},
        {"cyldptlist", "mid", "mtrlist", N::Never, "周转材料"},
        {"cyldptlist", "dptid", "dptlist", N::Never, "周转材料"},
        {"cyldetaillist", "mid", "mtrlist", N::Never, "周转材料"},
        {"cyldetaillist", "dptid", "dptlist", N::Never, "周转材料"},
        {"premsrglist", "mid", "mtrlist", N::Never, "库存"},
        {"precyldb", "mid", "mtrlist", N::Never, "周转材料"},
        {"precyldptlist", "mid", "mtrlist", N::Never, "周转材料"},
        {"precyldptlist", "dptid", "dptlist", N::Never, "周转材料"},
        {"precyldetaillist", "mid", "mtrlist", N::Never, "周转材料"},
        {"precyldetaillist", "dptid", "dptlist", N::Never, "周转材料"},
    };
}

// Columns whose names read like references but that name no row kept.
QVector<UnreferencedDef> unreferenced() {
    // One explanation is shared by every column of its kind, so each entry holds only a pointer to
    // it.
    const char *period = "a period by its number: the current one is no row, a closed one is never removed";
    const char *history = "the bill line a lot, a ledger row or a use of turnover material came from: kept as "
                          "history when the posting is cancelled and the unposted bill deleted";
    const char *snapshot = "the id a master row had when its period was closed, kept with its name";
    return {
        {"ibmaster", "pid", period}, {"ebmaster", "pid", period}, {"mrplist", "pid", period},
        {"imexsrglist", "pid", period}, {"cyldetaillist", "pid", period}, {"periodlist", "pid", period},
        {"premsrglist", "pid", period}, {"precyldb", "pid", period}, {"precyldptlist", "pid", period},
        {"precyldetaillist", "pid", period}, {"prebreedlist", "pid", period}, {"precflist", "pid", period},
        {"predptlist", "pid", period}, {"prepjtlist", "pid", period},
        {"ibmaster", "bcodeid", "a slot of the bill-number pool, which is made again for every period"},
        {"ebmaster", "bcodeid", "a slot of the bill-number pool, which is made again for every period"},
        {"ibdetail", "pfid", "kept at 0: names nothing"},
        {"mrplist", "iid", history}, {"mrplist", "eid", history}, {"imexsrglist", "iid", history},
        {"imexsrglist", "eid", history}, {"cyldetaillist", "eid", history},
        {"prebreedlist", "fid", snapshot}, {"precflist", "fid", snapshot}, {"predptlist", "fid", snapshot},
        {"prepjtlist", "fid", snapshot},
        {"IDlist", "id", "the last id a counter gave"},
    };
}

// A parent row's delete looks for the rows that name it: every naming
// column leads an index.
void indexReferences(QVector<TableDef> &tables, const QVector<ReferenceDef> &refs) {
    // Each reference is matched against every table by name. A reference on the table's own key
    // column is skipped, because the primary key already serves it; msrglist.mid is one such case.
    for (const ReferenceDef &r : refs)
        for (TableDef &t : tables) {
            if (t.name != r.table || t.keyColumn == r.column) continue;
            // An index that leads with the column serves its checks. A table
            // of every period's rows, whose indexes all lead with the period,
            // gets none: it would take each new period's rows into every part of it,
            // and the rare delete it serves reads the period-led index instead.
            const auto leads = [](const IndexDef &i, const QString &column) {
                // Only the first name of a comma-separated index counts, compared without case, so
                // "pid,mid" leads with pid and not with mid.
                return i.column.split(',').first().compare(column, Qt::CaseInsensitive) == 0;
            };
            // This is true only when the table has indexes and all of them lead with pid. A table
            // with no indexes is never treated as a period table.
            const bool periods = !t.indexes.isEmpty()
                && std::all_of(t.indexes.begin(), t.indexes.end(), [&](const IndexDef &i) { return leads(i, "pid"); });
            // For example, premsrglist.mid adds nothing, since both its indexes lead with pid.
            // ebmaster.dptid gets IX_ebmaster_dptid, because bdate breaks the all-pid rule.
            // ibdetail.idid gets IX_ibdetail_idid beside the indexes on iid and mid.
            const bool led = periods
                || std::any_of(t.indexes.begin(), t.indexes.end(), [&](const IndexDef &i) { return leads(i, r.column); });
            // An appended index counts in later checks on the same table, so a column named twice
            // would still get only one index.
            if (!led) t.indexes.append({"IX_" + t.name + "_" + r.column, r.column});
        }
}

// The ledger, the snapshots of closed periods and the report item lists keep
// the rows of every period: their indexes lead with the period, so that a new
// period's rows go to the end of each index instead of into every part of it.
// A posted header keeps the system values its posting applied, which its
// cancelling takes back whatever they are by then: pstyle the receipt style,
// pdots the unit-price decimals of the averages (NULL while unposted).
// The headers' date indexes give the bill queries their first page in date
// order without sorting every line ever written; the turnover issue lines are
// found by their bill line when a posting is cancelled.
SchemaDef makeSchema() {
    // Each table is given in positional order: name, columns, primary-key name, key column,
    // indexes, seed rows. Each seed row lists its values in the table's column order.
    SchemaDef s;
    // The seed data sets the starting state. The breedlist and cflist roots have fid 1 and pfid 0,
    // every IDlist counter starts at 1, currentpid starts at period 1 with a NULL crtdate, and
    // systemset holds the default settings.
    s.tables = {
        {"breedlist",
         {integer("fid", NotNull), integer("pfid", NotNull), text("code", 50, NotNull), integer("tlevel", NotNull),
          flag("bparent", NotNull), text("prtname", 50, NotNull), text("prtcode", 50), text("remark", 50),
          integer("pricemodal", NotNull), integer("breedtype", NotNull), integer("adminrate", Null, "1"),
          flag("visibled", Null, "1")},
         "PK_breedlist", "fid", {{"IX_breedlist", "code"}, {"IX_breedlist_1", "pfid"}},
         {{1, 0, "0", 0, 0, "库存材料", NUL, NUL, 0, 0, 0, 1}}},
        {"cflist",
         {integer("fid", NotNull), integer("pfid", NotNull), text("code", 50, NotNull), integer("tlevel", NotNull),
          flag("bparent", NotNull), text("prtname", 50, NotNull), text("prtcode", 50), text("remark", 100),
          flag("visibled", Null, "1")},
         "PK_cflist", "fid", {{"IX_cflist", "code"}},
         {{1, 0, "0", 0, 0, "材料来源", NUL, NUL, 1}}},
        {"mtrlist",
         {integer("fid", NotNull), integer("bid", NotNull), text("code", 50, NotNull), text("mname", 50, NotNull),
          text("mtype", 50), text("munit", 50), text("remark", 100)},
         "PK_materiallist", "fid", {{"IX_materiallist", "bid"}}},
        {"dptlist",
         {identity(), text("dptname", 50, NotNull), text("dirctor", 50), text("remark", 100),
          flag("visibled", Null, "1")},
         "PK_pmtList", "fid"},
        {"pjtlist",
         {identity(), text("pjtname", 50), text("style", 50), text("remark", 100), flag("visibled", NotNull, "1")},
         "PK_projectlist", "fid", {},
         {{1, "材料报损", NUL, NUL, 1}}},
        {"emylist",
         {identity(), text("emyname", 50), text("tel", 50), text("remark", 50), flag("visibled", NotNull, "1")},
         "PK_emylist", "fid"},
        {"currencyset",
         {identity(), text("cryname", 20, NotNull), decimal("tobalance"), flag("isbalance", Null, "0"),
          flag("visibled", Null, "1")},
         "PK_currencyset", "fid"},
        {"Tablefield",
         {identity(), text("ftableName", 50), text("fieldname", 50), text("fdesc", 50), text("ftype", 50),
          integer("flength"), flag("fisVisible")},
         "PK_TableField", "fid", {}, tablefieldRows()},
        {"billtype",
         {identity(), text("typename", 50), text("code", 50), integer("ibnum", Null, "1"), integer("ebnum", Null, "1")},
         "PK_billtype", "fid"},
        {"ibmaster",
         {integer("fid", NotNull), integer("pid"), integer("cid"), text("billnum", 30), datetime("bdate"),
          integer("cfid"), text("ivoicenum", 30), integer("ckid"), text("lister", 20), text("assessor", 20),
          text("dirctor", 20), text("remark", 50), flag("brecorded"), flag("breverse", Null, "0"), integer("bcodeid"),
          text("bcode", 50), text("cfcode", 50), added(smallint("pstyle")), added(smallint("pdots"))},
         "PK_imbillmaster", "fid", {{"IX_ibmaster", "pid"}, {"IX_ibmaster_bdate", "bdate", false, true}}},
        {"ibdetail",
         {identity(), integer("iid", NotNull), integer("pfid", Null, "0"), integer("idid", Null, "0"),
          integer("mid", NotNull), decimal("qty", NotNull, "0.00"), decimal("reqty"), decimal("rprice"),
          decimal("expense"), decimal("amount"), decimal("rsprice"), decimal("sprice"), decimal("dprice"),
          decimal("redprice"), text("remark", 50), decimal("tmpprice")},
         "PK_ibdetail", "fid", {{"IX_ibdetail", "iid"}, {"IX_ibdetail_1", "mid"}}},
        {"ebmaster",
         {integer("fid", NotNull), integer("pid", NotNull), datetime("bdate", NotNull), integer("dptid", NotNull),
          integer("pjtid", NotNull), text("billnum", 30), integer("rcid"), text("lister", 20), text("assessor", 20),
          text("dirctor", 20), text("remark", 50), flag("brecorded"), flag("breverse", Null, "0"), integer("bcodeid"),
          text("bcode", 50), flag("bcylm", Null, "0"), flag("breb", Null, "0"), added(smallint("pdots"))},
         "PK_ebmaster", "fid", {{"IX_ebmaster", "pid"}, {"IX_ebmaster_bdate", "bdate", false, true}}},
        {"ebdetail",
         {identity(), integer("eid", NotNull), integer("rpid"), integer("edid"), integer("mid", NotNull),
          decimal("qty"), text("currency", 50), decimal("rsprice"), decimal("rdprice"), decimal("sprice"),
          decimal("dprice"), decimal("tempqty"), decimal("tempamount"), decimal("tempdprice"), text("remark", 50)},
         "PK_ebdetail", "fid", {{"IX_ebdetail", "eid"}, {"IX_ebdetail_1", "mid"}}},
        {"msrglist",
         {integer("mid", NotNull), decimal("qty"), decimal("cost"), decimal("price"), decimal("preqty"),
          decimal("precost")},
         "PK_msrglist", "mid"},
        {"mrplist",
         {identity(), integer("mid", NotNull), datetime("bdate"), text("bnum", 50), integer("iid"), integer("eid"),
          decimal("orgqty"), decimal("orgdprice"), decimal("qty"), decimal("sprice"), decimal("dprice"),
          decimal("rsprice"), decimal("rdprice"), text("currency", 50), text("comefrom", 50), text("remark", 50),
          flag("block", Null, "0"), integer("pid"), text("cfcode", 50)},
         "PK_mrplist", "fid", {{"IX_midplist", "mid"}, {"IX_mrplist_iid", "iid"}, {"IX_mrplist_eid", "eid"}}},
        {"imexsrglist",
         {identity(), integer("pid", NotNull), integer("mid", NotNull), integer("iid"), integer("eid"),
          datetime("bdate"), text("comment", 50), text("dptprj", 50), text("bnum", 50), decimal("iqty"),
          decimal("isprice"), decimal("idprice"), decimal("eqty"), decimal("esprice"), decimal("edprice"),
          decimal("srgqty"), decimal("srgcost"), text("remark", 50), flag("printed", Null, "0")},
         "PK_imexsrglist", "fid", {{"IX_imexsrglist", "pid"}, {"IX_imexsrglist_1", "pid,mid"}}},
        {"maplist", {identity(), integer("mid", NotNull), decimal("maprice")}, "PK_maplist", "fid",
         {{"IX_maplist", "mid"}}},
        {"mpplist", {identity(), integer("mid", NotNull), decimal("pprice")}, "PK_mpplist", "fid",
         {{"IX_mpplist", "mid", true}}},
        {"cyldb",
         {identity(), integer("mid", NotNull), decimal("qty"), decimal("cost"), decimal("srgqty"), decimal("srgcost"),
          decimal("eqty"), decimal("ecost")},
         "PK_cyldb", "fid", {{"IX_cyldb_1", "mid"}}},
        {"cyldptlist",
         {identity(), integer("dptid", NotNull), integer("mid", NotNull), decimal("qty"), decimal("cost")},
         "PK_cyldptlist", "fid", {{"IX_cyldptlist_1", "mid"}}},
        {"cyldetaillist",
         {identity(), integer("eid"), integer("pid", NotNull), integer("mid", NotNull), integer("dptid", NotNull),
          datetime("crtdate"), datetime("enddate"), decimal("qty"), decimal("cost"), text("remark", 50)},
         "PK_cyldataillist", "fid", {{"IX_cyldetaillist", "mid"}, {"IX_cyldetaillist_1", "pid,dptid,mid"}, {"IX_cyldetaillist_eid", "eid"}}},
        {"currentpid", {integer("periodid", NotNull), datetime("crtdate")}, "PK_curpid", "periodid", {},
         {{1, NUL}}},
        {"periodlist",
         {identity(), integer("pid", NotNull), datetime("crtdate", NotNull), datetime("enddate")},
         "PK_periodlist", "fid"},
        {"premsrglist",
         {identity(), integer("pid", NotNull), integer("mid", NotNull), decimal("qty"), decimal("cost"),
          decimal("preqty"), decimal("precost")},
         "PK_premsrglist", "fid", {{"IX_premsrglist", "pid"}, {"IX_premsrglist_1", "pid,mid"}}},
        {"precyldb",
         {identity(), integer("pid", NotNull), integer("mid", NotNull), decimal("qty"), decimal("cost"),
          decimal("srgqty"), decimal("srgcost"), decimal("eqty"), decimal("ecost")},
         "PK_preCylDB", "fid", {{"IX_preCylDB", "pid"}, {"IX_preCylDB_1", "pid,mid"}}},
        {"precyldptlist",
         {identity(), integer("pid", NotNull), integer("dptid", NotNull), integer("mid", NotNull), decimal("qty"),
          decimal("cost")},
         "PK_precyldptlist", "fid", {{"IX_precyldptlist", "pid"}, {"IX_precyldptlist_1", "pid,dptid"}}},
        {"precyldetaillist",
         {identity(), integer("pid", NotNull), integer("mid", NotNull), integer("dptid", NotNull),
          datetime("crtdate"), datetime("enddate"), decimal("qty"), decimal("cost"), text("remark", 50)},
         "PK_precyldetaillist", "fid", {{"IX_precyldetaillist", "pid"}, {"IX_precyldetaillist_1", "pid,dptid"}}},
        {"prebreedlist",
         {identity("id"), integer("fid", NotNull), integer("pid", NotNull), text("code", 50, NotNull),
          flag("bparent", NotNull), text("prtname", 50)},
         "PK_prebreedlist", "id", {{"IX_prebreedlist", "pid,fid"}, {"IX_prebreedlist_1", "pid"}}},
        {"precflist",
         {identity("id"), integer("fid", NotNull), integer("pid", NotNull), text("code", 50, NotNull),
          flag("bparent", NotNull), text("prtname", 50)},
         "PK_precflist", "id", {{"IX_precflist", "pid,fid"}, {"IX_precflist_1", "pid"}}},
        {"predptlist",
         {identity("id"), integer("fid", NotNull), integer("pid", NotNull), text("dptname", 50)},
         "PK_predptlist", "id", {{"IX_predptlist", "pid,fid"}, {"IX_predptlist_1", "pid"}}},
        {"prepjtlist",
         {identity("id"), integer("fid", NotNull), integer("pid", NotNull), text("pjtname", 50)},
         "PK_prepjtlist", "id", {{"IX_prepjtlist", "pid,fid"}, {"IX_prepjtlist_1", "pid"}}},
        {"IDlist", {identity(), text("IDname", 50), integer("id")}, "PK_IDlist", "fid", {},
         {{1, "IID", 1}, {2, "EID", 1}, {3, "PID", 1}, {4, "MID", 1}, {5, "BID", 1}, {6, "CFID", 1}}},
        {"systemset", {identity(), text("name", 50), smallint("ivalue")}, {}, "fid", {},
         {{1, "imbilltype", 2}, {2, "exbilltype", 1}, {3, "spricedots", 2}, {4, "dpricedots", 2},
          {5, "defaultcryid", 1}, {6, "monthid", 1}}},
        // The built-in users have no password yet: "!" is no password hash, so
        // no typed password matches it. A hash fits in 128 characters.
        {"userpw",
         {identity(), text("uname", 50, NotNull), {"password", ColumnKind::Text, 128, NotNull, {}, false, true},
          flag("isadmin", NotNull, "0")},
         "PK_useright", "fid", {},
         {{1, "admin", "!", 1}, {2, "user", "!", 0}}},
    };
    // Each view has a name, the columns it selects as table and column pairs (where "*" takes
    // every column), and its FROM text. The headers use left joins, so rows whose ckid, cid, cfid,
    // rcid, pjtid or dptid names nothing still show. The line views use inner joins on mid, which
    // always names a material.
    s.views = {
        {"vibmaster",
         {{"cflist", "prtname"}, {"currencyset", "cryname"}, {"cflist", "code"}, {"emylist", "emyname"},
          {"ibmaster", "*"}},
         "ibmaster LEFT OUTER JOIN emylist ON ibmaster.ckid = emylist.fid "
         "LEFT OUTER JOIN currencyset ON ibmaster.cid = currencyset.fid "
         "LEFT OUTER JOIN cflist ON ibmaster.cfid = cflist.fid"},
        {"vibdetail",
         {{"mtrlist", "mname"}, {"mtrlist", "mtype"}, {"mtrlist", "munit"}, {"ibdetail", "*"}, {"mtrlist", "code"}},
         "ibdetail INNER JOIN mtrlist ON ibdetail.mid = mtrlist.fid"},
        {"vebmaster",
         {{"emylist", "emyname"}, {"dptlist", "dptname"}, {"pjtlist", "pjtname"}, {"ebmaster", "*"}},
         "ebmaster LEFT OUTER JOIN emylist ON ebmaster.rcid = emylist.fid "
         "LEFT OUTER JOIN pjtlist ON ebmaster.pjtid = pjtlist.fid "
         "LEFT OUTER JOIN dptlist ON ebmaster.dptid = dptlist.fid"},
        {"vebdetail",
         {{"ebdetail", "*"}, {"mtrlist", "mname"}, {"mtrlist", "mtype"}, {"mtrlist", "munit"}, {"mtrlist", "code"}},
         "ebdetail INNER JOIN mtrlist ON ebdetail.mid = mtrlist.fid"},
        {"vplanlist",
         {{"mpplist", "*"}, {"mtrlist", "mname"}, {"mtrlist", "mtype"}, {"mtrlist", "munit"}, {"breedlist", "code"},
          {"mtrlist", "remark"}, {"breedlist", "pricemodal"}},
         "mpplist INNER JOIN mtrlist ON mpplist.mid = mtrlist.fid "
         "INNER JOIN breedlist ON mtrlist.bid = breedlist.fid"},
    };
    // The order matters. Counters are named on the finished tables. indexReferences runs last
    // because it needs both the tables and the references, and it only appends after the declared
    // indexes.
    nameCounters(s.tables);
    s.references = references();
    s.unreferenced = unreferenced();
    indexReferences(s.tables, s.references);
    return s;
}
}

// The schema is built on first use. C++ makes the static's construction happen once even across
// threads, and the reference stays valid until the program ends.
const SchemaDef &accountSetSchema() {
    static const SchemaDef schema = makeSchema();
    return schema;
}

// The table has no primary-key name, no indexes and no seed rows, and is built once like the
// schema.
const TableDef &masterListTable() {
    static const TableDef table{
        "materialdblist", {identity(), text("accname", 50, NotNull), text("dbname", 50), text("remark", 100)}, {}, "fid"};
    return table;
}

// A new table is built on every call: fid, then one nullable flag defaulting to 0 per pool column,
// in the given order. An empty list yields only fid, and names are not checked for repeats.
TableDef billtypelistTable(const QStringList &poolColumns) {
    TableDef t{"billtypelist", {identity()}, {}, "fid"};
    for (const QString &c : poolColumns) t.columns.append({c, ColumnKind::Flag, 0, Null, "0"});
    return t;
}

// The map is built once, keyed by the lowercased field name, from the captions of the Tablefield
// seed rows.
QString columnTitle(const QString &column) {
    static const QHash<QString, QString> titles = [] {
        QHash<QString, QString> found;
        QSet<QString> differing;
        for (const QVector<QVariant> &r : tablefieldRows()) {
            const QString name = r[2].toString().toLower(), title = r[3].toString();
            // Table-only rows have NULL field and caption, which read as empty and are skipped.
            if (name.isEmpty() || title.isEmpty()) continue;
            // A name is marked once any two of its captions differ, even if a later row repeats an
            // earlier caption. For example, "fid" reads "ID", then "编号 " with a trailing space,
            // then "编号", so it is dropped. "remark" is always 备注, so it is kept.
            if (found.contains(name) && found[name] != title) differing.insert(name);
            found.insert(name, title);
        }
        // Conflicts are removed only after every row is seen, so the order of the rows cannot keep
        // a conflicting name.
        for (const QString &name : differing) found.remove(name);
        return found;
    }();
    // The lookup ignores case. A name that is missing or dropped yields a default-constructed
    // QString.
    return titles.value(column.toLower());
}
