#include "PostingFixture.h"
#include "PostingSoak.h"

#include "frmconst.h"

#include <random>

class PostingProcesses : public PostingFixture {
protected:
    // Runs the plan on a prepared account set; every posting instance must
    // have moved bills and nothing may have failed or broken.
    SoakResult soak(SoakPlan plan) {
        imbilltype = 3;
        EXPECT_TRUE(dm->setsystemid("imbilltype", 3));
        plan.seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(plan.seed));
        preparesoak(*book, *dm, plan.seed, 8);
        const SoakResult r = runsoak(*dm, *book, database->settings(), plan);
        EXPECT_GT(r.postings.moved, 0);
        EXPECT_EQ(r.postings.errors.join('\n').toStdString(), "");
        EXPECT_EQ(r.failures.join('\n').toStdString(), "");
        EXPECT_EQ(r.violations.join('\n').toStdString(), "");
        return r;
    }
};
VELLUMARK_ON_ENGINES(PostingProcesses);

// Two program instances post and cancel bills on the same materials at the
// same time; each bill moves once whatever the other does.
TEST_P(PostingProcesses, TwoInstancesOnTheSameMaterialsKeepTheStockRecordsTrue) {
    SoakPlan plan;
    plan.posters = 2;
    plan.steps = "30";
    plan.closings = "0";
    const SoakResult r = soak(plan);
    EXPECT_EQ(r.closed, 0);
    EXPECT_EQ(r.postings.periodclosed, 0);
}

// While two instances post, a third closes the period three times: no
// posting or cancelling lands in a closed period, and what the instances
// still hold of an old period is refused as such.
TEST_P(PostingProcesses, PostingWhileAnotherInstanceClosesKeepsTheClosedPeriodsTrue) {
    SoakPlan plan;
    plan.posters = 2;
    plan.steps = "60";
    plan.closings = "3";
    plan.closerpause = 150;
    const SoakResult r = soak(plan);
    EXPECT_EQ(r.closed, 3);
    EXPECT_EQ(dm->GetID("pid"), 4);
}
