#pragma once
#include "BreedType.h"
#include "ChooserFilter.h"
#include "StockFilter.h"
#include "Connection.h"
#include "DataPacket.h"
#include "DbError.h"
#include "Messages.h"
#include "PriceModal.h"
#include "Query.h"
#include "StatisticsSums.h"
#include "WriterGate.h"

#include <QDateTime>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Texecsql;
struct BillQuery;
struct CodedTreeWrite;
class Topensql;
class ClientDataSet;
class RowStream;
class ResultRow;
class BillStock;
class SetHold;
struct MaterialStock;
enum class LotKey;

// The data module: the program's one connection and every operation on the
// database. Operations switch to the current account set first, give true or
// false (or the value read), and run all-or-nothing work in one transaction.
struct KeptTable;
struct StatisticsKept;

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
    // Begins a transaction with no failure reason kept yet; throws DbError.
    void BeginTrans();
    // Both end the transaction, then show the messages held back while it
    // was open; both throw DbError, with the reason kept for lastError.
    void CommitTrans();
    void RollbackTrans();
    bool IntransAction() const;

    // A transaction of the module for as long as the scope lives: begun when
    // made (no other may be open), rolled back when the scope ends without a
    // commit that succeeded, whatever way its work ends. A write is done only
    // when commit() said so.
    class Transaction {
    public:
        // Statement: a failed statement is undone alone and the transaction
        // goes on. Whole: the work gives up at its first failure, so the
        // engine need not keep each statement apart.
        enum class Undo { Statement, Whole };
        explicit Transaction(TrmtDM &dm, Undo undo = Undo::Statement);  // throws DbError
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        // True when the engine stored the work. False when it did not: the
        // engine's reason is in lastError(), and writelost() tells whether the
        // connection was lost with the reply, so that the server may have
        // stored it all the same.
        [[nodiscard]] bool commit();

    private:
        void end();
        TrmtDM &dm_;
        bool open_ = true;
        Undo undo_;
    };
    // The last commit or write outside a transaction lost its connection
    // before the reply came: what the server stored must be checked. Until
    // the next transaction begins.
    bool writelost() const { return writelost_; }

    // One statement that returns no rows. Outside a transaction a failure is
    // rolled back and silent; inside the caller's it is shown with the
    // statement once the transaction has ended.
    [[nodiscard]] bool execsql(const QString &sql);
    // The engine's reason for the last failed statement or operation ("" when none);
    // a deadlock or a lock waited for too long in the user's words (userreason).
    QString lastError() const { return lastError_; }
    // The reason as the user reads it: the engine's own words, but for a
    // deadlock or a lock timeout, which a sentence tells in Chinese.
    static QString userreason(const QString &engineMessage);

    // Paged reads: every row of the table or select that meets the condition,
    // in key order, read page by page.
    DataPacket gettabledata(const QString &TableName, const QString &keyField, const QString &ssql, int Maxrec);
    DataPacket getsqldata(const QString &strSql, const QString &orderkeyfield, const QString &keyField,
                          const QString &strcon, int maxrec);
    DataPacket GetLargeData(const QString &cmdstr, int Rcount);
    int getrecordcount(const QString &sql);  // on the current database

    // Change-log writes, each in a transaction of its own, or in the caller's
    // when one is open (its caller then rolls back on false). A row is written
    // only while it still holds what was read of it; when another workstation
    // changed or removed one meanwhile nothing is written and
    // changedelsewhere() tells so until the next save.
    bool changedelsewhere() const { return changedelsewhere_; }
    // The rule that refused the last change-log write (SaveRules), "" when none did.
    const QString &saverefusal() const { return saverefusal_; }
    [[nodiscard]] bool ApplyUpdateDelta(const DataPacket &delta, const QString &TableName, const QString &KeyField);
    // The change log, then more work in the same transaction: all or nothing.
    [[nodiscard]] bool ApplyUpdateDelta(const DataPacket &delta, const QString &TableName, const QString &KeyField,
                          const std::function<bool()> &more);
    [[nodiscard]] bool ApplyUpdateMD(const DataPacket &Mdelta, const QString &MtableName, const QString &MkeyField,
                       const DataPacket &Ddelta, const QString &DtableName, const QString &DkeyField);

    int existsrow(const QString &table, const QString &keyfield, qlonglong id);
    int existsrowtwo(const QString &table, const QString &keyfield1, const QString &keyfield2, qlonglong id1,
                     qlonglong id2);

    // Id counters and the bill-number pool.
    qlonglong GetnewID(const QString &iDname);  // throws DbError for a counter without row
    qlonglong GetID(const QString &idname);
    QString getnewcfid();
    [[nodiscard]] bool createnewbilltypelist(const QStringList &codes);
    [[nodiscard]] bool deletebilltypelist();
    // Drops and makes the pool again in one step, inside the caller's transaction or its own.
    [[nodiscard]] bool rebuildbilltypelist(const QStringList &codes);
    qlonglong getbillcodeid(const QString &code);
    [[nodiscard]] bool Addnewcodeidline(const QString &code);
    [[nodiscard]] bool ESCbillcodeid(qlonglong fid, const QString &code);
    qlonglong getbillcodebnum(const QString &code, bool billtype);

    // Bills as the bill windows read and write them: a header from its view by
    // id, its lines by their link column, the empty header and lines of a new
    // bill, and the rows of a lookup list shown in bills.
    DataPacket getbillrows(const QString &view, const QString &keyField, const QString &linkField, qlonglong id);
    DataPacket getemptybill(const QString &view, const QString &keyField);
    DataPacket getvisiblerows(const QString &table);
    // The posted flag of a stored bill header; Missing when there is none.
    enum class BillRow { Missing, Unposted, Posted };
    BillRow getbillstate(const QString &table, qlonglong fid);
    // The end of a bill write: done, refused because the header is posted (or
    // gone) or a row is no longer what was read of it, failed and rolled
    // back, or lost with the connection before the server's reply (stored or
    // not); Stale: a closing since made the number void (a new bill of the
    // closed period, or a bill of a closed period given a number of the new
    // pool), the program's copies of the period and month read again.
    enum class BillWrite { Done, Posted, Missing, Changed, Failed, Lost, Stale };
    // Writes the header and line changes of one bill in one transaction, only
    // while its header is unposted; the slot the stored header held is given
    // back in it when the bill now holds another. Nothing to write is done.
    [[nodiscard]] BillWrite savebill(const QString &mtable, const DataPacket &mdelta, const QString &dtable,
                       const DataPacket &ddelta, qlonglong fid, qlonglong bcodeid, const QString &bcode);
    // Deletes an unposted bill as it was read (head: its header row, lines:
    // its line rows): gives its slot back, deletes its lines (by the link
    // column) and its header, in one transaction. Only while every column of
    // the header and of each line holds what was read and no line was added
    // since; otherwise nothing is deleted (Changed).
    [[nodiscard]] BillWrite deletebill(const QString &mtable, const QString &dtable, const QString &linkField, qlonglong fid,
                         const DataPacket &head, const DataPacket &lines);
    // What a write decides by of the account set's own values: the current
    // period, the bill month and the system values as the set holds them,
    // read inside the caller's transaction and held there (shared) until it
    // ends, so that no closing or save of the system values comes between the
    // read and the write that depends on it. They are taken in this order:
    // the period, then the system values, then the balance currency; a write
    // that takes more takes them after these. Every system value a write
    // applies is read here, never from the login's copies, which serve the
    // windows; the copies of the period and month (curpid, monthid) follow.
    struct SetState {
        qlonglong pid = 0;
        int month = 0;
        int imbilltype = 0, exbilltype = 0;  // the receipt and issue bill styles
        int spricedots = 0, dpricedots = 0;  // decimals of unit prices and of amounts
        qlonglong defaultcryid = 0;
        Decimal balance;  // the rate of the balance currency, 0 without one
        // Averages are rounded to the unit-price decimals, all four when these are not set.
        int averageplaces() const { return spricedots >= 1 && spricedots <= 4 ? spricedots : Decimal::kPlaces; }
    };
    [[nodiscard]] SetState heldstate();
    // A slot of the pool with the period and bill month it was drawn in and
    // the start number of its bill type.
    struct BillNumber {
        qlonglong slot = 0;
        qlonglong pid = 0;
        int month = 0;
        qlonglong start = 0;
        QString refusal;  // why no slot was drawn, "" when none was free
    };
    // Takes the lowest free slot of a pool column (im or ex followed by a bill
    // type's code), adding slots when none is free, in one transaction with
    // the period, the month and the type's start number as stored; slot 0
    // when none could be had, or when no bill type has that code any more.
    [[nodiscard]] BillNumber reservebillcode(const QString &code);
    // Gives a slot drawn in period pid back, in its own transaction, only while
    // that period is still the current one (a closing made the pool again, and
    // the same slot of the new pool may be another bill's) and no stored bill
    // of it holds the slot.
    [[nodiscard]] bool releasebillcode(const QString &code, qlonglong slot, qlonglong pid);
    // The refusal of a number whose bill type's code was changed or removed since it was drawn.
    static const QString kBillTypeChanged;

    // System values and single-value lookups.
    int getsystemvalue(const QString &strname);
    // Both give false, saying so in lastError, when there is no row to change:
    // a setting the set does not hold, or a first period closed meanwhile.
    [[nodiscard]] bool setsystemid(const QString &idname, int id);
    [[nodiscard]] bool setsysemcrtdate(const QDateTime &datetime);
    static const QString kStartDateClosed;
    Decimal getdefaultbalance();
    Decimal gettablevalue(const QString &tablename, const QString &Ffieldname, qlonglong Fid,
                          const QString &refieldname);
    Decimal gettablevaluetwo(const QString &tablename, const QString &kfieldname1, const QString &kfieldname2,
                             qlonglong kid1, qlonglong kid2, const QString &refieldname);
    qlonglong getfieldvalue(const QString &tablename, const QString &Ffieldname);
    bool getvaluebycode(const QString &tablename, const QString &JMvalue, const QString &IDfieldname,
                        const QString &strfieldname, qlonglong &fid, QString &strname);
    bool exitfieldvalue(const QString &tablename, const QString &kfieldname, qlonglong Kid);

    // Stock rows, stock ledger, price lots, average and planned prices, category
    // lookups and material rows. Each is one statement inside the caller's
    // transaction; reads of a row about to be written lock it.
    [[nodiscard]] bool addnewstorage(qlonglong materialid, Decimal quantity, Decimal cost);
    [[nodiscard]] bool imaddstorage(qlonglong materialid, Decimal quantity, Decimal cost);
    [[nodiscard]] bool readdstorage(qlonglong materialid, Decimal quantity, Decimal cost);
    [[nodiscard]] bool exaddstorage(qlonglong materialid, Decimal quantity, Decimal cost);
    [[nodiscard]] bool imaddimexsrglist(qlonglong periodid, qlonglong imdetailid, qlonglong materialid, const QString &billnum,
                          const QDateTime &billdate, const QString &comment, const QString &dptprj, Decimal imqty,
                          Decimal imprice, Decimal imcost, const QString &remark);
    [[nodiscard]] bool exaddimexsrglist(qlonglong periodid, qlonglong exdetailid, qlonglong materialid, const QString &billnum,
                          const QDateTime &billdate, const QString &comment, const QString &dptprj, Decimal exqty,
                          Decimal exprice, Decimal excost, const QString &remark);
    [[nodiscard]] bool imdelimexsrglist(qlonglong imdetialid);
    [[nodiscard]] bool exdelimexsrglist(qlonglong imdetialid);
    [[nodiscard]] bool addpricelist(qlonglong materialid, const QString &billnum, const QDateTime &billdate, qlonglong iiD,
                      qlonglong eid, Decimal qty, const QString &currency, Decimal rsprice, Decimal rdprice,
                      Decimal sprice, Decimal dprice, const QString &comefrom, const QString &remark, qlonglong pid,
                      const QString &cfcode);
    // Rewrites the lot of a receipt line; its starting quantity and amount
    // become orgqty and orgdprice.
    [[nodiscard]] bool updatepricelistbyiid(qlonglong IID, const QString &billnum, const QDateTime &billdate, Decimal qty,
                              const QString &currency, Decimal rsprice, Decimal rdprice, Decimal sprice, Decimal dprice,
                              const QString &comefrom, const QString &remark, const QString &cfcode, Decimal orgqty,
                              Decimal orgdprice);
    [[nodiscard]] bool updatepricelistbyiid_1(qlonglong iid, Decimal qty, Decimal rdprice, Decimal dprice);
    [[nodiscard]] bool updatepricelistbyeid_1(qlonglong eid, Decimal qty, Decimal rdprice, Decimal dprice);
    [[nodiscard]] bool expricelist(qlonglong pricelistID, Decimal Qty, Decimal rdprice, Decimal dprice);
    [[nodiscard]] bool setmrplistlock(qlonglong fid, bool value);
    [[nodiscard]] bool updatepricelist(qlonglong fID, const QString &billnum, const QDateTime &billdate, Decimal qty, Decimal sprice,
                         Decimal dprice, const QString &cfcode, const QString &remark);
    [[nodiscard]] bool delpricelistbyiid(qlonglong iid);
    [[nodiscard]] bool delpricelistbyeid(qlonglong eid);
    [[nodiscard]] bool delpricelistbyrid(qlonglong rid);
    [[nodiscard]] bool addnewavgprice(qlonglong materialid, Decimal avgprice);
    [[nodiscard]] bool updateavgprice(qlonglong materialid, Decimal quantity, Decimal cost);
    [[nodiscard]] bool addnewplanprice(qlonglong materialid, Decimal planprice);
    [[nodiscard]] bool updateplanprice(qlonglong materialid, Decimal planprice);
    int getpricemodal(qlonglong mid);
    int getbreedtype(qlonglong mid);
    Decimal GetAdmiRate(qlonglong mid);
    Decimal getaprice(qlonglong mid);
    Decimal getpprice(qlonglong mid);
    [[nodiscard]] bool addnewmtrlist(qlonglong fid, qlonglong bid, const QString &code, const QString &mname, const QString &mtype,
                       const QString &munit, const QString &remark);

    // The rows the material choosers offer, read 20 a page on a unique key;
    // codes and typed names are bound, matched by LIKE without regard to case.
    // Materials: code and name of the category, fid, bid, mname, mtype, munit, remark.
    DataPacket getchoosermaterials(const ChooserFilter &filter);
    // Stock of a category subtree priced by the valuation mode: prtname, fid, bid,
    // code, mname, mtype, munit, qty, cost, remark, pprice (2), and the own
    // category's pricemodal and maprice of each material.
    DataPacket getchooserstock(int pricemodal, const QString &code, const ChooserFilter &filter);
    // The price lots of a material that still hold a quantity or an amount, by id.
    DataPacket getchooserlots(qlonglong mid);
    // Posted, not reversed receipt lines of a source since a period, by line
    // id (idid), with the quantity and amounts that posted returns left of
    // them; lines returned whole are not offered.
    DataPacket getreceiptreturnlines(qlonglong cfid, int frompid, const ChooserFilter &filter);
    // Posted, not reversed issue lines of positive quantity to a department,
    // of materials filed under a category, since a period, by line id (edid),
    // with what posted returns left of them as the receipt lines.
    DataPacket getissuereturnlines(qlonglong dptid, const QString &code, int frompid, const ChooserFilter &filter);
    // What a return may still take back of a receipt (true) or issue line:
    // its quantity less what posted returns linked to it took back.
    Decimal returnleft(bool receipt, qlonglong lineid);
    // What posted returns left of a receipt line's quantity and freight.
    struct ReceiptLeft {
        Decimal qty, expense;
    };
    ReceiptLeft receiptleft(qlonglong lineid);
    // What the store still holds of what a receipt line brought in: the
    // line's lot for a material valued by lots, the material's stock otherwise.
    struct StoreHolding {
        Decimal qty, cost;
    };
    StoreHolding receiptinstore(qlonglong lineid);
    // True when a bill line, lot, stock, ledger, price or turnover row names the material.
    bool materialinuse(qlonglong mid);

    // Turnover materials: the store and use split, department holdings and issue lines.
    [[nodiscard]] bool addnewcycledatabase(qlonglong materialid, Decimal totalqty, Decimal totalcost);
    // The rows moved (0 when the material has none yet), -1 when the statement failed.
    [[nodiscard]] int imcycledatabase(qlonglong materialid, Decimal imqty, Decimal imcost);
    [[nodiscard]] bool reverseimcycledb(qlonglong materialid, Decimal imqty, Decimal imcost);
    [[nodiscard]] bool excycledatabase(qlonglong materialid, Decimal exqty, Decimal excost);
    [[nodiscard]] bool reverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost);
    [[nodiscard]] bool bcylmexcycledatabase(qlonglong materialid, Decimal exqty, Decimal excost);
    [[nodiscard]] bool bcylmreverseexcycledb(qlonglong materialid, Decimal exqty, Decimal excost);
    [[nodiscard]] bool addnewcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal imqty, Decimal imcost);
    // The rows moved (0 when the department holds none yet), -1 when the statement failed.
    [[nodiscard]] int excycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost);
    [[nodiscard]] bool reverseexcycledptlist(qlonglong departmentid, qlonglong materialid, Decimal exqty, Decimal excost);
    [[nodiscard]] bool exaddnewcycledetaillist(qlonglong pid, qlonglong exdetailid, qlonglong materialid, qlonglong dptid,
                                 const QDateTime &bdate, Decimal quantity, const QString &remark);
    [[nodiscard]] bool reverseexcycledetaillist(qlonglong exdetailid);

    // Posting and cancelling the posting of receipt and issue bills, each in
    // one transaction, with the header and line datasets of the bill window.
    [[nodiscard]] bool imbillrecord(ClientDataSet &master, ClientDataSet &detail);
    [[nodiscard]] bool imbillreverse(ClientDataSet &master, ClientDataSet &detail);
    [[nodiscard]] bool exbillrecord(ClientDataSet &master, ClientDataSet &detail);
    [[nodiscard]] bool exbillreverse(ClientDataSet &master, ClientDataSet &detail);

    // Period closing: closes the current period and opens the next, all or nothing.
    [[nodiscard]] bool billbalance(const QDateTime &pbdate, const QDateTime &pedate, const QDateTime &newbdate);
    // The current-period row (periodid, crtdate).
    DataPacket getcurrentperiod();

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
    // The head of a select: "sub", the ids of a category and of every category below it.
    static QString categorysubtree(const QString &code);
    // The engine's message of the last statistics query that failed.
    QString laststatisticserror() const { return laststatisticserror_; }

    // The same figures for many items at once, as the reports read them: per
    // category code asked for (its sub-categories through the parent links),
    // or per material id, from the rows of the figure's table read once and
    // summed here. A closed period reads its snapshots. A figure of bills may
    // be split by their source, department or project (the sums' item); a
    // query that fails throws EAbort with laststatisticserror() set.
    enum class StatFlow { Opening, Closing, Receipts, Issues };
    enum class StatBy { None, Source, Department, Project };
    StatisticsSums typesums(StatFlow flow, const QStringList &codes, qlonglong periodno, StatBy by = StatBy::None);
    StatisticsSums mtrsums(StatFlow flow, qlonglong periodno);
    // The turnover materials in use, per material, or per material and department.
    StatisticsSums cylsums(qlonglong periodno, bool bydpt);
    // While one lives, the figures above read each table of a period once and
    // compute every later figure from the rows kept: the reads of one report
    // see the same rows and are not repeated. The rows go with the scope.
    class StatisticsScope {
    public:
        explicit StatisticsScope(TrmtDM &dm);
        ~StatisticsScope();
        StatisticsScope(const StatisticsScope &) = delete;
        StatisticsScope &operator=(const StatisticsScope &) = delete;

    private:
        TrmtDM &dm_;
        bool owner_ = false;
    };
    // The head of a select: "sub", per code asked for (n, its place in the
    // list) the ids of its category and of every category below it.
    QString categoryclosure(const QStringList &codes) const;
    // The materials of each category asked for and its sub-categories, row by
    // row in no set order (a server sorting the whole list may spill it to
    // disk): the code's place in the list, fid, mname, mtype, munit.
    void getbreedmaterials(const QStringList &codes, const std::function<void(const ResultRow &)> &take);

    // Reads of the statistics reports and of their item lists. A report reads
    // in one read transaction, so that its figures agree while others post.
    void BeginReadTrans();
    // The item list (prebreedlist, precflist, predptlist, prepjtlist) of a
    // period: the working list for the current period, the closing copy for a
    // closed one; in id order.
    DataPacket getreportitems(const QString &table, qlonglong periodno);
    DataPacket getperiodlist();
    // Every department (dptlist) or project (pjtlist), in id order.
    DataPacket getreportchoices(const QString &table);
    // The turnover materials of a period: mname, mtype, munit, qty, cost,
    // srgqty, srgcost, eqty, ecost, mid, fid; in material order.
    DataPacket getcylmaterials(qlonglong periodno);
    // The turnover issue lines of a period, at most maxrows of them in
    // department and material order: dptname, mname, mtype, munit, crtdate,
    // qty, edate (today for the current period), qty, remark, fid, mid.
    DataPacket getcylissues(qlonglong periodno, int maxrows);
    // The change logs of the working item lists, written all or nothing.
    struct ItemListDelta {
        QString table;
        DataPacket delta;
    };
    [[nodiscard]] bool savereportitems(const QVector<ItemListDelta> &lists);

    // The material sub-ledger: the ledger rows of a material in a period, or
    // in every period when pid is 0, in posting order; and its head, fid,
    // mname, mtype, munit and the current qty and cost (null without a stock row).
    DataPacket getledgerrows(qlonglong mid, qlonglong pid);
    DataPacket getledgerhead(qlonglong mid);

    // The stock query. The current stock of the materials of a category and
    // of every category below it (through the parent links), whose name holds
    // mname, with a cost other than 0 (nonzerocost), or a quantity of 0 and a
    // cost other than 0 (costwithoutqty): mname, mtype, munit, qty, cost,
    // remark, mid, CODE, by material.
    DataPacket getstoragelist(const QString &code, const QString &mname, bool nonzerocost, bool costwithoutqty);
    // The rows of the condition dialog, never of quantity 0, by material: for
    // the current or a closed period's stock mid, mname, mtype, munit, qty,
    // cost, remark; for lots mid, bdate, bnum, mname, mtype, munit, qty, the
    // prices of the receipt bill style (sprice, dprice; or currency, rsprice,
    // rdprice for style 3), comefrom, remark. Lots under another style: none.
    DataPacket getstoragequery(const StockFilter &filter);

    // Master-data lists. The rows of a table meeting the condition and, when
    // likefield is given, whose likefield holds liketext (without regard to
    // case; % and _ typed are plain characters), in key order.
    DataPacket getlistdata(const QString &TableName, const QString &keyField, const QString &ssql,
                           const QString &likefield, const QString &liketext, int Maxrec);
    // The Tablefield rows describing a table's columns, in fid order.
    DataPacket gettablefields(const QString &TableName);
    // Why a master row may not be deleted, "" when it may: bills, lots, stock
    // or turnover rows refer to it (categories and sources with their
    // sub-trees); for users, the logged-in user and the last manager.
    QString deleterefusal(const QString &TableName, qlonglong fid);
    // The users without their password hashes, with an empty column
    // newpassword for a password typed in the user list.
    DataPacket getuserlist();
    // Saves the user list's change log in one transaction: a new password is
    // stored as its hash, an empty one on a changed user keeps the password;
    // refused with the reason when names would repeat (without regard to
    // case) or the logged-in user or the last manager would go.
    [[nodiscard]] bool ApplyUserDelta(const DataPacket &delta, QString &reason);
    // True when a material filed directly under the category holds stock.
    bool categoryholdsstock(qlonglong bid);
    // Why the valuation mode (valuation) or else the kind of the category may
    // not change, "" when it may: a material filed directly under it holds
    // stock, or is on a posted bill of the open period that a cancel would
    // bring back under the mode and kind it was posted in.
    QString categorychangerefusal(qlonglong bid, bool valuation);
    // The planned prices of the materials filed directly under a planned-cost category.
    DataPacket getplanlist(const QString &code);
    // The materials of a category that have no planned price.
    DataPacket getunpricedmaterials(const QString &code);

    // Coded trees (categories, sources and their kind). The rows under a
    // parent (0: the root rows), only those offered in pick dialogs when
    // visibleonly, in fid order.
    DataPacket getcodedchildren(const QString &table, qlonglong pfid, bool visibleonly);
    // A tree's changes, written in list order in one transaction: Done once
    // the commit succeeded; Refused by a rule (a deleted node or one below it
    // is referred to, a category whose materials hold stock changes its
    // valuation mode), or Changed when a stored node no longer holds what was
    // read of it; then nothing is written and reason says why; Failed when a
    // statement failed. refused: the fid of the node refused (0 for a failure).
    enum class TreeSave { Done, Refused, Changed, Failed };
    static const QString kValuationInStock;  // the valuation mode's refusal
    [[nodiscard]] TreeSave savecodedtree(const QString &table, const QVector<CodedTreeWrite> &writes, QString &reason,
                                         qlonglong &refused);
    // Every row of a pick list's table, in key order.
    DataPacket getlistrows(const QString &TableName, const QString &keyField);

    // The login: the account sets of the master list, in id order; the users
    // of the current account set by that name, with their password hashes.
    DataPacket getaccountsets();
    DataPacket getloginusers(const QString &uname);
    // The account set of the login is held shared while logged in, so that
    // no other program instance restores or deletes it meanwhile (see
    // Dialect::holdShared). holdaccountset takes the set being logged into
    // before its users are read: SetInUse while a restore or a deletion
    // holds it. loginended keeps the set of a login that succeeded and gives
    // up the previous login's; a failed login gives up the set it tried,
    // unless it is the previous login's. releaseaccountset gives up the set
    // of the login that ends. A held set that an earlier version made gets
    // the indexes and reference checks it lacks (upgradeReferences).
    void holdaccountset(const QString &dbname);
    void loginended(const QString &dbname, bool succeeded);
    void releaseaccountset();
    // The session was lost and the set of the login restored or deleted
    // elsewhere meanwhile: the login ends at once, nothing of it reaches the
    // set that is there now, and a box says so once the event loop runs.
    void accountsetlost(const QString &dbname);

signals:
    // The login ended because its set was restored or deleted elsewhere.
    void loginlost();

public:

    // The bill queries. The lines of receipt (true) or issue bills that meet
    // the query, by the bill style's columns: bdate, billnum, mname, mtype,
    // munit, the style's quantity and price columns, remark, then fid (the
    // bill), mid and lineid; in line order; the null packet for a style
    // without lines. When the result is longer than a page, firstpage (when
    // given) receives its first page, the first lines by bill date and then
    // line, as soon as that is read; the event loop runs once, then the whole
    // result is read.
    DataPacket getbilllines(bool receipt, const BillQuery &query, int style,
                            const std::function<void(const DataPacket &)> &firstpage = {});
    // Their totals per material: mname, mtype, munit, qty, dprice, remark, mid;
    // in material order.
    DataPacket getbilltotals(bool receipt, const BillQuery &query);
    // The periods a query chooses from: pid, crtdate and enddate of every
    // closed period, then the current period without an end.
    DataPacket getqueryperiods();

    // Runs a worker in one transaction: true only when it gave true and the
    // commit succeeded; rolled back when it gives false or throws.
    template <class Worker> [[nodiscard]] bool runInTransaction(Worker worker);

    // The time this connection has spent waiting for a transaction that
    // writes and for the locks that keep postings and closings apart, in
    // nanoseconds since it opened.
    qint64 lockwaited() const { return lockwaited_; }

private:
    qlonglong countrows(const QString &sql, const QVariantList &params = {});
    // The row and all rows below it in a coded tree, through the parent links.
    QVector<qlonglong> subtreeids(const QString &table, qlonglong fid);
    QString buildtablepagetext(const QString &TableName, const QString &keyField, const QString &condition) const;
    QString buildsqlpagetext(const QString &strSql, const QString &orderkeyfield, const QString &condition) const;
    DataPacket pagedread(const QString &keyField, const QString &statement, int pagesize);
    bool loadpagedata(ClientDataSet &dataset, RowStream &rows, int pagesize);
    bool appendpagedata(ClientDataSet &page, ClientDataSet &result);
    bool clearpagedata(ClientDataSet &dataset);
    void opentempqry(Query &query, const QString &sql);
    [[nodiscard]] bool balanceperiod(const QDateTime &pbdate, const QDateTime &pedate, const QDateTime &newbdate);
    // Opens a statistics select on tempqry and reads its first row's two sums.
    void opensums(const QString &sql, Decimal &num, Decimal &cost);
    DataPacket statisticsrows(const QString &sql);
    void statisticsscan(const QString &sql, const std::function<void(const ResultRow &)> &take);
    std::shared_ptr<StatisticsKept> keptstatistics();
    const KeptTable &kepttable(StatisticsKept &kept, int table, qlonglong periodno);
    const QHash<qlonglong, qlonglong> &keptlinks(std::optional<QHash<qlonglong, qlonglong>> &links, const QString &sql);
    QString laststatisticserror_;
    std::shared_ptr<StatisticsKept> keptstatistics_;  // while a StatisticsScope lives
    // Runs work in the caller's transaction, or in one of its own that a failure rolls back.
    template <class Work> auto joinorown(Work work) -> decltype(work());
    // A stored bill header, locked until the transaction ends: found, posted,
    // of the current period as held (only then is its slot one of the pool,
    // which is made again at each closing), and its slot.
    struct StoredHead {
        bool found = false;
        bool recorded = false;
        bool current = false;
        qlonglong bcodeid = 0;
        QString bcode;
    };
    StoredHead lockbillhead(const QString &table, qlonglong fid, qlonglong period);
    // The stored bill type whose pool column (im or ex followed by its code)
    // this is, held against a change of its code until the transaction
    // ends: its start number, nullopt when no type has the code.
    std::optional<qlonglong> billtypestart(const QString &column);
    // False, with the reason, when a new header's period is not the current one as held.
    bool newbillcurrent(const DataPacket &mdelta, const PacketRow &inserted, qlonglong period);
    [[nodiscard]] BillWrite writebill(const QString &mtable, const DataPacket &mdelta, const QString &dtable,
                        const DataPacket &ddelta, qlonglong fid, qlonglong bcodeid, const QString &bcode);
    // Runs the worker of a bill write in one transaction: Done only once the
    // commit succeeded.
    [[nodiscard]] BillWrite billwrite(const std::function<BillWrite()> &worker);
    // Columns of a returned line c as what is left of them after the posted
    // returns (as select items), and the join that gives those returns' sums.
    QString returnleftcolumns(bool receipt, const QStringList &columns, QString &from);
    // The quantity a receipt line c holds in store (of material a, category d)
    // as a select item, its amount in cost, and the joins they need.
    static QString receiptinstore(QString &from, QString &cost);
    // Receipt return lines (qty, amounts, instore, instorecost) offered at
    // most what the store holds.
    static void capatstore(DataPacket &lines);
    // Inside a posting already marked, with the bill's stored lines: false,
    // with the reason, when a line of the bill returns more than is left of
    // the line it returns. The returned lines stay locked until the
    // transaction ends.
    bool returnsfit(bool receipt, qlonglong billid, ClientDataSet &detail);
    struct ReturnTables;
    // False, with the reason, when a bill being posted returns lines of a bill
    // that is not posted (or is gone): found is how many returned lines exist.
    bool returnedposted(const ReturnTables &t, qlonglong billid, int found);
    // Inside a cancelling already marked: false, with the reason, while a
    // posted return takes back a line of the bill.
    bool noreturnsposted(bool receipt, qlonglong billid);
    // Writes the rows of one change log with bound values, each only while the
    // stored row holds what was read; stops at the first row that does not
    // (Changed). A failing statement throws.
    enum class DeltaWrite { Done, Changed, Failed };
    [[nodiscard]] DeltaWrite writedelta(const DataPacket &delta, const QString &table, const QString &keyField, int *statements);
    // True for a written change log; remembers a refusal for changedelsewhere.
    bool done(DeltaWrite written);
    bool changedelsewhere_ = false;
    QString saverefusal_;
    // Keeps a rule's refusal as the save's reason; true when there is none.
    bool keeps(const QString &refusal);
    // One statement as execsql runs it; the rows it changed, or -1 when it failed.
    [[nodiscard]] int execsqlrows(const QString &sql);
    // A statement with values bound to its marks, run as execsql runs one.
    [[nodiscard]] bool execbound(const QString &sql, const QVariantList &params);
    [[nodiscard]] bool execbound(const Statement &statement, const QVariantList &params);
    [[nodiscard]] int execboundrows(const QString &sql, const QVariantList &params);
    [[nodiscard]] int execboundrows(const Statement &statement, const QVariantList &params);
    // A statement that changes rows and gives back what it wrote, run as
    // execsql runs one: the rows it changed (their values in written), or -1.
    [[nodiscard]] int execwrittenrows(const Statement &statement, const QVariantList &params, DataPacket &written);
    // One node of a tree save, inside its transaction.
    DeltaWrite writecodednode(const QString &table, const CodedTreeWrite &write);
    // Runs work (giving the rows changed) as execsql runs a statement; reason,
    // when given, holds the statement's own failure.
    template <class Work> [[nodiscard]] int runstatement(const QString &sql, const std::exception_ptr *reason, Work work);

    // Every row of a select that meets a condition with bound values, read page
    // after page on the order key; rows whose key repeats across a page end are read together.
    DataPacket pagedselect(const QString &select, const QString &condition, const QVariantList &params,
                           const QString &orderkey, const QString &keyField, int pagesize);
    // The scope and name conditions of a chooser filter, with their values.
    void chooserconditions(const ChooserFilter &filter, QString &condition, QVariantList &params);

    // The columns of the first row that meets the condition (its ? marks bound
    // to params), locked until the transaction ends; NULL and a missing row read as 0.
    QVector<Decimal> lockedvalues(const QString &table, const QString &condition, const QVariantList &params,
                                  const QStringList &columns);
    QVector<Decimal> lockedstock(qlonglong materialid);  // qty and cost of the stock row
    [[nodiscard]] bool movestorage(qlonglong materialid, Decimal quantity, Decimal cost);
    [[nodiscard]] bool addledgerrow(bool receipt, qlonglong periodid, qlonglong detailid, qlonglong materialid, const QString &billnum,
                      const QDateTime &billdate, const QString &comment, const QString &dptprj, Decimal qty,
                      Decimal price, Decimal cost, const QString &remark);
    [[nodiscard]] bool addledgerrow(bool receipt, qlonglong periodid, qlonglong detailid, qlonglong materialid, const QString &billnum,
                      const QDateTime &billdate, const QString &comment, const QString &dptprj, Decimal qty,
                      Decimal price, Decimal cost, const QString &remark, Decimal stockqty, Decimal stockcost);
    // The average price of a stock of quantity and cost, rounded to places,
    // written for the material; the rows written, or -1 when the statement failed.
    [[nodiscard]] bool writeavgprice(qlonglong materialid, Decimal quantity, Decimal cost, int places);
    [[nodiscard]] int avgpricerows(qlonglong materialid, Decimal quantity, Decimal cost, int places);
    // Makes the material's average row for a stock of quantity and cost: its
    // value over its quantity, held to the range as the update holds it.
    [[nodiscard]] bool addavgpriceofstock(qlonglong materialid, Decimal quantity, Decimal cost, int places);
    // Sets the values of the lots the statement finds by its key.
    [[nodiscard]] bool setlotvalues(const Statement &sql, qlonglong key, Decimal qty, Decimal rdprice, Decimal dprice);
    // Moves a turnover material's store part and its total or in-use part by
    // the given quantities and costs, in one statement that gives back what
    // the row then holds, which must fit the columns.
    [[nodiscard]] int movecycledbrows(qlonglong materialid, Decimal storeqty, Decimal storecost, bool inuse, Decimal partqty,
                        Decimal partcost);
    [[nodiscard]] int movecycledptlistrows(qlonglong departmentid, qlonglong materialid, Decimal qty, Decimal cost);
    // A row its update (giving the rows it changed, -1 on failure) found is
    // written; one that is not there yet is made.
    template <class Make> static bool updatedormade(int updated, Make make) { return updated > 0 || (updated == 0 && make()); }
    int categoryvalue(const QString &column, const QString &mid);
    Decimal firstdecimal(const QString &sql, const QString &column);

    // Marks a bill header posted (1) or not (0); false when it was not in the other state.
    [[nodiscard]] bool setbillrecorded(const QString &table, const QString &keyfield, int value, qlonglong id);
    // True when the lines hold the values the posting reads of the bill's stored lines.
    bool storedlines(const QString &table, qlonglong fid, ClientDataSet &detail);
    // Reads the stored header of a bill (receipt or issue) into stored: true
    // when there is one and the window's header (master) holds what the
    // posting reads of it.
    bool storedhead(bool receipt, qlonglong fid, ClientDataSet &master, ClientDataSet &stored);
    // A bill being posted or cancelled as stored (StoredBill.h).
    struct StoredBill;
    // The end of a posting or a cancelling: the assessor, and the values the
    // posting applied kept with the header (cleared by a cancelling).
    [[nodiscard]] bool keepposting(bool receipt, qlonglong fid, bool post, const StoredBill &bill);
    // What the lines of a bill need of their materials and lots, read once
    // under the locks that keep other bills off them, by the ids of the bill's
    // stored lines (billid).
    BillStock readbillstock(ClientDataSet &detail, bool receipt, bool post, qlonglong billid);
    // True when the lot found by the key is one of the material's.
    bool lotofmaterial(BillStock &stock, LotKey key, qlonglong value, qlonglong mid);
    // The stock row moved, or written anew, and the bill's copy with it.
    [[nodiscard]] bool movestock(MaterialStock &m, Decimal quantity, Decimal cost);
    [[nodiscard]] bool newstock(MaterialStock &m, Decimal quantity, Decimal cost);
    // The turnover lines a closing of the period carries fit the columns.
    bool carriesfit(qlonglong pid);
    // The bill line a posting writes now, as a refused figure names it (made
    // only then); empty outside a posting, where the material is named by its id.
    std::function<QString()> figureline_;
    // True when a figure to be written is one both engines store exactly
    // (nullopt: too wide to be computed at all); otherwise tells which figure
    // of which line or material it is, and the write stops before it.
    bool figurefits(QStringView figure, std::optional<Decimal> value, qlonglong mid);
    bool figuresfit(std::initializer_list<std::pair<QStringView, Decimal>> figures, qlonglong mid);
    // The frame of the workers: the set's values and period check, the
    // once-only mark, the stored bill against the window's, the locks and the
    // bill's read, every line in dataset order, the assessor and the values kept.
    [[nodiscard]] bool runbilllines(const QString &table, bool post, ClientDataSet &master, ClientDataSet &detail,
                      const std::function<bool(BillStock &, StoredBill &)> &line);
    [[nodiscard]] bool billtransaction(const std::function<bool()> &worker);
    // The header and line values the workers read.
    struct ReceiptHead;
    struct ReceiptItem;
    struct IssueHead;
    struct IssueItem;
    // The figures of a line, and of a lot a line leaves, fit the columns.
    bool linefits(const ReceiptItem &l);
    bool linefits(const IssueItem &l);
    bool lotfits(qlonglong mid, Decimal qty, Decimal rdprice, Decimal dprice) {
        return figuresfit({{u"批次数量", qty}, {u"批次采购币种复价", rdprice}, {u"批次复价", dprice}}, mid);
    }
    [[nodiscard]] bool receiptlot(BillStock &stock, const ReceiptHead &h, const ReceiptItem &l, bool post);
    [[nodiscard]] bool issuelot(BillStock &stock, const IssueHead &h, const IssueItem &l, bool post);
    [[nodiscard]] bool postimbill(ClientDataSet &master, ClientDataSet &detail);
    [[nodiscard]] bool reverseimbill(ClientDataSet &master, ClientDataSet &detail);
    [[nodiscard]] bool postexbill(ClientDataSet &master, ClientDataSet &detail);
    [[nodiscard]] bool reverseexbill(ClientDataSet &master, ClientDataSet &detail);

    // A message box, shown at once outside a transaction and held back until
    // it ends inside one, so that no lock is held while the user reads it.
    void notify(MsgKind kind, const QString &text);
    void shownotices();
    // Commits or rolls back, then shows the held messages.
    void endtransaction(void (Connection::*end)());
    // Remembers the reason of a failure for lastError.
    void failed(const std::exception_ptr &error);
    // A query on this module's own connection.
    Query *newquery();
    // The current period as the database holds it, read under the period's
    // lock, which a closing in progress must give up first.
    qlonglong storedperiod();
    // Holds the current period until the transaction ends: shared by postings
    // and cancellings, alone by a closing.
    void holdperiod(bool alone);
    // Where a transaction that writes holds the whole database, its writers
    // queue at a gate of their own before they begin: postings and
    // cancellings shared, a closing alone, so that a closing asked gets the
    // next turn. Taken before the transaction begins and held until it ends;
    // null where the server's locks queue them.
    std::unique_ptr<WriterGate> writergate(bool alone);
    // Runs a statement that may wait for a lock, its time counted as waiting.
    void waitingfor(const std::function<void()> &work);

    QString lastError_;
    std::unique_ptr<SetHold> loginhold_;  // the account set of the login, held for its length
    std::unique_ptr<SetHold> triedhold_;  // the set a login tries, until it has succeeded or failed
    bool writelost_ = false;
    QList<QPair<MsgKind, QString>> notices_;
    Texecsql *aexecsql = nullptr;
    Topensql *aopensql = nullptr;
    bool keepConnection_ = false;
    bool loginPrompt_ = false;
    qint64 lockwaited_ = 0;
};

template <class Work> auto TrmtDM::joinorown(Work work) -> decltype(work()) {
    if (IntransAction()) return work();
    Transaction t(*this);
    try {
        auto result = work();
        if (!t.commit()) throw DbError(lastError_, "COMMIT");
        return result;
    } catch (...) {
        failed(std::current_exception());
        throw;
    }
}

template <class Worker> bool TrmtDM::runInTransaction(Worker worker) {
    // The whole transaction is rolled back at the first failure.
    Transaction t(*this, Transaction::Undo::Whole);
    try {
        return worker() && t.commit();
    } catch (...) {
        failed(std::current_exception());
        return false;
    }
}
