/*
 * Holds a bill's materials and price lots while it posts: materials_ keyed by material id, lots_
 * in a deque that is only appended to or overwritten in place so positions stay valid, and bykey_
 * mapping each iid, eid and fid value to lot positions. Lots the bill writes have fid 0 and sit
 * under that entry until mergelot gives them their read id.
 */
#include "BillStock.h"

#include <algorithm>

MaterialStock &BillStock::material(qlonglong mid) {
    // The first call for an id makes a default entry with found false, so missesmaterial reports
    // it unless it is later marked found.
    MaterialStock &m = materials_[mid];
    m.mid = mid;
    return m;
}

bool BillStock::missesmaterial() const {
    return std::any_of(materials_.begin(), materials_.end(),
                       [](const auto &m) { return m.first != 0 && !m.second.found; });
}

const BillStock::Positions *BillStock::positions(LotKey key, qlonglong value) const {
    const auto &byvalue = bykey_[std::size_t(key)];
    const auto found = byvalue.find(value);
    return found == byvalue.end() ? nullptr : &found->second;
}

// Each new lot comes last, so its position keeps every list in order.
void BillStock::index(std::size_t pos) {
    for (const LotKey key : {LotKey::iid, LotKey::eid, LotKey::fid})
        bykey_[std::size_t(key)][lots_[pos].key(key)].push_back(pos);
}

const PriceLot *BillStock::lot(LotKey key, qlonglong value) const {
    const Positions *at = positions(key, value);
    // The front position is the earliest lot, as every list is kept in lots_ order.
    return at && !at->empty() ? &lots_[at->front()] : nullptr;
}

bool BillStock::lotofmaterial(LotKey key, qlonglong value, qlonglong mid) const {
    if (const Positions *at = positions(key, value))
        for (const std::size_t pos : *at)
            if (lots_[pos].mid == mid) return true;
    return false;
}

void BillStock::addlot(const PriceLot &lot) {
    lots_.push_back(lot);
    index(lots_.size() - 1);
}

void BillStock::mergelot(const PriceLot &lot) {
    if (const Positions *written = positions(LotKey::fid, 0))
        for (const std::size_t pos : *written) {
            PriceLot &l = lots_[pos];
            if (l.mid != lot.mid || l.iid != lot.iid || l.eid != lot.eid) continue;
            // A lot this bill wrote takes its id now: it moves from the unread
            // list to its id's, where it stays in lots_ order.
            Positions &unread = bykey_[std::size_t(LotKey::fid)][0];
            unread.erase(std::find(unread.begin(), unread.end(), pos));
            l = lot;
            Positions &at = bykey_[std::size_t(LotKey::fid)][l.fid];
            // lower_bound keeps the id's list in lots_ order, since this position may be older
            // than lots appended since.
            at.insert(std::lower_bound(at.begin(), at.end(), pos), pos);
            return;
        }
    // No unread lot of the same material and lines matched, so the read lot is appended.
    addlot(lot);
}

void BillStock::setlots(LotKey key, qlonglong value, Decimal qty, Decimal rdprice, Decimal dprice) {
    if (const Positions *at = positions(key, value))
        for (const std::size_t pos : *at) {
            PriceLot &l = lots_[pos];
            l.qty = qty, l.rdprice = rdprice, l.dprice = dprice;
        }
}

void BillStock::movelots(LotKey key, qlonglong value, Decimal qty, Decimal rdprice, Decimal dprice) {
    if (const Positions *at = positions(key, value))
        for (const std::size_t pos : *at) {
            PriceLot &l = lots_[pos];
            l.qty = l.qty + qty, l.rdprice = l.rdprice + rdprice, l.dprice = l.dprice + dprice;
        }
}

void BillStock::move(MaterialStock &m, Decimal qty, Decimal cost) {
    // Without a stock row a movement is dropped; place must write one first.
    if (!m.stocked) return;
    m.qty = m.qty + qty;
    m.cost = m.cost + cost;
}

void BillStock::place(MaterialStock &m, Decimal qty, Decimal cost) {
    m.stocked = true;
    m.qty = qty;
    m.cost = cost;
}
