#pragma once
#include "DmTest.h"

#include <QStringList>

class ClientDataSet;

// The books of the bill query tests: period 1 closed, period 2 current;
// category 02 with a child 025 and a sibling 021 whose code begins with the
// same digits; sources 02, its child 024 and the sibling 020; receipt and
// issue bills whose line remarks name them (r1 .. r6, e1 .. e4).
class BillQueryFixture : public DmTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void exec(const QString &sql);
    // n posted receipt lines of one material in the current period.
    void manylines(int n);
};

// The remarks of a result's rows, in their order.
QStringList remarks(const DataPacket &rows);
QStringList remarks(ClientDataSet &rows);
