// The embedded engine's folder and every file in it are the program's own:
// a link, a second name, a FIFO or a folder planted in place of the folder,
// a database file or one of its companions is refused at once, naming it,
// and nothing outside the folder is written, created, chmodded or removed.
#include "Connection.h"
#include "DbError.h"
#include "PlantedFiles.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

ConnectionSettings inFolder(const QString &folder) {
    ConnectionSettings s;
    s.engine = Engine::SQLite;
    s.folder = folder;
    return s;
}

// The refusal's words, "" when the work went through.
QString refusal(const std::function<void()> &work) {
    try {
        work();
    } catch (const DbError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// The work on a folder that holds the account sets acc and src (made before
// anything is planted), on a connection opened before it unless it opens one.
struct Work {
    const char *name;
    bool opens;
    std::function<void(Connection &, const QString &folder)> run;
};

const Work kOpen{"open", true, [](Connection &c, const QString &folder) { c.open(inFolder(folder)); }};
const Work kSwitch{"switch", false, [](Connection &c, const QString &) { c.switchDatabase("acc"); }};
const Work kCreate{"create", false, [](Connection &c, const QString &) { c.createDatabase("acc"); }};
const Work kReplace{"replace", false, [](Connection &c, const QString &) { c.replaceDatabase("src", "acc"); }};
const Work kDrop{"drop", false, [](Connection &c, const QString &) { c.dropDatabase("acc"); }};
const Work kHold{"hold", false, [](Connection &c, const QString &) { c.dialect().holdShared(c, "acc"); }};

}  // namespace

TEST(DatabaseFiles, EveryFileOfTheFolderRefusesWhatIsPlantedInItsPlace) {
    const struct {
        const char *file;  // below the Database folder
        Work work;
    } cases[] = {
        {"master.sqlite", kOpen},      {"master.sqlite-wal", kOpen},      {"master.sqlite-journal", kOpen},
        {"acc.sqlite", kSwitch},       {"acc.sqlite", kCreate},           {"acc.sqlite-wal", kSwitch},
        {"acc.sqlite-shm", kSwitch},   {"acc.sqlite-journal", kSwitch},   {"acc.sqlite-lock", kSwitch},
        {"acc.sqlite-lock", kHold},    {"acc.sqlite-replace", kReplace},  {"acc.sqlite-wal", kDrop},
        {"acc.sqlite-lock", kDrop},
    };
    for (const auto &k : cases) {
        for (const PlantedCase &planted : plantedKinds()) {
            if (planted.kind == Planted::FolderLink) continue;
            SCOPED_TRACE(std::string(k.file) + " " + k.work.name + ", " + planted.name);
            TempProgramFolder dir;
            const QString folder = dir.path() + "Database";
            {
                Connection made;
                made.open(inFolder(folder));
                made.createDatabase("acc");
                made.createDatabase("src");
            }
            const QString path = folder + "/" + k.file;
            const bool overDatabase = QString(k.file) == "acc.sqlite";
            // The planting takes the place of what is there.
            QFile::remove(path);
            Connection c;
            if (!k.work.opens) c.open(inFolder(folder));
            OutsideFolder outside;
            outside.plant(planted.kind, path);
            QString text;
            ASSERT_TRUE(endsWithin5s([&] { text = refusal([&] { k.work.run(c, folder); }); })) << "blocked";
            EXPECT_TRUE(text.contains(path)) << text.toStdString();
            EXPECT_EQ(outside.changes(), QString());
            if (!overDatabase) {
                EXPECT_TRUE(QFile::exists(folder + "/acc.sqlite"));
            }
        }
    }
}

// The folder itself replaced by a link: refused naming it, before anything in
// it or where it points is made or chmodded.
TEST(DatabaseFiles, AFolderThatIsALinkIsRefusedNamingIt) {
    TempProgramFolder dir;
    const QString folder = dir.path() + "Database";
    ASSERT_TRUE(QDir().mkpath(folder));
    OutsideFolder outside;
    outside.plant(Planted::FolderLink, folder + "/master.sqlite");
    Connection c;
    const QString text = refusal([&] { c.open(inFolder(folder)); });
    EXPECT_TRUE(text.contains(folder)) << text.toStdString();
    EXPECT_EQ(outside.changes(), QString());
}

// A database file in the folder that links elsewhere keeps its target's mode
// when the folder is opened; the program's own files become the owner's only.
TEST(DatabaseFiles, OpeningTheFolderChmodsOnlyItsOwnFiles) {
    TempProgramFolder dir;
    const QString folder = dir.path() + "Database";
    {
        Connection made;
        made.open(inFolder(folder));
        made.createDatabase("acc");
    }
    const QByteArray own = QFile::encodeName(folder + "/acc.sqlite");
    ASSERT_EQ(::chmod(own.constData(), 0644), 0);
    OutsideFolder outside;
    outside.plant(Planted::SymbolicLink, folder + "/linked.sqlite");
    outside.plant(Planted::HardLink, folder + "/named.sqlite");
    Connection c;
    c.open(inFolder(folder));
    struct stat st {};
    ASSERT_EQ(::stat(own.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(outside.changes(), QString());
}
