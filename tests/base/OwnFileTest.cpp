/*
 * Checks guarded file access. One table lists each way of opening a file, marked as a read or a
 * write. The first test crosses every planted link or special file with every operation. Each must
 * be refused with the path named, must leave the outside folder unchanged and must leave no
 * temporary beside the file. Other tests cover exact modes under any umask, size limits on reads,
 * the naming and removal of temporaries, replace and placeNew, folder creation, and
 * read-change-write under the file lock from eight threads. Each case builds its own
 * TempProgramFolder and OutsideFolder, so nothing carries over between cases.
 */
#include "IniFile.h"
#include "OwnFile.h"
#include "PlantedFiles.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <thread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owner read and write only, which modeOf reports as 0600 in the checks below.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QByteArray readAll(const QString &path) {
    QFile f(path);
    // An empty array stands for a missing file as well as an empty one; the tests only compare it
    // with non-empty contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString &path) {
    struct stat st {};
    // lstat, not stat, so a symbolic link gives its own mode rather than its target's. Masking
    // with 07777 keeps the permission and special bits and drops the file type. A failed lstat
    // gives 0, so a missing file fails any mode comparison.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// One way of opening a file; write: it writes, so a hard link is refused too.
struct Operation {
    const char *name;
    bool write;
    // Called with the planted path. Results are discarded: only whether it throws OwnFileRefused
    // matters.
    std::function<void(const QString &)> run;
};

const QList<Operation> &operations() {
    // Built once on first use and shared by every test. There are fourteen entries, and the write
    // flag of each decides whether a hard link may pass.
    static const QList<Operation> ops = {
        {"read", false, [](const QString &p) { (void)OwnFile::read(p); }},
        {"check", false, [](const QString &p) { OwnFile::check(p); }},
        {"ini read", false, [](const QString &p) { IniFile ini(p); }},
        {"save", true, [](const QString &p) { OwnFile::save(p, "saved\n", kOwnerOnly); }},
        {"append", true, [](const QString &p) { OwnFile::append(p, "appended\n", kOwnerOnly); }},
        {"ini write", true, [](const QString &p) { IniFile(p).WriteString("Login", "Usercode", "x"); }},
        {"temporary", true, [](const QString &p) { (void)OwnFile::makeTemporary(p); }},
        {"check writable", true, [](const QString &p) { (void)OwnFile::checkWritable(p); }},
        {"make empty", true, [](const QString &p) { (void)OwnFile::makeEmpty(p, kOwnerOnly); }},
        {"open for locks", true, [](const QString &p) { ::close(OwnFile::openForLocks(p, kOwnerOnly)); }},
        {"second name", true, [](const QString &p) { OwnFile::addName(p, p + ".kept"); }},
        {"sha256", false, [](const QString &p) { (void)OwnFile::sha256(p); }},
        {"locked read", false, [](const QString &p) { (void)OwnFile::readLocked(p, 1 << 20); }},
        {"locked update", true,
         [](const QString &p) {
             // Limit 1 << 20 = 1048576 bytes. Appending "x" makes the callback give back changed
             // content even for an empty file, so a write is always attempted.
             OwnFile::updateLocked(p, kOwnerOnly, 1 << 20, [](const QByteArray &b) { return b + "x"; });
         }},
    };
    return ops;
}

// The refusal's text, empty when the operation went through.
QString refusal(const Operation &op, const QString &path) {
    // Only OwnFileRefused is caught. Any other exception escapes and fails the test, so a
    // different failure is never read as success or as a refusal.
    try {
        op.run(path);
    } catch (const OwnFileRefused &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

// Every link and special file planted where a file belongs is refused at
// once, with its path; a write never reaches outside the folder. Only a read
// of a file with a second name goes through: reading it changes nothing.
TEST(OwnFile, PlantedLinksAndSpecialFilesAreRefusedAtOnce) {
    // Every planted kind is crossed with every operation. Each pair gets a fresh folder and
    // outside folder, so one case's leftovers cannot affect the next.
    for (const PlantedCase &planted : plantedKinds()) {
        for (const Operation &op : operations()) {
            SCOPED_TRACE(std::string(planted.name) + " / " + op.name);
            TempProgramFolder dir;
            OutsideFolder outside;
            // dir.path() is joined to names directly, so it ends with a separator. The file sits
            // one level down, in log.
            const QString folder = dir.path() + "log", file = folder + "/settings.ini";
            ASSERT_TRUE(QDir().mkpath(folder));
            outside.plant(planted.kind, file);
            QString text;
            // Run under a five-second limit because opening a planted FIFO could block. A hang
            // then fails as "blocked" rather than stalling the suite.
            ASSERT_TRUE(endsWithin5s([&] { text = refusal(op, file); })) << "blocked";
            // A hard link is the only exception, and only for reads. For example, "read" on a
            // HardLink must give an empty text, while "save" on the same link must be refused.
            const bool allowed = planted.kind == Planted::HardLink && !op.write;
            if (allowed) {
                EXPECT_EQ(text, QString());
            } else {
                // For a planted folder link the refusal must name the folder rather than the file.
                const QString named = planted.kind == Planted::FolderLink ? folder : file;
                EXPECT_TRUE(text.contains(named)) << text.toStdString();
                // The expected wording is picked by kind: one for a hard link, one shared by a
                // FIFO and a plain folder, and one for every other link.
                const char *why = planted.kind == Planted::HardLink                              ? "硬链接"
                                  : planted.kind == Planted::Fifo || planted.kind == Planted::Folder ? "不是普通文件"
                                                                                                      : "链接";
                EXPECT_TRUE(text.contains(QString::fromUtf8(why))) << text.toStdString();
            }
            // Checked in allowed and refused cases alike: nothing outside may change even when the
            // operation went through.
            EXPECT_EQ(outside.changes(), QString());
            // Skipped for a folder link, where listing the folder would list through the link.
            if (planted.kind != Planted::FolderLink) {
                // Exactly settings.ini, counting hidden and system entries. A temporary or a
                // second name such as settings.ini.kept left behind fails here.
                EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                          QStringList{"settings.ini"})
                    << "no temporary file is left";
            }
        }
    }
}

TEST(OwnFile, WritesWithTheModeWhateverTheUmaskAndReadsBack) {
    TempProgramFolder dir;
    const QString file = dir.path() + "a.ini", log = dir.path() + "a.log";
    // With umask 0 nothing is masked, so any group or other bits seen come from the mode handling
    // itself. The old mask is restored before the final checks.
    const mode_t before = ::umask(0);
    EXPECT_EQ(OwnFile::read(file), std::nullopt) << "a missing file is no refusal";
    // A missing parent folder also reads as nullopt, not as a refusal.
    EXPECT_EQ(OwnFile::read(dir.path() + "missing/a.ini"), std::nullopt);
    OwnFile::save(file, "one", kOwnerOnly | QFileDevice::ReadGroup);
    // ReadOwner|WriteOwner|ReadGroup gives 0640. The next save with owner-only bits must narrow
    // the existing file to 0600.
    EXPECT_EQ(modeOf(file), 0640u);
    OwnFile::save(file, "two", kOwnerOnly);
    EXPECT_EQ(OwnFile::read(file), QByteArray("two"));
    EXPECT_EQ(modeOf(file), 0600u);
    OwnFile::append(log, "a\n", kOwnerOnly);
    // 0x7777 sets every Qt permission flag, so the log becomes open to everyone. The next append
    // must bring it back to 0600.
    ASSERT_TRUE(QFile::setPermissions(log, QFileDevice::Permissions(0x7777)));
    OwnFile::append(log, "b\n", kOwnerOnly);
    EXPECT_EQ(readAll(log), "a\nb\n");
    EXPECT_EQ(modeOf(log), 0600u) << "the mode is set on every append";
    ::umask(before);
    // Only the two files remain: neither save nor append leaves a temporary behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.ini", "a.log"}));
    // A write into a missing folder is refused, while a read from one gave nullopt above.
    EXPECT_THROW(OwnFile::save(dir.path() + "missing/a.ini", "x", kOwnerOnly), OwnFileRefused);
    // A limit of 2 against the 3-byte "two" throws rather than returning a cut-off read.
    EXPECT_THROW(OwnFile::read(file, 2), OwnFileRefused) << "more bytes than asked for";
}

// Only names with the mark, made for exactly that file, are removed: the
// user's own files with names like a part's stay.
TEST(OwnFile, RemovesOnlyItsOwnTemporariesOfThatFile) {
    TempProgramFolder dir;
    OutsideFolder outside;
    const QString file = dir.path() + "monthly";
    const QString made = OwnFile::makeTemporary(file);
    EXPECT_TRUE(OwnFile::isTemporaryName(QFileInfo(made).fileName()));
    // A temporary is hidden by a leading dot and starts with its target's name, here .monthly.
    EXPECT_TRUE(QFileInfo(made).fileName().startsWith(".monthly"));
    EXPECT_EQ(modeOf(made), 0600u);
    // Each name differs from a temporary's in one way: another infix, upper-case letters, seven
    // characters after the infix instead of six, or no leading dot. All must survive, and none may
    // count as a temporary.
    const QStringList users = {"monthly.part-202612", "monthly.part-abc123", ".monthly.vellumark-part-ABC123",
                               ".monthly.vellumark-part-abc1234", "monthly.vellumark-part-abc123"};
    const QStringList kept = users + QStringList{".monthlyx.vellumark-part-abc123"};  // another file's
    for (const QString &name : kept) {
        QFile f(dir.path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A link carrying a temporary's exact name is still kept, and its outside target is left
    // untouched.
    outside.plant(Planted::SymbolicLink, dir.path() + ".monthly.vellumark-part-link00");
    OwnFile::removeTemporaries(file);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList expected = kept + QStringList{".monthly.vellumark-part-link00"};
    // Both lists are sorted so the check does not depend on the order entries are listed in.
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(outside.changes(), QString());
    for (const QString &name : users) EXPECT_FALSE(OwnFile::isTemporaryName(name)) << name.toStdString();
}

TEST(OwnFile, ReplacePutsTheTemporaryInPlaceOrRefusesALink) {
    TempProgramFolder dir;
    OutsideFolder outside;
    const QString file = dir.path() + "backup";
    QString part = OwnFile::makeTemporary(file);
    // The temporary takes the target's name and no longer exists under its own.
    OwnFile::replace(part, file);
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(QFileInfo::exists(part));

    const QString linked = dir.path() + "linked";
    outside.plant(Planted::SymbolicLink, linked);
    part = OwnFile::makeTemporary(dir.path() + "other");
    // The target is a link, so replace throws. The link stays a link and the temporary is removed.
    EXPECT_THROW(OwnFile::replace(part, linked), OwnFileRefused);
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(part)) << "the refused temporary is removed";
    // backup is not a temporary's name, so it may not be used as a source, and it stays in place.
    EXPECT_THROW(OwnFile::replace(dir.path() + "backup", dir.path() + "other"), OwnFileRefused)
        << "only a temporary file is put in place";
    EXPECT_TRUE(QFileInfo(dir.path() + "backup").isFile());
    EXPECT_EQ(outside.changes(), QString());
}

// A folder of the program's is made with its mode; a link or a file in its
// place is refused, and the outside folder keeps its mode.
TEST(OwnFile, MakeFolderRefusesALinkAndChmodsNothingOutside) {
    TempProgramFolder dir;
    OutsideFolder outside;
    const mode_t before = ::umask(022);
    // Under umask 022 the folder must still come out exactly 0700.
    OwnFile::makeFolder(dir.path() + "log", kOwnerOnly | QFileDevice::ExeOwner);
    EXPECT_EQ(modeOf(dir.path() + "log"), 0700u);
    ::umask(before);
    // backdata is made here as a direct link to the outside folder, and vlmdata as a planted link.
    // Both must be refused with their path in the text.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(dir.path() + "backdata").constData()),
              0);
    outside.plant(Planted::SymbolicLink, dir.path() + "vlmdata");
    for (const char *name : {"backdata", "vlmdata"}) {
        try {
            OwnFile::makeFolder(dir.path() + name, kOwnerOnly | QFileDevice::ExeOwner);
            ADD_FAILURE() << name << " made through a link";
        } catch (const OwnFileRefused &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(dir.path() + name)) << e.what();
        }
    }
    EXPECT_EQ(outside.changes(), QString());
}

// What several writers change at once under the file's lock is all kept: each
// read-change-write is whole, none writes over another's. The file is changed
// in place, so its mode is set and no temporary file is made.
TEST(OwnFile, ChangesUnderTheFileLockAreNeverLost) {
    TempProgramFolder dir;
    const QString file = dir.path() + "count";
    // A file not yet made reads as nullopt. The first increment then starts from empty bytes,
    // which toInt turns into 0.
    EXPECT_EQ(OwnFile::readLocked(file, 64), std::nullopt);
    const auto increment = [&file] {
        OwnFile::updateLocked(file, kOwnerOnly, 64, [](const QByteArray &bytes) {
            // The text is taken as a number and raised by one, so "41" becomes "42". If two
            // threads both read 41 outside the lock, one increment would be lost.
            return QByteArray::number(bytes.toInt() + 1);
        });
    };
    std::vector<std::thread> writers;
    // 8 threads × 100 increments = 800, the expected result only if no update is lost.
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([&] {
            for (int i = 0; i < 100; ++i) increment();
        });
    for (std::thread &writer : writers) writer.join();
    EXPECT_EQ(OwnFile::readLocked(file, 64), QByteArray("800"));
    EXPECT_EQ(modeOf(file), 0600u);
    // Returning nullopt leaves the file as it was.
    OwnFile::updateLocked(file, kOwnerOnly, 64, [](const QByteArray &) { return std::nullopt; });
    EXPECT_EQ(readAll(file), "800") << "nothing given back: nothing written";
    OwnFile::updateLocked(file, kOwnerOnly, 64, [](const QByteArray &) { return QByteArray("7"); });
    EXPECT_EQ(readAll(file), "7") << "a shorter content leaves no tail";
    // A limit of 0 bytes against the 1-byte "7" is refused.
    EXPECT_THROW(OwnFile::readLocked(file, 0), OwnFileRefused) << "more bytes than asked for";
    // Only count remains: locked updates change the file in place and make no temporary.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"count"});
}

// The hash of a file is taken in pieces, whatever the file's size.
TEST(OwnFile, HashesAFileBiggerThanAnyReadWhole) {
    TempProgramFolder dir;
    const QString file = dir.path() + "big";
    // (64 << 20) + 1 = 67108865 bytes, a size that read refuses to load whole, as the next lines
    // check.
    const QByteArray bytes((64 << 20) + 1, '\0');
    {
        QFile f(file);
        // resize fills with zeros, so the file matches the all-zero bytes hashed below without
        // writing them one by one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(bytes.size()));
    }
    EXPECT_THROW(OwnFile::read(file), OwnFileRefused);
    EXPECT_EQ(OwnFile::sha256(file), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    EXPECT_EQ(OwnFile::sha256(dir.path() + "missing"), std::nullopt);
}

// A temporary file takes a free name only: whatever has the name already, a
// file, a link or a FIFO, stays as it is and the temporary waits for another.
TEST(OwnFile, PlaceNewTakesOnlyAFreeName) {
    for (const PlantedCase &planted : plantedKinds()) {
        // Every planted kind except a folder link takes the name book.xlsx.
        if (planted.kind == Planted::FolderLink) continue;
        SCOPED_TRACE(planted.name);
        TempProgramFolder dir;
        OutsideFolder outside;
        const QString taken = dir.path() + "book.xlsx", free = dir.path() + "book-2.xlsx";
        outside.plant(planted.kind, taken);
        const QString part = OwnFile::makeTemporary(free);
        {
            QFile filled(part);  // filled by its name, as the workbook writer does
            ASSERT_TRUE(filled.open(QIODevice::WriteOnly) && filled.write("bytes") == 5);
        }
        bool placed = true;
        // Time-limited because a FIFO under the taken name could block. placeNew must return false
        // and overwrite nothing.
        ASSERT_TRUE(endsWithin5s([&] { placed = OwnFile::placeNew(part, taken); }));
        EXPECT_FALSE(placed);
        EXPECT_TRUE(QFileInfo::exists(part));
        // The same temporary, still present, then goes to the free name and is gone from its own.
        EXPECT_TRUE(OwnFile::placeNew(part, free));
        EXPECT_EQ(readAll(free), "bytes");
        EXPECT_FALSE(QFileInfo::exists(part));
        EXPECT_EQ(outside.changes(), QString());
    }
    TempProgramFolder dir;
    const QString part = OwnFile::makeTemporary(dir.path() + "a");
    // b is not a temporary's name, so both calls are refused.
    EXPECT_THROW(OwnFile::placeNew(dir.path() + "b", dir.path() + "c"), OwnFileRefused) << "only a temporary file";
    EXPECT_THROW(OwnFile::removeTemporary(dir.path() + "b"), OwnFileRefused) << "only a temporary file";
    OwnFile::removeTemporary(part);
    // Removing the one temporary leaves the folder empty.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
