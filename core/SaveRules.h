#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

class TrmtDM;
struct DataPacket;

// The rules that guard a save of master data, decided inside the save's own
// transaction on rows locked against the other workstations' writers. The
// check a window makes at 删除 or OK is only an early word.
//
// How a save uses it, inside its transaction:
//     SaveRules rules = SaveRules::ofchangelog(dm, delta, table); // or add() its own
//     QString why = rules.lockandcheck(dm);   // locks, then the BeforeWrites checks
//     ... write ...
//     if (why.isEmpty()) why = rules.check(SaveRules::When::AfterWrites);
//     a non-empty text refuses the whole save: roll back, show that text.
// TrmtDM::ApplyUpdateDelta runs the rules of the change log it writes this way
// and keeps the text in TrmtDM::saverefusal().
//
// Lock order: master rows are locked table by table in lockrank() order, the
// rows of a table by fid ascending. A bill save or posting takes its share
// locks (holdnamed) in the same order, before the material locks a posting
// takes; a guarded save takes its rows exclusively, so the two wait for each
// other and the later one finds the other's work.
class SaveRules {
public:
    enum class When { BeforeWrites, AfterWrites };
    // "" while the rule holds, else the refusal the user reads.
    using Check = std::function<QString()>;

    // Rows locked exclusively before any check: by id, or every row meeting
    // a condition (with ? marks for params).
    void lockrows(const QString &table, const QVector<qlonglong> &fids);
    void lockwhere(const QString &table, const QString &condition, const QVariantList &params = {});
    // Rows held against writers (other readers may hold them too): by id.
    void sharerows(const QString &table, const QVector<qlonglong> &fids);
    // A check, run in the order added within its phase.
    void add(When when, Check check);
    // A rule: its rows locked exclusively, then its check.
    void add(const QString &table, const QVector<qlonglong> &fids, Check check, When when = When::BeforeWrites);
    bool isEmpty() const { return locks_.isEmpty() && checks_.isEmpty(); }

    // Inside the save's transaction: locks every row (waiting for the
    // writers that hold them), then runs the BeforeWrites checks; the first
    // refusal, "" when every rule holds. Throws DbError when a lock fails.
    [[nodiscard]] QString lockandcheck(TrmtDM &dm) const;
    // The checks of one phase; the first refusal, "" when all hold.
    [[nodiscard]] QString check(When when) const;

    // The rules one change log of a table must keep, from the references
    // the schema declares: a deleted row is named by nothing, an inserted or
    // changed row names only rows that are there; a material that holds
    // stock keeps its kind and valuation mode when it moves to another
    // category, a category keeps both while its materials hold stock; a user
    // list keeps its logged-in user and one manager.
    static SaveRules ofchangelog(TrmtDM &dm, const DataPacket &delta, const QString &table);

    // The single rules, for saves that build their own list.
    // A row deleted: nothing may refer to it (the text of
    // TrmtDM::deleterefusal; for materials kMaterialInUse). A category or
    // source locks the rows under it too, a category also their materials.
    void deleting(TrmtDM &dm, const QString &table, qlonglong fid);
    // A row written with these values of its columns: every row they name
    // is there (held until the save ends), else the reference's refusal.
    void naming(TrmtDM &dm, const QString &table, const QVector<QPair<QString, qlonglong>> &values);
    // A user deleted: not the logged-in one; after the writes, one manager is left.
    void deletinguser(TrmtDM &dm, qlonglong fid);
    void keepmanager(TrmtDM &dm);
    // A material moved from one category to another: while it holds stock,
    // lots or holdings, or is on a posted bill of the open period, the two
    // categories' valuation modes and kinds must agree.
    void movingmaterial(TrmtDM &dm, qlonglong mid, qlonglong frombid, qlonglong tobid);
    // A category whose valuation mode or kind changes: its materials hold
    // no stock, lots or holdings and are on no posted bill of the open period.
    void changingcategory(TrmtDM &dm, qlonglong bid, bool valuation, bool kind);
    // A condition that the material (an SQL operand) holds stock, lots, or
    // turnover material in store, in use or with a department.
    static QString holdings(const QString &mid);
    // A condition that the material (an SQL operand) is on a posted bill of
    // the open period: a cancel of it would bring stock back under the
    // valuation mode and kind it was posted in.
    static QString postedinperiod(const QString &mid);

    // A master row that a bill names: its table and id (0 names nothing).
    struct Named {
        QString table;
        qlonglong fid;
    };
    // Inside a bill save or posting: share-locks the named rows in lock
    // order; the refusal when one of them no longer exists, "" when all do.
    [[nodiscard]] static QString holdnamed(TrmtDM &dm, QVector<Named> rows);
    // The rows a stored bill names (receipt ibmaster: source and employee;
    // issue ebmaster: department, project and employee; and the materials of
    // its lines), held as holdnamed holds them. A posting holds the header's
    // rows before it locks its materials for update, and checks those on the
    // read that follows the locks (gonerefusal when one is missing).
    enum class BillRows { Header, Both };
    [[nodiscard]] static QString holdbill(TrmtDM &dm, const QString &mtable, qlonglong fid, BillRows which);
    // The refusal of a bill that names a row of the table deleted meanwhile.
    static QString gonerefusal(const QString &table);
    // What a master table holds, as the user reads it ("领用单位", …; "材料" for materials).
    static QString mastername(const QString &table);
    // The place of a master table in the lock order (unknown tables last).
    static int lockrank(const QString &table);

    static const QString kMaterialInUse;
    static const QString kLastManager;
    static const QString kMovedInStock;
    static const QString kMovedKindInStock;
    static const QString kKindInStock;
    static const QString kValuationPosted;
    static const QString kKindPosted;
    static const QString kMovedPosted;
    static const QString kCategoryHoldsMaterials;

private:
    struct Lock {
        QString table;
        QString condition;
        QVariantList params;
        bool shared = false;
    };
    struct Guard {
        When when;
        Check check;
    };
    QVector<Lock> locks_;
    QVector<Guard> checks_;
};
