/*
 * Connects the program's data module to the fresh database, creates the account set "acc_test",
 * and sets the program-wide pointer and name.
 */
#include "DmTest.h"

#include "AccountSet.h"
#include "frmconst.h"

void DmTest::SetUp() {
    DbTest::SetUp();
    dm = std::make_unique<TrmtDM>();
    rmtDM = dm.get();
    dm->ADOCon.open(database->settings());
    createAccountSet(dm->ADOCon, "acc_test");
    accdbname = "acc_test";
}

void DmTest::TearDown() {
    // The globals are cleared before the module is freed, so nothing can reach a freed module
    // through them.
    rmtDM = nullptr;
    accdbname.clear();
    dm.reset();
    DbTest::TearDown();
}
