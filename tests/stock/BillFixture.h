#pragma once
#include "BillDocument.h"
#include "PostingFixture.h"

// The posting account set with two bill types, 钢材 (gancai: receipts from 4,
// issues from 1) and 木材 (mucai), in bill month 3, a day set on the clock,
// and the management fee of category 2 set to fee percent.
class BillFixture : public PostingFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void setfee(const char *fee);
    // The texts of the message boxes shown since the last call.
    QStringList said();
    // A line as a chooser appends it: the material first, then the values in order.
    static void addline(BillDocument &bill, qlonglong mid, const QList<std::pair<const char *, QVariant>> &values);
    static QVariant d(const char *text) { return QVariant::fromValue(dec(text)); }
    // The free/taken flags of a pool column, from slot 1.
    QString pool(const QString &column, int count = 3);

    int shown_ = 0;
};
