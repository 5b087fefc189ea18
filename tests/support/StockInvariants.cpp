/*
 * Checks the stock tables against one another by summing quantity and amount pairs per material
 * and comparing the sums. A message is kept for each mismatch instead of stopping at the first.
 * sums() runs a query whose rows are (mid, a, b) and builds a map from material to pair, at()
 * reads an absent material as (0, 0), and expect() adds a line when two pairs differ exactly. Each
 * public function runs its own queries through dm and returns its messages, which are empty when
 * every rule holds.
 */
#include "StockInvariants.h"

#include "DM.h"

#include <map>
#include <set>

namespace {
using Pair = std::pair<Decimal, Decimal>;
using Sums = std::map<qlonglong, Pair>;

// A NULL column reads as a zero Decimal, so it adds nothing to a sum.
Decimal dec(const QVariant &v) { return isNullValue(v) ? Decimal() : toFieldType(v, FieldType::Decimal).value<Decimal>(); }

QString text(const Pair &p) { return "(" + p.first.toString() + ", " + p.second.toString() + ")"; }

// Sums of two columns per material over rows (mid, a, b).
Sums sums(TrmtDM &dm, const QString &sql) {
    Sums s;
    for (const PacketRow &r : dm.GetLargeData(sql, 0).rows) {
        // operator[] makes a (0, 0) pair the first time a material is seen.
        Pair &p = s[r.values[0].toLongLong()];
        p.first += dec(r.values[1]);
        p.second += dec(r.values[2]);
    }
    return s;
}

Pair at(const Sums &s, qlonglong mid) {
    const auto it = s.find(mid);
    // An absent material compares as (0, 0), so a material missing from one table matches a zero
    // row in another.
    return it == s.end() ? Pair() : it->second;
}

// True when the average is cost / quantity rounded to the decimals it has
// (the unit-price decimals of whoever posted), within the rounding of the product.
bool roundedaverage(Decimal average, const Pair &stock) {
    // off is how far quantity times average misses the cost.
    const Decimal off = (average * stock.first - stock.second).abs();
    int64_t unit = 1;  // of the average's last decimal, in the smallest units
    int places = Decimal::kPlaces;
    // Drops trailing zero decimals to find the last decimal the average really uses; unit grows
    // tenfold for each place dropped. For 12.5 the loop stops at one place, and unit is 0.1 in
    // smallest units.
    while (places > 0 && average.rounded(places - 1) == average) {
        --places;
        unit *= 10;
    }
    // An average rounded at that place is off by at most half a unit, which times the quantity
    // bounds off. Doubling both sides gives this test, and the 2 smallest units allow for the
    // product's own rounding. Example: average 3.33, quantity 3, cost 10 gives off 0.01; 0.02 is
    // at most 0.03 plus 2 units, so the test passes.
    return off + off <= Decimal::fromUnits(unit) * stock.first.abs() + Decimal::fromUnits(2);
}

// Stock put in by posted receipts less what posted issues took out, per
// material, over the bills that meet the condition on the header m.
Sums postedlines(TrmtDM &dm, const QString &condition) {
    Sums moved = sums(dm, "select d.mid,d.qty,d.dprice from ibdetail d,ibmaster m "
                          "where d.iid=m.fid and m.brecorded=1 and " + condition);
    // Issued quantities and amounts are taken away from what receipts put in, per material.
    for (const auto &[mid, out] : sums(dm, "select d.mid,d.qty,d.dprice from ebdetail d,ebmaster m "
                                           "where d.eid=m.fid and m.brecorded=1 and " + condition)) {
        moved[mid].first -= out.first;
        moved[mid].second -= out.second;
    }
    return moved;
}

// The materials of any of the sums.
std::set<qlonglong> materialsof(std::initializer_list<const Sums *> all) {
    // The union of the maps' materials, so a material present in only one of them is still
    // compared.
    std::set<qlonglong> mids;
    for (const Sums *s : all)
        for (const auto &entry : *s) mids.insert(entry.first);
    return mids;
}

void expect(QStringList &broken, qlonglong mid, const QString &what, const Pair &have, const Pair &want) {
    // The message reads "material N: what (qty, amount) != (qty, amount)", with the found pair
    // first and the expected pair second.
    if (have != want) broken << "material " + QString::number(mid) + ": " + what + " " + text(have) + " != " + text(want);
}
}

QStringList brokeninvariants(TrmtDM &dm) {
    QStringList broken;
    const Sums stock = sums(dm, "select mid,qty,cost from msrglist");
    Sums ledger;
    // Ordering by fid makes p a running balance, so each ledger row's srgqty and srgcost must
    // equal the movements of its material up to and including that row.
    for (const PacketRow &r : dm.GetLargeData(
             "select mid,iqty,idprice,eqty,edprice,srgqty,srgcost,fid from imexsrglist order by fid", 0).rows) {
        const qlonglong mid = r.values[0].toLongLong();
        Pair &p = ledger[mid];
        p.first += dec(r.values[1]) - dec(r.values[3]);
        p.second += dec(r.values[2]) - dec(r.values[4]);
        expect(broken, mid, "balance of ledger row " + r.values[7].toString(), {dec(r.values[5]), dec(r.values[6])}, p);
    }
    const Sums received = sums(dm, "select d.mid,d.qty,d.dprice from ibdetail d,ibmaster m "
                                   "where d.iid=m.fid and m.brecorded=1");
    const Sums issued = sums(dm, "select d.mid,d.qty,d.dprice from ebdetail d,ebmaster m "
                                 "where d.eid=m.fid and m.brecorded=1");
    const Sums lots = sums(dm, "select mid,qty,dprice from mrplist");
    const Sums held = sums(dm, "select mid,qty,cost from cyldptlist");
    // cyldetaillist has no cost column to sum, so 0 fills the amount and only quantities are
    // compared further down.
    const Sums inuse = sums(dm, "select mid,qty,0 from cyldetaillist");
    Sums cylstore, cyluse, cyltotal;
    // cyldb is read as one row per material; a second row for the same mid overwrites the first.
    for (const PacketRow &r : dm.GetLargeData("select mid,qty,cost,srgqty,srgcost,eqty,ecost from cyldb", 0).rows) {
        const qlonglong mid = r.values[0].toLongLong();
        cyltotal[mid] = {dec(r.values[1]), dec(r.values[2])};
        cylstore[mid] = {dec(r.values[3]), dec(r.values[4])};
        cyluse[mid] = {dec(r.values[5]), dec(r.values[6])};
    }
    std::map<qlonglong, Decimal> averages;
    for (const PacketRow &r : dm.GetLargeData("select mid,maprice from maplist", 0).rows)
        averages[r.values[0].toLongLong()] = dec(r.values[1]);
    // Only materials that join to a breedlist row are checked, and every check below runs for each
    // of them.
    for (const PacketRow &m :
         dm.GetLargeData("select a.fid,b.pricemodal,b.breedtype from mtrlist a,breedlist b where a.bid=b.fid", 0).rows) {
        const qlonglong mid = m.values[0].toLongLong();
        const int modal = m.values[1].toInt(), kind = m.values[2].toInt();
        const Pair s = at(stock, mid);
        expect(broken, mid, "stock against its ledger", s, at(ledger, mid));
        const Pair in = at(received, mid), out = at(issued, mid);
        expect(broken, mid, "stock against the posted lines", s, {in.first - out.first, in.second - out.second});
        // For price modal 0 or 2, the lots must add up to the stock in both quantity and amount.
        if (modal == 0 || modal == 2) expect(broken, mid, "lots against the stock", at(lots, mid), s);
        if (const auto a = averages.find(mid); modal == 1 && a != averages.end()) {
            // For modal 1 with an average row, zero stock needs a zero average; otherwise the
            // rounding test applies. Without a maplist row, nothing is checked.
            const bool right = s.first.isZero() ? a->second.isZero() : roundedaverage(a->second, s);
            if (!right)
                broken << "material " + QString::number(mid) + ": average price " + a->second.toString()
                        + " against the stock " + text(s);
        }
        // Only breed type 1 gets the turnover checks.
        if (kind != 1) continue;
        const Pair store = at(cylstore, mid), use = at(cyluse, mid);
        expect(broken, mid, "turnover total against store and use", at(cyltotal, mid),
               {store.first + use.first, store.second + use.second});
        expect(broken, mid, "turnover store against the stock", store, s);
        expect(broken, mid, "turnover use against the departments", use, at(held, mid));
        // Only the quantity can be compared here, because the amounts summed from cyldetaillist
        // are all 0.
        if (at(inuse, mid).first != use.first)
            broken << "material " + QString::number(mid) + ": issue lines in use " + at(inuse, mid).first.toString()
                    + " != " + use.first.toString();
    }
    return broken;
}

// Reports every non-zero value in the listed columns as table.column = value; one row can give
// several lines.
QStringList nonzerorecords(TrmtDM &dm) {
    QStringList found;
    const struct {
        const char *table;
        const char *columns;
    } records[] = {{"msrglist", "qty,cost"},
                   {"mrplist", "qty,dprice,rdprice"},
                   {"cyldb", "qty,cost,srgqty,srgcost,eqty,ecost"},
                   {"cyldptlist", "qty,cost"}};
    for (const auto &r : records) {
        const DataPacket p = dm.GetLargeData(QString("select ") + r.columns + " from " + r.table, 0);
        for (int row = 0; row < p.rowCount(); ++row)
            for (int col = 0; col < p.fields.size(); ++col)
                if (!dec(p.rows[row].values[col]).isZero())
                    found << QString(r.table) + "." + p.fields[col].name + " = " + dec(p.rows[row].values[col]).toString();
    }
    // Any row left in cyldetaillist counts, whatever its quantity.
    if (const int lines = dm.GetLargeData("select fid from cyldetaillist", 0).rowCount())
        found << QString::number(lines) + " issue lines in cyldetaillist";
    return found;
}

QStringList brokenclosedperiods(TrmtDM &dm) {
    QStringList broken;
    // Each period is checked cumulatively, from the first bills up to it, so the queries grow with
    // the number of periods.
    for (const PacketRow &p : dm.GetLargeData("select pid from periodlist order by pid", 0).rows) {
        const QString pid = p.values[0].toString();
        const Sums closing = sums(dm, "select mid,qty,cost from premsrglist where pid=" + pid);
        // Bills and ledger rows are selected by their own pid at or before the period, the same
        // cut-off premsrglist is compared with.
        const Sums posted = postedlines(dm, "m.pid<=" + pid);
        Sums ledger;
        for (const PacketRow &r : dm.GetLargeData("select mid,iqty,idprice,eqty,edprice from imexsrglist where pid<=" + pid, 0).rows) {
            Pair &l = ledger[r.values[0].toLongLong()];
            l.first += dec(r.values[1]) - dec(r.values[3]);
            l.second += dec(r.values[2]) - dec(r.values[4]);
        }
        for (const qlonglong mid : materialsof({&closing, &posted, &ledger})) {
            expect(broken, mid, "closing stock of period " + pid + " against the bills posted up to it",
                   at(closing, mid), at(posted, mid));
            expect(broken, mid, "closing stock of period " + pid + " against the ledger up to it", at(closing, mid),
                   at(ledger, mid));
        }
    }
    return broken;
}

QStringList stockunlikeclosing(TrmtDM &dm, qlonglong pid) {
    QStringList broken;
    const Sums stock = sums(dm, "select mid,qty,cost from msrglist");
    // A pid with no premsrglist rows gives empty closing sums, so every material with non-zero
    // stock is reported.
    const Sums closing = sums(dm, "select mid,qty,cost from premsrglist where pid=" + QString::number(pid));
    for (const qlonglong mid : materialsof({&stock, &closing}))
        expect(broken, mid, "stock against the closing stock of period " + QString::number(pid), at(stock, mid),
               at(closing, mid));
    return broken;
}
