#pragma once
#include "DM.h"
#include "Decimal.h"

#include <QString>
#include <QVector>
#include <functional>

// One line of a test bill. For a receipt, link is idid and the currency pair
// is Rsprice and amount; for an issue, link is rpid and the pair is rsprice
// and rdprice.
struct BillLine {
    qlonglong mid = 0;
    Decimal qty, sprice, dprice;
    qlonglong link = 0;
    Decimal currencyprice, currencyamount;
    QString remark;
};

// A line of qty at a unit price, its amount qty * price.
BillLine line(qlonglong mid, const char *qty, const char *price, qlonglong link = 0);

enum class BillKind { Receipt, Issue };

struct BillRef {
    BillKind kind = BillKind::Receipt;
    qlonglong fid = 0;
};

// Master data and bills of an account set (of the current period unless a
// period is given), written the way the windows save
// them, and bills posted and cancelled with the datasets the windows hold.
class BillBook {
public:
    explicit BillBook(TrmtDM &dm) : dm_(dm) {}

    void category(qlonglong bid, int pricemodal, int breedtype);
    void material(qlonglong mid, qlonglong bid, const QString &name);
    void source(qlonglong cfid, const QString &name, const QString &code);
    void currency(qlonglong cid, const QString &name);
    void department(qlonglong fid, const QString &name);
    void project(qlonglong fid, const QString &name);

    // The program-wide values a posting reads: period 1, receipt style 2, issue
    // style 1, two decimals, and the user who posts.
    static void postingState(const QString &user);

    // One material of each kind, a source, a currency, two departments and a
    // project: 2 first in first out, 3 moving average, 4 planned cost,
    // 5 turnover material over lots, 6 turnover material at moving average.
    void standardMasterData();

    BillRef receipt(const QVector<BillLine> &lines, qlonglong cfid = 0, qlonglong cid = 0, qlonglong pid = 0);
    BillRef issue(const QVector<BillLine> &lines, qlonglong dptid, qlonglong pjtid, bool bcylm = false,
                  qlonglong pid = 0);
    QVector<qlonglong> lineids(BillRef bill);

    // Saves the bill with one more of its first line (the amount following),
    // as its window saves an edit: only while the bill is unposted.
    TrmtDM::BillWrite addone(BillRef bill);

    bool post(BillRef bill);
    bool cancel(BillRef bill);
    bool recorded(BillRef bill);

private:
    void run(const QString &sql);
    // Writes a whole bill in one transaction (or the caller's), as a bill window saves it.
    void atonce(const std::function<void()> &write);
    bool move(BillRef bill, bool post);

    TrmtDM &dm_;
};
