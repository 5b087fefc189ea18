#include "IniFile.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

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
    EXPECT_EQ(QFile::permissions(path) & 0x0077, 0);  // nothing for group or others
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Login", "App Name", ""), "建筑材料");
    EXPECT_EQ(ini.ReadInteger("Login", "ConnectTimeOut", 0), 15);
    EXPECT_TRUE(ini.SectionExists("login"));
    ini.EraseSection("LOGIN");
    EXPECT_FALSE(IniFile(path).SectionExists("Login"));
}
