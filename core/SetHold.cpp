/*
 * Takes the set's shared hold through the connection's dialect when made and releases it when
 * destroyed. A failed release is caught and logged, and a non-empty answer from writeToLog also
 * goes to qWarning.
 */
#include "SetHold.h"

#include "Connection.h"
#include "ProgramLog.h"

SetHold::SetHold(Connection &con, const QString &dbname) : con_(con), dbname_(dbname) {
    con_.dialect().holdShared(con_, dbname_);
}

SetHold::~SetHold() {
    try {
        con_.dialect().releaseShared(con_, dbname_);
    } catch (const std::exception &e) {
        if (const QString refused = writeToLog(QStringLiteral("帐套 %1 的占用没能放开：").arg(dbname_) + e.what());
            !refused.isEmpty())
            qWarning("%s (%s)", e.what(), qUtf8Printable(refused));
    }
}
