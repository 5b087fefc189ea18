/*
 * Reads and writes each database's print template names in an ini file in the program's log
 * folder. A stored name that could lead out of the template folder reads as empty.
 */
#include "PrintSettings.h"

#include "DataProcess.h"
#include "IniFile.h"
#include "OwnFile.h"

namespace {
QString settingsFile() { return GetAppSubDir("log") + "printsetting.ini"; }

QString plain(const QString &name) { return isTemplateFileName(name) ? name : QString(); }
}

bool isTemplateFileName(const QString &name) {
    if (name.isEmpty()) return true;
    // A name with leading or trailing whitespace is refused, such as " a.fr" whose trimmed form
    // differs.
    if (name == "." || name == ".." || name.trimmed() != name) return false;
    for (const QChar c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control) return false;
    return true;
}

PrintSettings readPrintSettings(const QString &dbname) {
    const IniFile ini(settingsFile());
    return {plain(ini.ReadString(dbname, "imbillprint", "")), plain(ini.ReadString(dbname, "exbillprint", ""))};
}

void checkPrintSettings() {
    const IniFile ini(settingsFile());  // read as the write reads it
    // checkSaveable gets the same path the write uses, so what it refuses the write would refuse
    // too.
    OwnFile::checkSaveable(settingsFile());
}

QString printSettingsName() { return QStringLiteral("log/printsetting.ini"); }

void writePrintSettings(const QString &dbname, const PrintSettings &settings) {
    IniFile ini(settingsFile());
    // An empty name is written as an empty value, which readPrintSettings returns as empty.
    ini.WriteString(dbname, "imbillprint", settings.imbillprint);
    ini.WriteString(dbname, "exbillprint", settings.exbillprint);
}
