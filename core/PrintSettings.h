#pragma once
#include <QString>

// The print templates chosen for an account set, kept in log/printsetting.ini
// in a section named by its database name, keys imbillprint and exbillprint.
// A name is a plain file name of a template in the vlmprt folder.

// True for an empty name or a plain file name: no folder, no "." or "..", no
// control character. Anything else could reach a file outside vlmprt.
bool isTemplateFileName(const QString &name);

struct PrintSettings {
    QString imbillprint;
    QString exbillprint;
};

// The names of the account set; a missing key or a name that is no plain file
// name reads as empty.
PrintSettings readPrintSettings(const QString &dbname);
// Both throw OwnFileRefused, naming the file and why, when it cannot be
// written; check first refuses what the write would, writing nothing.
void checkPrintSettings();
void writePrintSettings(const QString &dbname, const PrintSettings &settings);
// The file's name as the user finds it, log/printsetting.ini.
QString printSettingsName();
