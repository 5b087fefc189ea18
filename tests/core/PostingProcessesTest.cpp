#include "PostingFixture.h"
#include "RandomBills.h"
#include "StockInvariants.h"
#include "WorkerArguments.h"

#include "frmconst.h"

#include <QProcess>
#include <QRegularExpression>

class PostingProcesses : public PostingFixture {};
VELLUMARK_ON_ENGINES(PostingProcesses);

// Two program instances post and cancel bills on the same materials at the
// same time; each bill moves once whatever the other does.
TEST_P(PostingProcesses, TwoInstancesOnTheSameMaterialsKeepTheStockRecordsTrue) {
    imbilltype = 3;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomBills random(*book, *dm, seed);
    QVector<BillLine> opening;
    for (const qlonglong mid : RandomBills::materials()) opening << line(mid, "20", "10");
    ASSERT_TRUE(book->post(book->receipt(opening, 2)));
    for (int i = 0; i < 8; ++i) {
        random.receipt();
        random.issue();
    }

    const ConnectionSettings &s = database->settings();
    QProcess peers[2];
    for (int i = 0; i < 2; ++i) {
        peers[i].setProcessEnvironment(workerEnvironment(s));
        peers[i].setProcessChannelMode(QProcess::MergedChannels);
        peers[i].start(POSTING_PEER,
                       workerArguments(s) << accdbname << QString::number(seed + i + 1) << "30");
    }
    for (QProcess &peer : peers) {
        ASSERT_TRUE(peer.waitForFinished(180000));
        const QString said = QString::fromUtf8(peer.readAll());
        ASSERT_EQ(peer.exitCode(), 0) << said.toStdString();
        const QRegularExpressionMatch counts = QRegularExpression("moved (\\d+) refused (\\d+)").match(said);
        ASSERT_TRUE(counts.hasMatch()) << said.toStdString();
        EXPECT_GT(counts.captured(1).toInt(), 0) << said.toStdString();
    }
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
}
