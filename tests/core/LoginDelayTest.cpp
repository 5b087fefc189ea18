#include "LoginDelay.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <QProcess>
#include <memory>
#include <vector>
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

// Instances started at once, each doing as the mode says (LoginPeer.cpp)
// with the clock standing at the moment; how many of their tries failed.
int failedByInstancesAtOnce(const TempProgramFolder &folder, const char *mode, int instances, int each,
                            std::chrono::system_clock::time_point at) {
    const QString ms = QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < instances; ++i) {
        peers.push_back(std::make_unique<QProcess>());
        peers.back()->start(VELLUMARK_LOGIN_PEER, {mode, folder.path(), ms, QString::number(each)});
        if (!peers.back()->waitForStarted()) ADD_FAILURE() << "a peer does not start";
    }
    for (const auto &peer : peers) peer->write("go\n");  // all of them at once
    int failed = 0;
    for (const auto &peer : peers) {
        peer->closeWriteChannel();
        if (!peer->waitForFinished(60000) || peer->exitCode() != 0) {
            ADD_FAILURE() << peer->readAllStandardError().toStdString();
            continue;
        }
        failed += peer->readAllStandardOutput().trimmed().toInt();
    }
    return failed;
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

// Eight instances failing at once count every failure: each change of the
// count is made under the file's lock.
TEST(LoginDelayTest, InstancesFailingAtOnceCountEveryFailure) {
    const TempProgramFolder folder;
    const auto at = std::chrono::system_clock::time_point(std::chrono::hours(500000));
    EXPECT_EQ(failedByInstancesAtOnce(folder, "failures", 8, 50, at), 400);
    EXPECT_EQ(LoginDelay([at] { return at; }).failures(), 400);
}

// The waits space the tries of every instance of the workstation as they
// space one instance's: with the clock standing still, four instances trying
// at once as the login button does get the three tries one instance gets
// before the first wait, a second on one try more, then two seconds on one.
TEST(LoginDelayTest, TheWaitsSpaceTheTriesOfEveryInstanceAsOne) {
    const TempProgramFolder folder;
    auto at = std::chrono::system_clock::time_point(std::chrono::hours(500000));
    const auto seen = [&at] { return LoginDelay([&at] { return at; }); };
    EXPECT_EQ(failedByInstancesAtOnce(folder, "tries", 1, 10, at), 3) << "one instance alone";
    seen().succeeded();
    EXPECT_EQ(failedByInstancesAtOnce(folder, "tries", 4, 10, at), 3);
    EXPECT_EQ(seen().failures(), 3);
    EXPECT_EQ(seen().remaining().count(), 1000);
    at += std::chrono::milliseconds(999);
    EXPECT_EQ(failedByInstancesAtOnce(folder, "tries", 4, 10, at), 0);
    at += std::chrono::milliseconds(1);
    EXPECT_EQ(failedByInstancesAtOnce(folder, "tries", 4, 10, at), 1);
    EXPECT_EQ(seen().remaining().count(), 2000);
    at += std::chrono::seconds(2);
    EXPECT_EQ(failedByInstancesAtOnce(folder, "tries", 4, 10, at), 1);
    EXPECT_EQ(seen().failures(), 5);
}

// A try admitted counts as failed until it is known to be right; one never
// checked gives its count back, unless the count started again meanwhile.
TEST(LoginDelayTest, AnAdmittedTryCountsUntilItIsKnown) {
    const TempProgramFolder folder;
    const auto at = std::chrono::system_clock::time_point(std::chrono::hours(500000));
    LoginDelay mine([at] { return at; }), other([at] { return at; });
    EXPECT_EQ(mine.claim().count(), 0);
    EXPECT_EQ(other.failures(), 1) << "counted while it is checked";
    mine.failed();
    EXPECT_EQ(other.failures(), 1) << "counted once";
    EXPECT_EQ(mine.claim().count(), 0);
    mine.unchecked();
    EXPECT_EQ(other.failures(), 1);
    EXPECT_EQ(mine.claim().count(), 0);
    other.succeeded();
    mine.unchecked();
    EXPECT_EQ(other.failures(), 0);
    EXPECT_EQ(mine.claim().count(), 0);
    other.succeeded();
    mine.failed();
    EXPECT_EQ(other.failures(), 1) << "a failure after the count started again counts";
}
