#pragma once
#include "DM.h"
#include "DbTest.h"

// A database test with the program's data module connected to a fresh
// database and a new account set "acc_test" made current.
class DmTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TrmtDM> dm;
};
