#include "PostingFixture.h"
#include "RandomBills.h"
#include "StockInvariants.h"

#include "frmconst.h"

class PostingSequence : public PostingFixture {};
VELLUMARK_ON_ENGINES(PostingSequence);

namespace {
unsigned sequenceseed() {
    const QByteArray fixed = qgetenv("VELLUMARK_SEED");
    return fixed.isEmpty() ? std::random_device{}() : fixed.toUInt();
}
}

// Run again with VELLUMARK_SEED set to the seed of a failure to repeat it.
TEST_P(PostingSequence, MixedSequencesKeepTheStockRecordsTrue) {
    const unsigned seed = sequenceseed();
    SCOPED_TRACE("VELLUMARK_SEED=" + std::to_string(seed));
    imbilltype = 3;
    ASSERT_TRUE(dm->setsystemid("imbilltype", 3));
    RandomBills random(*book, *dm, seed);
    QVector<BillLine> opening;
    for (const qlonglong mid : RandomBills::materials()) opening << line(mid, "20", "10");
    QVector<BillRef> bills{book->receipt(opening, 2)};
    ASSERT_TRUE(book->post(bills[0]));

    // Posts or cancels a bill; only a return and the bill it returns may
    // refuse, since they are never posted apart, and the refusal says so.
    const auto move = [&](const BillRef &b, int step) {
        if (book->recorded(b) ? book->cancel(b) : book->post(b)) return;
        const QString why = dm->lastError();
        ASSERT_TRUE(why.contains("退货票据") || why.contains("所退的票据")) << "step " << step << " " << why.toStdString();
        ASSERT_FALSE(messages->shown.isEmpty());
        EXPECT_EQ(messages->shown.last().text, why);
        messages->shown.clear();
    };
    for (int step = 0; step < 40; ++step) {
        const int action = random.below(10);
        if (action < 6) {
            bills << (action < 3 ? random.receipt() : random.issue());
            move(bills.last(), step);
        } else {
            const BillRef b = bills[random.below(int(bills.size()))];
            if (action == 9 && book->recorded(b)) {
                ASSERT_FALSE(book->post(b)) << "step " << step;
            } else {
                move(b, step);
            }
        }
        ASSERT_EQ(brokeninvariants(*dm), QStringList()) << "step " << step;
    }
    // The newest first: a return is cancelled before the bill it returns.
    for (auto b = bills.crbegin(); b != bills.crend(); ++b) {
        if (!book->recorded(*b)) continue;
        ASSERT_TRUE(book->cancel(*b)) << dm->lastError().toStdString();
    }
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
    EXPECT_EQ(nonzerorecords(*dm), QStringList());
    EXPECT_TRUE(messages->shown.isEmpty());
}
