#pragma once
#include "BillBook.h"

#include <random>

// Random bills over the fixture's materials: receipts (now and then a return
// of an earlier receipt line) and issues from chosen lots or making their own
// (returns among them), some booked as consumed.
class RandomBills {
public:
    RandomBills(BillBook &book, TrmtDM &dm, unsigned seed) : book_(book), dm_(dm), rng_(seed) {}
    static const QVector<qlonglong> &materials();

    BillRef receipt();
    BillRef issue();
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    Decimal money(int lo, int hi);
    BillLine priced(qlonglong mid, Decimal qty, Decimal price);
    QVector<qlonglong> ids(const QString &sql);
    bool lots(qlonglong mid);

    BillBook &book_;
    TrmtDM &dm_;
    std::mt19937 rng_;
};
