// The reads of the login: the account sets to choose from and the users of one.
#include "DM.h"

#include "DataProcess.h"
#include "ProgramLog.h"
#include "References.h"
#include "frmconst.h"
#include "SetInUse.h"

#include <QTimer>

DataPacket TrmtDM::getaccountsets() { return gettabledata("master.materialdblist", "fid", "fid>0", 10); }

DataPacket TrmtDM::getloginusers(const QString &uname) {
    return getsqldata("select * from userpw", "fid", "fid", "uname=" + VarToSqlText(uname), 20);
}

void TrmtDM::holdaccountset(const QString &dbname) {
    ADOCon.dialect().holdShared(ADOCon, dbname);
    // The log tells what was made; the result says nothing more.
    (void)upgradeReferences(ADOCon, dbname);
}

void TrmtDM::loginended(const QString &dbname, bool succeeded) {
    if (dbname.compare(loginset_, Qt::CaseInsensitive) == 0) return;
    if (!succeeded) {
        releaseset(dbname);
        return;
    }
    releaseset(std::exchange(loginset_, dbname));
}

void TrmtDM::accountsetlost(const QString &dbname) {
    if (loginset_.isEmpty() || dbname.compare(loginset_, Qt::CaseInsensitive) != 0) return;
    loginset_.clear();
    isloggedin = false;
    bmanager = false;
    // Not from inside the statement that found it, which a window's handler may have run.
    QTimer::singleShot(0, this, [this, dbname] {
        showMessage(MsgKind::Warning, QString(), SetReplaced(dbname).message());
        emit loginlost();
    });
}

void TrmtDM::releaseaccountset() { releaseset(std::exchange(loginset_, QString())); }

void TrmtDM::releaseset(const QString &dbname) {
    if (dbname.isEmpty()) return;
    try {
        ADOCon.dialect().releaseShared(ADOCon, dbname);
    } catch (const std::exception &e) {
        // A session that fails here is lost, and its holds with it.
        if (const QString refused = writeToLog(QStringLiteral("帐套 %1 的占用没能放开：").arg(dbname) + e.what());
            !refused.isEmpty())
            qWarning("%s (%s)", e.what(), qUtf8Printable(refused));
    }
}
