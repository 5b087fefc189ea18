// The reads of the login: the account sets to choose from and the users of one.
#include "DM.h"

#include "DataProcess.h"
#include "References.h"
#include "frmconst.h"
#include "SetHold.h"
#include "SetInUse.h"

#include <QTimer>

DataPacket TrmtDM::getaccountsets() { return gettabledata("master.materialdblist", "fid", "fid>0", 10); }

DataPacket TrmtDM::getloginusers(const QString &uname) {
    return getsqldata("select * from userpw", "fid", "fid", "uname=" + VarToSqlText(uname), 20);
}

void TrmtDM::holdaccountset(const QString &dbname) {
    if (!loginhold_ || !loginhold_->holds(dbname)) {
        triedhold_.reset();
        triedhold_ = std::make_unique<SetHold>(ADOCon, dbname);
    }
    // The log tells what was made; the result says nothing more.
    (void)upgradeReferences(ADOCon, dbname);
}

void TrmtDM::loginended(const QString &dbname, bool succeeded) {
    std::unique_ptr<SetHold> tried = std::move(triedhold_);
    if (!succeeded || (loginhold_ && loginhold_->holds(dbname))) return;
    if (!tried || !tried->holds(dbname)) {
        tried.reset();
        tried = std::make_unique<SetHold>(ADOCon, dbname);
    }
    loginhold_ = std::move(tried);
}

void TrmtDM::accountsetlost(const QString &dbname) {
    if (!loginhold_ || !loginhold_->holds(dbname)) return;
    loginhold_.reset();
    isloggedin = false;
    bmanager = false;
    // Not from inside the statement that found it, which a window's handler may have run.
    QTimer::singleShot(0, this, [this, dbname] {
        showMessage(MsgKind::Warning, QString(), SetReplaced(dbname).message());
        emit loginlost();
    });
}

void TrmtDM::releaseaccountset() {
    triedhold_.reset();
    loginhold_.reset();
}
