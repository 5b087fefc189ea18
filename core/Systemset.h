#pragma once
#include "ClientDataSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TrmtDM;

// The settings of the logged-in account set that the system parameters dialog
// shows, as values without widgets.
struct SystemsetValues {
    int imbilltype = 1;
    int exbilltype = 1;
    QString accname;
    QString accremark;
    int spricedots = 2;
    int dpricedots = 2;
    int monthid = 1;
    QDateTime startdate;
    QString imbillprint;
    QString exbillprint;
};

// What the system parameters dialog reads and writes: the currencies, the
// bill-number categories and the periods as client datasets, the working
// copies, the start date of the first period, and the save in its order.
class TSystemset {
public:
    explicit TSystemset(TrmtDM &dm);

    ClientDataSet cdscurrency;
    ClientDataSet cdsbilltype;
    ClientDataSet ClientDataSet1;  // the rows of currentpid

    // Reads the three tables.
    void load();
    // The working copies, with the stored start date of the first period
    // (today when none is stored).
    SystemsetValues shown() const;
    // The start date can be changed only while the first period is open.
    bool startdateenabled();

    // A new bill-number category named after a material category; its code is still to be typed.
    void addbilltype(const QString &prtname);

    // Saves what differs from `before` in one transaction, whole or nothing,
    // and only once it is stored sets the working copies. Gives "" when all
    // was saved, otherwise the message to show: which value failed and why,
    // or the template name or category code refused before anything was
    // written; nothing is stored then and the working copies, the datasets'
    // pending changes and the bill-number pool stay as they were.
    QString save(const SystemsetValues &before, const SystemsetValues &edits);

    // The bill-number categories' codes, first to last row; "" when they can
    // make a pool, otherwise why not.
    QString checkcodes(QStringList &codes);

private:
    // The categories' change log and the pool made again from the codes.
    [[nodiscard]] bool savebilltypes(const QStringList &codes);
    // The name and remark in the list of account sets; false with the message.
    [[nodiscard]] bool writeaccountname(const SystemsetValues &edits, QString &failed);

    TrmtDM &dm_;
    QDateTime storedstartdate_;
};

// Makes the bill-number pool again with the columns of the codes, inside the
// caller's transaction, and marks every slot that a bill of the current period
// holds as taken again, so no number is given out twice.
[[nodiscard]] bool rebuildbillpool(TrmtDM &dm, const QStringList &codes);
