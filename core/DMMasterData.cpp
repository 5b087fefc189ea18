// Master-data lists: the list reads with a name lookup, the column
// descriptions, the rules that keep referenced rows from being deleted, the
// user list with its password hashes, and the planned-price reads.
#include "DM.h"
#include "AccountSetSchema.h"
#include "DataProcess.h"
#include "DbError.h"
#include "Dialect.h"
#include "PasswordHash.h"
#include "SaveRules.h"
#include "frmconst.h"

#include <QSet>

namespace {
// A LIKE pattern that finds the text anywhere; its % and _ and the escape
// character itself are taken as plain characters.
QString containspattern(const QString &text) {
    // Each of \, % and _ is prefixed with a backslash, to pair with the escape '\' in getlistdata.
    // For example, "a_b" becomes "%a\_b%".
    QString escaped;
    for (const QChar c : text) {
        if (c == '\\' || c == '%' || c == '_') escaped += '\\';
        escaped += c;
    }
    return '%' + escaped + '%';
}

// The references to a table's rows from other tables (a tree's rows go
// with the rows below them), as the schema declares them.
QVector<ReferenceDef> referencesof(const QString &table) {
    QVector<ReferenceDef> found = accountSetSchema().referencesTo(table);
    // Self-references are dropped here because deleterefusal collects a tree's lower rows itself
    // through subtreeids.
    found.removeIf([](const ReferenceDef &r) { return r.selfReference(); });
    return found;
}

QString tablecaption(const QString &table) {
    // The caption is 该 plus the master name. cflist and breedlist get a suffix that matches the
    // wider checks deleterefusal makes for them.
    const QString t = table.toLower(), name = QStringLiteral("该") + SaveRules::mastername(t);
    if (t == "cflist") return name + QStringLiteral("或其下级");
    if (t == "breedlist") return name + QStringLiteral("或其下级分类的材料");
    return name;
}

QString idlist(const QVector<qlonglong> &ids) {
    QStringList parts;
    // Ids are joined with commas for an IN list, so {3,7,12} gives "3,7,12".
    for (const qlonglong id : ids) parts << QString::number(id);
    return parts.join(',');
}
}

DataPacket TrmtDM::getlistdata(const QString &TableName, const QString &keyField, const QString &ssql,
                               const QString &likefield, const QString &liketext, int Maxrec) {
    // An empty likefield skips the filter. Otherwise the column name must pass isSafeIdentifier,
    // or a DbError is thrown.
    if (likefield.isEmpty()) return gettabledata(TableName, keyField, ssql, Maxrec);
    if (!Dialect::isSafeIdentifier(likefield)) throw DbError("not a column name: " + likefield);
    // ssql is wrapped in parentheses so that an "or" inside it cannot bind with the like. lower()
    // on both sides makes the match case-insensitive.
    const QString condition = "(" + ssql + ") and lower(" + likefield + ") like lower("
        + VarToSqlText(containspattern(liketext)) + ") escape '\\'";
    return gettabledata(TableName, keyField, condition, Maxrec);
}

DataPacket TrmtDM::getlistrows(const QString &TableName, const QString &keyField) {
    return gettabledata(TableName, keyField, "1=1", 20);
}

DataPacket TrmtDM::gettablefields(const QString &TableName) {
    // The table name is matched case-insensitively against ftableName.
    return gettabledata("Tablefield", "fid", "lower(ftableName)=lower(" + VarToSqlText(TableName) + ")", 20);
}

qlonglong TrmtDM::countrows(const QString &sql, const QVariantList &params) {
    const DataPacket p = ADOCon.select(sql, params);
    // The first column of the first row is read. No rows, or a NULL there, gives 0.
    return p.rowCount() == 0 || isNullValue(p.rows[0].values[0]) ? 0 : p.rows[0].values[0].toLongLong();
}

QVector<qlonglong> TrmtDM::subtreeids(const QString &table, qlonglong fid) {
    // The walk is breadth-first over pfid, starting with fid itself. seen keeps a loop in pfid
    // from repeating. For example, if 1 has children 2 and 3, and 2 has child 4, the result is
    // [1,2,3,4].
    QVector<qlonglong> ids{fid};
    QSet<qlonglong> seen{fid};
    for (int next = 0; next < ids.size(); ++next) {
        const DataPacket children = ADOCon.select("select fid from " + table + " where pfid=?", {ids[next]});
        for (const PacketRow &row : children.rows) {
            const qlonglong child = row.values[0].toLongLong();
            if (!seen.contains(child)) {
                seen.insert(child);
                ids << child;
            }
        }
    }
    return ids;
}

QString TrmtDM::deleterefusal(const QString &TableName, qlonglong fid) {
    OpenindicatinnDB(accdbname);
    const QString table = TableName.toLower();
    // Users are checked by their own rules and not through references. A user id that is no longer
    // there is not refused.
    if (table == "userpw") {
        const DataPacket user = ADOCon.select("select uname, isadmin from userpw where fid=?", {fid});
        if (user.rowCount() == 0) return QString();
        // The logged-in user cannot delete their own row; the name is compared case-insensitively.
        if (user.rows[0].values[0].toString().compare(username, Qt::CaseInsensitive) == 0)
            return QStringLiteral("不能删除当前登录的用户！");
        // An admin may be deleted only while at least one other admin remains.
        if (toFieldType(user.rows[0].values[1], FieldType::Flag).toBool()
            && countrows("select count(*) from userpw where isadmin=1") <= 1)
            return SaveRules::kLastManager;
        return QString();
    }
    QStringList users;
    // Each reference label is listed once. Once a label is found, its other references are not
    // counted again.
    auto refer = [&](const QVector<ReferenceDef> &references, const QVector<qlonglong> &ids) {
        for (const ReferenceDef &r : references) {
            if (users.contains(r.what)) continue;
            if (countrows(QString("select count(*) from %1 where %2 in (%3)").arg(r.table, r.column, idlist(ids))) > 0)
                users << r.what;
        }
    };
    if (table == "breedlist") {
        // A category is referred to through the materials filed under it or under its sub-categories.
        const QVector<qlonglong> categories = subtreeids("breedlist", fid);
        QVector<qlonglong> materials;
        // The materials filed anywhere in the category's subtree stand in for the category.
        for (const PacketRow &row : ADOCon.select("select fid from mtrlist where bid in (" + idlist(categories) + ")").rows)
            materials << row.values[0].toLongLong();
        if (materials.isEmpty()) return QString();
        refer(referencesof("mtrlist"), materials);
        // Materials that no other table refers to still refuse the delete, with
        // kCategoryHoldsMaterials.
        if (users.isEmpty()) return SaveRules::kCategoryHoldsMaterials;
    } else if (table == "cflist") {
        // A cflist row is refused if it or any row below it is referenced.
        refer(referencesof(table), subtreeids("cflist", fid));
    } else {
        refer(referencesof(table), {fid});
    }
    if (users.isEmpty()) return QString();
    return tablecaption(table) + QStringLiteral("已被") + users.join(QStringLiteral("、"))
        + QStringLiteral("引用，不能删除；可以改为不在票据中显示。");
}

DataPacket TrmtDM::getuserlist() {
    OpenindicatinnDB(accdbname);
    DataPacket users = gettabledata("userpw", "fid", "1=1", 20);
    // The stored hashes never leave the data module; a new password is typed into newpassword.
    DataPacket list;
    // The password column is dropped by name, case-insensitively.
    for (const FieldDef &f : users.fields)
        if (f.name.compare("password", Qt::CaseInsensitive) != 0) list.fields << f;
    // If no field other than the password is left, an empty list is returned without rows.
    if (list.fields.isEmpty()) return list;
    list.fields << FieldDef{"newpassword", FieldType::Text};
    // If there is no password column, this index is -1, and every value of each row is kept.
    const int password = users.fieldIndex("password");
    for (const PacketRow &row : users.rows) {
        PacketRow kept;
        for (int i = 0; i < row.values.size(); ++i)
            if (i != password) kept.values << row.values[i];
        // The null value lines up with the newpassword field added last.
        kept.values << QVariant();
        list.rows << kept;
    }
    return list;
}

bool TrmtDM::ApplyUserDelta(const DataPacket &delta, QString &reason) {
    reason.clear();
    saverefusal_.clear();
    // An empty or null delta returns false without a reason.
    if (delta.isNull() || delta.rows.isEmpty()) return false;
    OpenindicatinnDB(accdbname);
    const int key = delta.fieldIndex("fid"), name = delta.fieldIndex("uname"), password = delta.fieldIndex("newpassword");
    // fid and uname are required. newpassword is optional, and without it no password is changed.
    if (key < 0 || name < 0) return false;
    changedelsewhere_ = false;
    const SaveRules rules = SaveRules::ofchangelog(*this, delta, "userpw");
    const bool saved = runInTransaction([&] {
        // The locks and checks of the save rules must pass before any write.
        if (!keeps(rules.lockandcheck(*this))) return false;
        // A row another workstation changed or removed since it was read refuses the whole save.
        const auto one = [&](int rows) {
            if (rows == 1) return true;
            changedelsewhere_ = true;
            reason = QStringLiteral("此记录已在别处修改！");
            return false;
        };
        // Each ModifiedNew row follows its ModifiedOld row. old keeps the values read before the
        // edit, to use as the key and the name match.
        const PacketRow *old = nullptr;
        for (const PacketRow &row : delta.rows) {
            const auto changed = [&](int field) {
                return field >= 0 && field < row.changed.size() && row.changed.testBit(field);
            };
            const QString typed = password >= 0 ? row.values[password].toString() : QString();
            switch (row.status) {
            case RowStatus::ModifiedOld: old = &row; break;
            case RowStatus::ModifiedNew: {
                // A new row with no old row before it is treated as changed elsewhere.
                if (!old) return one(0);
                const QVariant current = old->values[key];
                // The old name must still match exactly, so a rename made by another workstation
                // in between leaves 0 rows and refuses the save.
                if (changed(name)
                    && !one(ADOCon.exec("update userpw set uname=? where fid=? and " + ADOCon.dialect().exactText("uname") + "=?",
                                        {row.values[name], current, old->values[name]})))
                    return false;
                // An empty typed password keeps the stored hash. Only a non-empty one is hashed
                // and written.
                if (changed(password) && !typed.isEmpty()
                    && !one(ADOCon.exec("update userpw set password=? where fid=?", {HashUserPassword(typed), current})))
                    return false;
                break;
            }
            case RowStatus::Inserted:
                if (!one(ADOCon.exec("insert into userpw(uname, password) values(?, ?)",
                                     {row.values[name], HashUserPassword(typed)})))
                    return false;
                break;
            case RowStatus::Deleted: {
                const qlonglong fid = row.values[key].toLongLong();
                // The delete matches both the fid and the name, so a row renamed elsewhere is not
                // removed.
                if (!one(ADOCon.exec("delete from userpw where fid=? and " + ADOCon.dialect().exactText("uname") + "=?",
                                     {fid, row.values[name]}))) return false;
                break;
            }
            case RowStatus::Unmodified: break;
            }
        }
        // After all writes, any two users whose names differ only in case refuse the save.
        // a.fid<b.fid counts each pair once.
        if (countrows("select count(*) from userpw a, userpw b where a.fid<b.fid and lower(a.uname)=lower(b.uname)") > 0) {
            reason = QStringLiteral("用户名已经存在！");
            return false;
        }
        return keeps(rules.check(SaveRules::When::AfterWrites));
    });
    // A refusal recorded by the save rules replaces any reason set inside the transaction.
    if (!saverefusal_.isEmpty()) reason = saverefusal_;
    // A save refused by its commit tells the engine's reason.
    if (!saved && reason.isEmpty()) reason = lastError_;
    return saved;
}

bool TrmtDM::categoryholdsstock(qlonglong bid) {
    OpenindicatinnDB(accdbname);
    // The holdings condition is applied to each material of the category.
    return countrows("select count(*) from mtrlist a where a.bid=? and " + SaveRules::holdings("a.fid"), {bid}) > 0;
}

QString TrmtDM::categorychangerefusal(qlonglong bid, bool valuation) {
    // Stock on hand is checked before posted movements. valuation selects the valuation message or
    // the kind message in each case.
    if (categoryholdsstock(bid)) return valuation ? kValuationInStock : SaveRules::kKindInStock;
    if (countrows("select count(*) from mtrlist a where a.bid=? and " + SaveRules::postedinperiod("a.fid"), {bid}) > 0)
        return valuation ? SaveRules::kValuationPosted : SaveRules::kKindPosted;
    return QString();
}

DataPacket TrmtDM::getplanlist(const QString &code) {
    // Only the vplanlist rows of this code that are valued at planned price are read.
    return getsqldata("select * from vplanlist", "fid", "fid", "code=" + VarToSqlText(code) + " and pricemodal=" + VarToSqlText(int(PriceModal::Planned)), 20);
}

DataPacket TrmtDM::getunpricedmaterials(const QString &code) {
    // These are the materials of the code that have no row in mpplist yet.
    return getsqldata("select * from mtrlist", "fid", "fid",
                      "code=" + VarToSqlText(code) + " and not(fid in (select mid  from mpplist ))", 20);
}
