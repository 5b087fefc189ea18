#include "RandomBills.h"

#include <algorithm>
#include <map>

#include "LotValue.h"

#include "frmconst.h"

const QVector<qlonglong> &RandomBills::materials() {
    static const QVector<qlonglong> mids{2, 3, 4, 5, 6};
    return mids;
}

Decimal RandomBills::money(int lo, int hi) {
    return Decimal::fromUnits(std::uniform_int_distribution<int64_t>(lo * 100, hi * 100)(rng_) * 100);
}

BillLine RandomBills::priced(qlonglong mid, Decimal qty, Decimal price) {
    BillLine l;
    l.mid = mid;
    l.qty = qty;
    l.sprice = price;
    l.dprice = (qty * price).rounded(dpricedots);
    l.currencyprice = money(1, 5);
    l.currencyamount = (qty * l.currencyprice).rounded(dpricedots);
    return l;
}

QVector<qlonglong> RandomBills::ids(const QString &sql) {
    QVector<qlonglong> found;
    for (const PacketRow &r : dm_.GetLargeData(sql, 0).rows) found << r.values[0].toLongLong();
    return found;
}

bool RandomBills::lots(qlonglong mid) { return dm_.getpricemodal(mid) != 1; }

std::optional<Holding> RandomBills::held(const QString &sql) {
    const DataPacket p = dm_.GetLargeData(sql, 0);
    if (p.rows.isEmpty()) return std::nullopt;
    const auto v = [&](int i) { return decimalof(p.rows[0].values[i]); };
    return Holding{v(0), v(1), v(2), v(3), v(4)};
}

// A line that draws from a holding (or puts back into it, for a negative
// quantity) at the holding's prices, valued by the store's rule.
BillLine RandomBills::drawn(qlonglong mid, Decimal qty, const Holding &from) {
    BillLine l;
    l.mid = mid;
    l.qty = qty;
    l.sprice = from.price;
    l.currencyprice = from.currencyprice;
    const HoldingValue v = drawnvalue(from, qty, spricedots, dpricedots);
    l.dprice = v.value;
    l.currencyamount = v.currencyvalue;
    return l;
}

BillRef RandomBills::receipt() {
    QVector<BillLine> lines;
    for (int i = 0, n = 1 + below(3); i < n; ++i) {
        const qlonglong mid = materials()[below(int(materials().size()))];
        const QVector<qlonglong> returnable = lots(mid)
            ? ids("select iid from mrplist where iid<>0 and mid=" + QString::number(mid))
            : QVector<qlonglong>();
        const qlonglong link = returnable.isEmpty() ? 0 : returnable[below(int(returnable.size()))];
        // A return never takes back more than its line holds, however the bills are posted and cancelled:
        // what every return line written so far takes counts.
        const int left = link == 0 ? 0
            : int(dm_.GetLargeData("select c.qty+coalesce((select sum(r.qty) from ibdetail r where r.idid=c.fid),0)"
                                   " from ibdetail c where c.fid=" + QString::number(link), 0)
                      .rows.value(0).values.value(0).toDouble());
        const std::optional<Holding> lot = link == 0 ? std::nullopt
            : held("select qty,dprice,rdprice,sprice,rsprice from mrplist where iid=" + QString::number(link));
        if (left >= 1 && lot && below(4) == 0) {
            // A return gives back what the returned line's lot holds for its quantity.
            BillLine back = drawn(mid, Decimal(std::min(1 + below(3), left)), *lot);
            back.qty = -back.qty;
            back.dprice = -back.dprice;
            back.currencyamount = -back.currencyamount;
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
    // What the bill's earlier lines left of each lot and stock they drew from.
    std::map<QString, Holding> left;
    const auto from = [&](const QString &sql) -> Holding * {
        if (auto it = left.find(sql); it != left.end()) return &it->second;
        const std::optional<Holding> h = held(sql);
        return h ? &left.emplace(sql, *h).first->second : nullptr;
    };
    const auto take = [&](qlonglong mid, Decimal qty, Holding &h) {
        const BillLine l = drawn(mid, qty, h);
        h.qty = h.qty - qty;
        h.value = h.value - l.dprice;
        h.currencyvalue = h.currencyvalue - l.currencyamount;
        return l;
    };
    for (int i = 0, n = 1 + below(3); i < n; ++i) {
        const qlonglong mid = materials()[below(int(materials().size()))];
        const Decimal qty = below(5) == 0 ? -Decimal(1 + below(3)) : Decimal(1 + below(5));
        BillLine l = priced(mid, qty, money(5, 15));
        // Only a lot carries a purchase-currency value.
        if (!lots(mid)) l.currencyamount = l.currencyprice = Decimal();
        const QVector<qlonglong> chosen =
            lots(mid) ? ids("select fid from mrplist where mid=" + QString::number(mid)) : QVector<qlonglong>();
        const QString stock = "select s.qty,s.cost,0,p.maprice,0 from msrglist s,maplist p where p.mid=s.mid and s.mid=";
        if (!chosen.isEmpty() && below(3) != 0) {
            // A line drawn from a lot is valued by it; a return goes back at its prices.
            const qlonglong lot = chosen[below(int(chosen.size()))];
            l = take(mid, qty, *from("select qty,dprice,rdprice,sprice,rsprice from mrplist where fid=" + QString::number(lot)));
            l.link = lot;
        } else if (Holding *s = lots(mid) || qty < Decimal() ? nullptr : from(stock + QString::number(mid))) {
            // A moving-average issue takes the stock at its average.
            l = take(mid, qty, *s);
        }
        lines << l;
    }
    return book_.issue(lines, 1 + below(2), 2, below(5) == 0);
}
