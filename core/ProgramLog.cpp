/*
 * Appends time-stamped entries to the program log through OwnFile and returns a refusal as text.
 */
#include "ProgramLog.h"

#include "Clock.h"
#include "DataProcess.h"
#include "OwnFile.h"

QString programLogFile() { return GetAppSubDir("log") + "vellumark.log"; }

QString writeToLog(const QString &text) {
    const QByteArray entry =
        (clockNow().toString("yyyy-MM-dd hh:mm:ss") + ' ' + QString(text).replace('\n', "\n    ") + '\n').toUtf8();
    try {
        OwnFile::append(programLogFile(), entry, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const OwnFileRefused &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
