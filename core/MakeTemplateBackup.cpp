// Writes a backup made by the build to the file named on the command line:
// the template backup of an empty account set, made from the schema and its
// seed rows, or with --sample the sample account set. The sample's manager
// "admin" gets the password in the environment variable
// VELLUMARK_SAMPLE_PASSWORD when it is set and not empty; otherwise no
// password opens the sample (the installer asks for one).
#include "AccountSet.h"
#include "AccountSetBackup.h"
#include "BackupUser.h"
#include "Connection.h"
#include "DM.h"
#include "SampleAccountSet.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const bool sample = argc == 3 && std::strcmp(argv[1], "--sample") == 0;
    if (argc != 2 && !sample) {
        std::fprintf(stderr, "usage: %s [--sample] <backup file>\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[argc - 1]);
    const QString dbname = sample ? "materialdbsample" : "materialdb";
    try {
        QTemporaryDir work;
        if (!work.isValid()) throw std::runtime_error("cannot make a working folder");
        ConnectionSettings settings;
        settings.folder = work.path();
        TrmtDM dm;
        dm.ADOCon.open(settings);
        createAccountSet(dm.ADOCon, dbname);
        if (sample) {
            rmtDM = &dm;
            accdbname = dbname;
            buildSampleAccountSet(dm);
            rmtDM = nullptr;
            dm.ADOCon.switchDatabase("");
        }
        writeBackup(dm.ADOCon, dbname, file);
        const QString password = qEnvironmentVariable("VELLUMARK_SAMPLE_PASSWORD");
        if (sample && !password.isEmpty()) setBackupUserPassword(file, "admin", password);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
