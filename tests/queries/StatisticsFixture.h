#pragma once
#include "DmTest.h"
#include "StatGrid.h"

#include <QStringList>

// The sample books of the statistics tests: period 1 closed, period 2
// current, a root category with two leaves (钢材 "02", 模板 "03", a turnover
// material), two sources, two departments, two projects, posted and unposted
// receipts and issues, stock and turnover rows as posting leaves them.
class StatisticsFixture : public DmTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void exec(const QString &sql);
    // Closes period 2 at the end of January and posts a receipt of 2 角钢 at
    // 100 from 甲公司 in period 3.
    void closeJanuaryAndReceiveInFebruary();
    // A category under a parent, with a material and a posted receipt of it in period 2.
    void categoryWithReceipt(int fid, int pfid, const QString &code, int mid, const char *qty, const char *amount);
};

// The texts of rows first..last of a grid, cells joined by "|".
QStringList gridrows(const StatGrid &grid, int first, int last = -1);

void PrintTo(const QString &text, std::ostream *os);
