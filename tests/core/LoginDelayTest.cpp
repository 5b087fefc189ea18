#include "LoginDelay.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// What a second program instance in the folder sees: failures and the wait left.
std::pair<int, qlonglong> seenBySecondInstance(const TempProgramFolder &folder) {
    QProcess peer;
    peer.start(VELLUMARK_LOGIN_PEER, {"delay", folder.path()});
    if (!peer.waitForFinished(30000) || peer.exitCode() != 0) {
        ADD_FAILURE() << peer.readAllStandardError().toStdString();
        return {-1, -1};
    }
    const QList<QByteArray> words = peer.readAllStandardOutput().trimmed().split(' ');
    return {words.value(0).toInt(), words.value(1).toLongLong()};
}
}

// The wait after failed password checks is the workstation's: a second
// instance, or one started anew, counts the failures of this one and waits
// for what is left of the wait; a success starts every instance at zero.
TEST(LoginDelayTest, ASecondInstanceCountsTheFailuresAndWaitsAsLong) {
    const TempProgramFolder folder;
    workstationLoginDelay() = LoginDelay();
    EXPECT_EQ(seenBySecondInstance(folder), (std::pair<int, qlonglong>{0, 0}));
    for (int i = 0; i < 5; ++i) workstationLoginDelay().failed();
    const auto [failures, left] = seenBySecondInstance(folder);
    EXPECT_EQ(failures, 5);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 4000);
    workstationLoginDelay() = LoginDelay();  // this instance started anew
    EXPECT_EQ(workstationLoginDelay().failures(), 5);
    EXPECT_EQ(QFile(LoginDelay::workstationFile()).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser), 0);
    workstationLoginDelay().succeeded();
    EXPECT_EQ(seenBySecondInstance(folder), (std::pair<int, qlonglong>{0, 0}));
}
