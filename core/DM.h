#pragma once
#include "Connection.h"
#include "DataPacket.h"
#include "Query.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Texecsql;
class Topensql;
class ClientDataSet;

// The data module: the program's one connection and every operation on the
// database. Operations switch to the current account set first, give true or
// false (or the value read), and run all-or-nothing work in one transaction.
class TrmtDM : public QObject {
    Q_OBJECT
public:
    explicit TrmtDM(QObject *parent = nullptr);
    ~TrmtDM() override;

    Connection ADOCon;  // the one connection of the program
    Query tempqry;      // the shared read query of the lookups
    Connection testcon; // for testing settings; never opened here

    // Reads log/adolinksetting.ini and opens the connection.
    void DataModuleCreate();
    bool KeepConnection() const { return keepConnection_; }
    bool LoginPrompt() const { return loginPrompt_; }

    // Makes DBname current ("" is master); throws DbError when it fails.
    bool OpenindicatinnDB(const QString &DBname);
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool IntransAction() const;

    // One statement that returns no rows. Outside a transaction a failure is
    // rolled back and silent; inside the caller's it is shown with the statement.
    bool execsql(const QString &sql);

    // Paged reads: every row of the table or select that meets the condition,
    // in key order, read page by page.
    DataPacket gettabledata(const QString &TableName, const QString &keyField, const QString &ssql, int Maxrec);
    DataPacket getsqldata(const QString &strSql, const QString &orderkeyfield, const QString &keyField,
                          const QString &strcon, int maxrec);
    DataPacket GetLargeData(const QString &cmdstr, int Rcount);
    int getrecordcount(const QString &sql);  // on the current database

    // Change-log writes, each in a transaction of its own.
    bool ApplyUpdateDelta(const DataPacket &delta, const QString &TableName, const QString &KeyField);
    bool ApplyUpdateMD(const DataPacket &Mdelta, const QString &MtableName, const QString &MkeyField,
                       const DataPacket &Ddelta, const QString &DtableName, const QString &DkeyField);

    int existsrow(const QString &table, const QString &keyfield, qlonglong id);
    int existsrowtwo(const QString &table, const QString &keyfield1, const QString &keyfield2, qlonglong id1,
                     qlonglong id2);

    // Id counters and the bill-number pool.
    qlonglong GetnewID(const QString &iDname);  // throws DbError for a counter without row
    qlonglong GetID(const QString &idname);
    QString getnewcfid();
    bool createnewbilltypelist(const QStringList &codes);
    bool deletebilltypelist();
    // Drops and makes the pool again in one step, inside the caller's transaction or its own.
    bool rebuildbilltypelist(const QStringList &codes);
    qlonglong getbillcodeid(const QString &code);
    bool Addnewcodeidline(const QString &code);
    bool ESCbillcodeid(qlonglong fid, const QString &code);
    qlonglong getbillcodebnum(const QString &code, bool billtype);

    // System values and single-value lookups.
    int getsystemvalue(const QString &strname);
    bool setsystemid(const QString &idname, int id);
    bool setsysemcrtdate(const QDateTime &datetime);
    Decimal getdefaultbalance();
    Decimal gettablevalue(const QString &tablename, const QString &Ffieldname, qlonglong Fid,
                          const QString &refieldname);
    Decimal gettablevaluetwo(const QString &tablename, const QString &kfieldname1, const QString &kfieldname2,
                             qlonglong kid1, qlonglong kid2, const QString &refieldname);
    qlonglong getfieldvalue(const QString &tablename, const QString &Ffieldname);
    bool getvaluebycode(const QString &tablename, const QString &JMvalue, const QString &IDfieldname,
                        const QString &strfieldname, qlonglong &fid, QString &strname);
    bool exitfieldvalue(const QString &tablename, const QString &kfieldname, qlonglong Kid);

    // Period closing: closes the current period and opens the next, all or nothing.
    bool billbalance(const QDateTime &pbdate, const QDateTime &pedate, const QDateTime &newbdate);

    // Statistics: one quantity and one amount over a period, the current one
    // from the live tables, a closed one from its snapshots.
    void Getmtrinitnumcost(Decimal &prenum, Decimal &Precost, qlonglong periodno, qlonglong materialno);
    void Getmtrendnumcost(Decimal &num, Decimal &cost, qlonglong periodno, qlonglong materialno);
    void Getmtrinnumcost(Decimal &num, Decimal &cost, qlonglong periodno, qlonglong materialno);
    void Getmtrexnumcost(Decimal &num, Decimal &cost, qlonglong periodno, qlonglong materialno);
    void GetTypeinitnumcost(Decimal &num, Decimal &cost, const QString &code, qlonglong periodno);
    void GetTypeendnumcost(Decimal &num, Decimal &cost, const QString &code, qlonglong periodno);
    void GetTypeInnumcost(Decimal &num, Decimal &cost, const QString &code, qlonglong periodno);
    void GetTypeexnumcost(Decimal &num, Decimal &cost, const QString &code, qlonglong periodno);
    void getinnumcostbycf(Decimal &num, Decimal &cost, const QString &code, qlonglong cfid, qlonglong periodno);
    void Getexnumcostbydpt(Decimal &num, Decimal &cost, const QString &code, qlonglong Departmentno,
                           qlonglong periodno);
    void GetExnumcostbypjt(Decimal &num, Decimal &cost, const QString &code, qlonglong projectno, qlonglong periodno);
    void getcyldptmuncostbymid(qlonglong mid, qlonglong dptid, qlonglong pid, Decimal &num, Decimal &cost);
    void getcylmuncostbymid(qlonglong mid, qlonglong pid, Decimal &num, Decimal &cost);

    // Runs a worker in one transaction: committed when it gives true, rolled
    // back when it gives false or throws.
    template <class Worker> bool runInTransaction(Worker worker);

private:
    QString buildtablepagetext(const QString &TableName, const QString &keyField, const QString &condition,
                               const QString &keycondition) const;
    QString buildsqlpagetext(const QString &strSql, const QString &orderkeyfield, const QString &condition,
                             const QString &keycondition) const;
    template <class PageText>
    DataPacket pagedread(const QString &keyField, const QString &orderkey, int pagesize, PageText pagetext);
    bool loadpagedata(ClientDataSet &dataset, const QString &statement, int pagesize);
    bool appendpagedata(ClientDataSet &page, ClientDataSet &result);
    bool clearpagedata(ClientDataSet &dataset);
    void opentempqry(Query &query, const QString &sql);
    bool balanceperiod(const QDateTime &pbdate, const QDateTime &pedate, const QDateTime &newbdate);
    // Opens a statistics select on tempqry and reads its first row's two sums.
    void opensums(const QString &sql, Decimal &num, Decimal &cost);
    // Runs work in the caller's transaction, or in one of its own that a failure rolls back.
    template <class Work> auto joinorown(Work work) -> decltype(work());
    // Writes the rows of one change log; false at the first failing statement.
    bool writedelta(const DataPacket &delta, const QString &table, const QString &keyField, int *statements);

    Texecsql *aexecsql = nullptr;
    Topensql *aopensql = nullptr;
    bool keepConnection_ = false;
    bool loginPrompt_ = false;
};

template <class Work> auto TrmtDM::joinorown(Work work) -> decltype(work()) {
    if (IntransAction()) return work();
    BeginTrans();
    try {
        auto result = work();
        CommitTrans();
        return result;
    } catch (...) {
        RollbackTrans();
        throw;
    }
}

template <class Worker> bool TrmtDM::runInTransaction(Worker worker) {
    BeginTrans();
    // The whole transaction is rolled back at the first failure.
    ADOCon.setStatementSavepoints(false);
    bool done = false;
    try {
        done = worker();
        if (done) CommitTrans();
    } catch (...) {
        done = false;
    }
    ADOCon.setStatementSavepoints(true);
    if (!done) RollbackTrans();
    return done;
}
