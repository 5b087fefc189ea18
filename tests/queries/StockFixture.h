#pragma once
#include "DmTest.h"

// Stock books for the stock query and the sub-ledger: periods 1 and 2 closed,
// 3 current; categories 钢材 "01" with 螺纹 "0101" below it and a sibling
// "011" whose code begins with 钢材's; sources 甲公司 "01" with 甲分公司
// "0101" below it and 丙公司 "011"; stock, closing stock, lots and ledger rows.
class StockFixture : public DmTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void exec(const QString &sql);
};
