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
    // or the template name, account-set name, category code or print
    // settings file refused before anything was written; nothing is stored
    // then and the working copies, the datasets' pending changes and the
    // bill-number pool stay as they were. The print settings are written
    // after the commit: when that still fails, stored() is true and the
    // message says that all else was stored and what the file holds.
    QString save(const SystemsetValues &before, const SystemsetValues &edits);
    // The last save stored the values in the account set.
    bool stored() const { return stored_; }

    // The bill-number categories' codes, first to last row; "" when they can
    // make a pool, otherwise why not.
    QString checkcodes(QStringList &codes);

private:
    // The categories' change log and the pool fitted to them; refused holds
    // why the pool could not take them, "" for a failed write.
    [[nodiscard]] bool savebilltypes(QString &refused);
    // The message of print settings that could not be written after the commit.
    QString printsettingsnotsaved(const QString &reason) const;
    // The name and remark in the list of account sets; false with the message.
    [[nodiscard]] bool writeaccountname(const SystemsetValues &edits, QString &failed);

    TrmtDM &dm_;
    QDateTime storedstartdate_;
    bool stored_ = false;
};

