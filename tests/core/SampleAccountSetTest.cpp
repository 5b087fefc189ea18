/*
 * Restores the build's sample backup as the account set "sample", opens it and reads the current
 * period, then checks its contents mostly by row counts. The first test checks that a closed
 * period 1, an open period 2 and every bill style and price model are present, and that stock is
 * consistent. The second test writes a password into a copy of the backup and checks that it is
 * stored as a verifiable hash.
 */
#include "AccountSetBackup.h"
#include "BackupUser.h"
#include "DbError.h"
#include "DmTest.h"
#include "PasswordHash.h"
#include "StockInvariants.h"
#include "frmconst.h"

#include <QFile>

// The sample account set of the build, restored as "sample".
class SampleAccountSetTest : public DmTest {
protected:
    // Takes the sample backup by default, or any other backup file; curpid is read after the set
    // is opened, so it is the value of the restored set.
    void restore(const QString &file = VELLUMARK_SAMPLE_BACKUP) {
        restoreBackup(dm->ADOCon, file, "sample");
        accdbname = "sample";
        dm->OpenindicatinnDB(accdbname);
        curpid = int(dm->GetID("pid"));
    }
    // Number of rows the query returns.
    int count(const QString &sql) { return dm->getrecordcount(sql); }
};
VELLUMARK_ON_ENGINES(SampleAccountSetTest);

TEST_P(SampleAccountSetTest, RestoresWithAClosedPeriodPostedBillsOfEveryStyleAndConsistentStock) {
    restore();
    // Period 2 is current and period 1 has one periodlist row, i.e. it was closed, with month 12
    // as the system value.
    EXPECT_EQ(curpid, 2);
    EXPECT_EQ(count("select * from periodlist where pid=1"), 1);
    EXPECT_EQ(dm->getsystemvalue("monthid"), 12);

    // Posted bills in both periods, unposted ones in the open period only.
    for (const QString table : {"ibmaster", "ebmaster"}) {
        EXPECT_GT(count("select * from " + table + " where pid=1 and brecorded=1"), 1) << table.toStdString();
        EXPECT_GT(count("select * from " + table + " where pid=2 and brecorded=1"), 1) << table.toStdString();
        // A closed period keeps no unposted bills.
        EXPECT_EQ(count("select * from " + table + " where pid=1 and brecorded=0"), 0) << table.toStdString();
        EXPECT_GT(count("select * from " + table + " where pid=2 and brecorded=0"), 0) << table.toStdString();
    }
    // Receipt styles: finished goods (no purchase price), freight, currency; issue styles: plain and currency.
    EXPECT_GT(count("select * from ibdetail where expense is null or expense=0"), 0);
    EXPECT_GT(count("select * from ibdetail where expense>0"), 0);
    EXPECT_GT(count("select * from ibmaster where cid>0"), 0);
    EXPECT_GT(count("select * from ebdetail where rdprice>0"), 0);
    EXPECT_GT(count("select * from ebmaster where bcylm=1"), 0);

    for (const QString kind : {"pricemodal=0", "pricemodal=1", "pricemodal=2", "breedtype=1", "adminrate>0"})
        EXPECT_GT(count("select * from breedlist where " + kind), 0) << kind.toStdString();
    EXPECT_GT(count("select * from mpplist"), 0);
    EXPECT_GT(count("select * from cyldptlist where qty>0"), 0);
    EXPECT_GT(count("select * from premsrglist where pid=1"), 0);
    // An empty list means every stock invariant holds; on failure the message shows the broken
    // ones.
    EXPECT_EQ(brokeninvariants(*dm), QStringList());

    // Every bill of the open period holds its own slot of the pool.
    EXPECT_EQ(count("select * from ibmaster where pid=2 and (bcodeid is null or bcode is null)"), 0);
}

TEST_P(SampleAccountSetTest, TheManagersPasswordIsWrittenAsAHashIntoACopy) {
    // Works on a copy so the build's sample file stays unchanged.
    const QString copy = folder->path() + "materialdbsample";
    ASSERT_TRUE(QFile::copy(VELLUMARK_SAMPLE_BACKUP, copy));
    setBackupUserPassword(copy, "ADMIN", "出入库2026");
    // An unknown user is refused with DbError.
    EXPECT_THROW(setBackupUserPassword(copy, "nobody", "x"), DbError);
    restore(copy);
    // The password set for "ADMIN" is expected under uname 'admin'.
    const DataPacket users = dm->GetLargeData("select uname,password,isadmin from userpw where uname='admin'", 0);
    ASSERT_EQ(users.rowCount(), 1);
    const QString stored = users.value(0, "password").toString();
    // The stored value differs from the plain text yet verifies against it, so it is a hash.
    EXPECT_NE(stored, "出入库2026");
    EXPECT_TRUE(VerifyUserPassword(stored, "出入库2026"));
    EXPECT_TRUE(users.value(0, "isadmin").toBool());
}
