// Writes the template backup of an empty account set, made from the schema and
// its seed rows, to the file named on the command line.
#include "AccountSet.h"
#include "AccountSetBackup.h"
#include "Connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template backup file>\n", argv[0]);
        return 2;
    }
    try {
        QTemporaryDir work;
        if (!work.isValid()) throw std::runtime_error("cannot make a working folder");
        ConnectionSettings settings;
        settings.folder = work.path();
        Connection con;
        con.open(settings);
        createAccountSet(con, "materialdb");
        writeBackup(con, "materialdb", QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
