#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "CipherSettings.h"
#include "DM.h"
#include "DataProcess.h"
#include "DbError.h"
#include "DbTest.h"
#include "OwnFile.h"
#include "PlantedFiles.h"
#include "PrintSettings.h"
#include "ProgramLog.h"
#include "QueryCon.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A file of the program's own, through the code of the program that reads
// or writes it.
struct ProgramFile {
    const char *file;  // below the program folder
    bool write;
    std::function<void()> use;
};

const QList<ProgramFile> &programFiles() {
    static const QList<ProgramFile> files = {
        {"log/adolinksetting.ini", false, [] { TrmtDM().DataModuleCreate(); }},
        {"log/printsetting.ini", false, [] { (void)readPrintSettings("acc"); }},
        {"log/printsetting.ini", true, [] { writePrintSettings("acc", {"in.prt", "out.prt"}); }},
        {"log/QueryCon.ini", false, [] { (void)readbillconditions(true); }},
        {"log/QueryCon.ini", true, [] { writesrgconditions(SrgConditions{}); }},
        {"log/cipher.ini", false, [] { (void)EncipherPassword("pw"); }},
        {"log/vellumark.log", true, [] {
             if (const QString refused = writeToLog("entry"); !refused.isEmpty()) throw OwnFileRefused(refused.toStdString());
         }},
    };
    return files;
}

// The refusal's text, empty when the work went through or failed otherwise.
QString refusal(const std::function<void()> &work) {
    try {
        work();
    } catch (const OwnFileRefused &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception &) {
    }
    return QString();
}

}  // namespace

// A link, a second name or a FIFO planted in place of each settings file or
// the log, or the log folder as a link: refused at once with the path, and
// nothing outside written, created or chmodded. Reading a file with a second
// name changes nothing and goes through.
TEST(OwnFiles, EverySettingsFileAndTheLogRefusePlantedLinksAndSpecialFiles) {
    for (const ProgramFile &own : programFiles()) {
        for (const Planted kind : {Planted::SymbolicLink, Planted::HardLink, Planted::Fifo, Planted::FolderLink}) {
            SCOPED_TRACE(std::string(own.file) + (own.write ? " written, " : " read, ") + std::to_string(int(kind)));
            TempProgramFolder dir;
            OutsideFolder outside;
            const QString path = dir.path() + own.file;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            outside.plant(kind, path);
            QString text;
            ASSERT_TRUE(endsWithin5s([&] { text = refusal(own.use); })) << "blocked";
            if (kind == Planted::HardLink && !own.write) {
                EXPECT_EQ(text, QString());
            } else {
                const QString named = kind == Planted::FolderLink ? dir.path() + "log" : path;
                EXPECT_TRUE(text.contains(named)) << text.toStdString();
            }
            EXPECT_EQ(outside.changes(), QString());
        }
    }
}

// A name with the mark of the program's temporary files is none the backup
// dialog accepts: such files are removed as the program's own.
TEST(OwnFiles, TheBackupDialogTakesNoNameOfATemporaryFile) {
    for (const QString &name : {QString("monthly"), QString("monthly.part-202612"), QString(".monthly.part-ab12cd")})
        EXPECT_TRUE(isPlainFileName(name)) << name.toStdString();
    EXPECT_FALSE(isPlainFileName(".monthly.vellumark-part-ab12cd"));
}

class OwnBackupFilesTest : public DbTest {};
VELLUMARK_ON_ENGINES(OwnBackupFilesTest);

// Backups written to, and restored from, a planted link or special file, or
// with the backup folder a link: refused at once with the path; nothing
// outside written or created, no part left behind.
TEST_P(OwnBackupFilesTest, BackupsRefusePlantedLinksAndSpecialFiles) {
    freshAccountSet("acc");
    con->switchDatabase("master");
    for (const PlantedCase &planted : plantedKinds()) {
        SCOPED_TRACE(planted.name);
        const QString backdata = folder->path() + "backdata";
        if (QFileInfo(backdata).isSymLink())
            ASSERT_TRUE(QFile::remove(backdata));
        else
            QDir(backdata).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(backdata));
        OutsideFolder outside;
        const QString file = backdata + "/monthly";
        outside.plant(planted.kind, file);
        QString text;
        ASSERT_TRUE(endsWithin5s([&] { text = refusal([&] { writeBackup(*con, "acc", file); }); })) << "blocked";
        const QString named = planted.kind == Planted::FolderLink ? backdata : file;
        EXPECT_TRUE(text.contains(named)) << text.toStdString();
        EXPECT_EQ(outside.changes(), QString());
        if (planted.kind != Planted::FolderLink) {
            EXPECT_EQ(QDir(backdata).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{"monthly"});
        }

        if (planted.kind == Planted::HardLink) continue;  // read as what it holds: refused as no backup
        ASSERT_TRUE(endsWithin5s([&] {
            try {
                restoreBackup(*con, file, "copy");
                text.clear();
            } catch (const DbError &e) {
                text = e.message();
            }
        })) << "blocked";
        EXPECT_TRUE(text.contains(named)) << text.toStdString();
        EXPECT_FALSE(con->databaseExists("copy"));
        EXPECT_EQ(outside.changes(), QString());
    }
}
