/*
 * Tests the program's IniFile against real files in a temporary folder: section and key lookup in
 * any case, edits made in place that keep comments, stray lines and order, UTF-8 text and
 * integers, refused line breaks, and owner-only permissions. Each check reads back through a new
 * IniFile or the raw bytes, so only what reached disk counts.
 */
#include "IniFile.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>

namespace {
QString readAll(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void writeAll(const QString &path, const QByteArray &text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}
}

TEST(IniFile, NamesIgnoreCaseAndKeysKeepBlanks) {
    TempProgramFolder dir;
    const QString path = dir.path() + "a.ini";
    writeAll(path, "; comment\n[Login]\nServer Name=host1\nstray line\n[Other]\nx=1\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("login", "server name", "?"), "host1");
    EXPECT_EQ(ini.ReadString("LOGIN", "missing", "dflt"), "dflt");
    ini.WriteString("LOGIN", "User ID", "sa");
    ini.WriteString("login", "SERVER NAME", "host2");
    IniFile again(path);
    EXPECT_EQ(again.ReadString("Login", "User ID", ""), "sa");
    EXPECT_EQ(again.ReadString("Login", "Server Name", ""), "host2");
    // The changed key keeps its line and its first spelling, and the new key goes at the end of
    // its section, before [Other].
    EXPECT_EQ(readAll(path), "; comment\n[Login]\nServer Name=host2\nstray line\nUser ID=sa\n[Other]\nx=1\n");
}

TEST(IniFile, WritesNewFileWithGivenPermissionsAndUtf8) {
    TempProgramFolder dir;
    const QString path = dir.path() + "b.ini";
    {
        IniFile ini(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ini.WriteString("Login", "App Name", "建筑材料");
        ini.WriteInteger("Login", "ConnectTimeOut", 15);
    }
    // On Unix, QFile reports owner and user bits in the high digits, for example 0x6600 for read
    // and write, which masks to zero; any group or other bit would not.
    EXPECT_EQ(QFile::permissions(path) & 0x0077, 0);  // nothing for group or others
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Login", "App Name", ""), "建筑材料");
    EXPECT_EQ(ini.ReadInteger("Login", "ConnectTimeOut", 0), 15);
    EXPECT_TRUE(ini.SectionExists("login"));
    ini.EraseSection("LOGIN");
    EXPECT_FALSE(IniFile(path).SectionExists("Login"));
}

// A line break in a section, key or value would write lines of its own: the
// write is refused and the file stays as it was.
TEST(IniFile, RefusesLineBreaksAndChangesNothing) {
    TempProgramFolder dir;
    const QString path = dir.path() + "q.ini";
    writeAll(path, "[Query]\nmname=steel\n");
    IniFile ini(path);
    // Each tuple puts a break in the value, the key or the section; after every throw, the bytes
    // on disk must equal the starting text.
    for (const auto &[section, key, value] :
         {std::tuple{"Query", "mname", "a\nmtype=x"}, {"Query", "mname", "a\r\nb"}, {"Query", "new\nkey", "v"},
          {"Query]\n[Other", "k", "v"}}) {
        EXPECT_THROW(ini.WriteString(section, key, value), std::invalid_argument) << value;
        EXPECT_EQ(readAll(path), "[Query]\nmname=steel\n");
    }
    EXPECT_EQ(IniFile(path).ReadString("Query", "mname", ""), "steel");
}

// Owner-only stays owner-only under any umask, also when the file is rewritten.
TEST(IniFile, OwnerOnlyWhateverTheUmask) {
    TempProgramFolder dir;
    const QString path = dir.path() + "secret.ini";
    // With umask 0 nothing is masked off a new file, so owner-only must come from IniFile itself;
    // the old mask is put back afterwards.
    const mode_t before = ::umask(0);
    IniFile(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner).WriteString("Login", "Password", "x");
    // The second write rewrites an existing file, which must stay owner-only too.
    IniFile(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner).WriteString("Login", "User ID", "u");
    ::umask(before);
    EXPECT_EQ(QFile::permissions(path) & 0x0077, 0);
}
