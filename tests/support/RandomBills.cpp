/*
 * Builds random receipt and issue bills over the fixed materials() ids, drawing every choice from
 * one seeded mt19937, so a seed replays the same bills only while the database answers the same
 * queries and the order of the below() draws stays as it is. Each bill has one to three lines,
 * priced by priced(); for materials whose price modal is not 1, lines may link to rows of mrplist
 * or ibdetail found through dm_. The finished lines go to book_, which writes the bill.
 */
#include "RandomBills.h"

#include <algorithm>

#include "frmconst.h"

const QVector<qlonglong> &RandomBills::materials() {
    static const QVector<qlonglong> mids{2, 3, 4, 5, 6};
    return mids;
}

Decimal RandomBills::money(int lo, int hi) {
    // Draws an integer from lo*100 to hi*100, both ends included, and scales it by 100 into
    // Decimal's smallest units; money(5, 15) draws from 500 to 1500 before scaling.
    return Decimal::fromUnits(std::uniform_int_distribution<int64_t>(lo * 100, hi * 100)(rng_) * 100);
}

BillLine RandomBills::priced(qlonglong mid, Decimal qty, Decimal price) {
    BillLine l;
    l.mid = mid;
    l.qty = qty;
    l.sprice = price;
    // The line amount is quantity times unit price rounded to dpricedots, so a return line with
    // negative quantity gets a negative amount; the currency amount is derived the same way.
    l.dprice = (qty * price).rounded(dpricedots);
    l.currencyprice = money(1, 5);
    l.currencyamount = (qty * l.currencyprice).rounded(dpricedots);
    return l;
}

QVector<qlonglong> RandomBills::ids(const QString &sql) {
    QVector<qlonglong> found;
    // Keeps only the first column of each row, so the query must select the id first.
    for (const PacketRow &r : dm_.GetLargeData(sql, 0).rows) found << r.values[0].toLongLong();
    return found;
}

// Only materials whose price modal is not 1 get lot links; for modal 1 both bill kinds leave every
// line unlinked.
bool RandomBills::lots(qlonglong mid) { return dm_.getpricemodal(mid) != 1; }

BillRef RandomBills::receipt() {
    QVector<BillLine> lines;
    for (int i = 0, n = 1 + below(3); i < n; ++i) {
        const qlonglong mid = materials()[below(int(materials().size()))];
        const QVector<qlonglong> returnable = lots(mid)
            ? ids("select iid from mrplist where iid<>0 and mid=" + QString::number(mid))
            : QVector<qlonglong>();
        // A link of 0 means the line returns nothing and is also taken when the material has no
        // lots or no receipt line to return.
        const qlonglong link = returnable.isEmpty() ? 0 : returnable[below(int(returnable.size()))];
        // A return never takes back more than its line holds, however the bills are posted and cancelled:
        // what every return line written so far takes counts.
        const int left = link == 0 ? 0
            : int(dm_.GetLargeData("select c.qty+coalesce((select sum(r.qty) from ibdetail r where r.idid=c.fid),0)"
                                   " from ibdetail c where c.fid=" + QString::number(link), 0)
                      .rows.value(0).values.value(0).toDouble());
        // A return is drawn about one time in four, and below(4) is drawn only when at least one
        // unit is left, because && short-circuits. The int() cast truncates, so a remainder of 0.5
        // gives 0 and allows no return. With 2 left and a draw of 3, the quantity is -2.
        if (left >= 1 && below(4) == 0) {
            BillLine back = priced(mid, -Decimal(std::min(1 + below(3), left)), money(5, 15));
            back.link = link;
            lines << back;
        } else {
            lines << priced(mid, Decimal(1 + below(9)), money(5, 15));
        }
    }
    return book_.receipt(lines, 2, 2);
}

BillRef RandomBills::issue() {
    QVector<BillLine> lines;
    for (int i = 0, n = 1 + below(3); i < n; ++i) {
        const qlonglong mid = materials()[below(int(materials().size()))];
        // One line in five is a negative quantity from -1 to -3; the others take 1 to 5.
        const Decimal qty = below(5) == 0 ? -Decimal(1 + below(3)) : Decimal(1 + below(5));
        BillLine l = priced(mid, qty, money(5, 15));
        const QVector<qlonglong> chosen =
            lots(mid) ? ids("select fid from mrplist where mid=" + QString::number(mid)) : QVector<qlonglong>();
        // When the material has lots, two draws in three link the line to one of them at random;
        // otherwise the line keeps the link priced() left.
        if (!chosen.isEmpty() && below(3) != 0) l.link = chosen[below(int(chosen.size()))];
        lines << l;
    }
    // The second argument is 1 or 2, and the last flag is set about one time in five.
    return book_.issue(lines, 1 + below(2), 2, below(5) == 0);
}
