#include "BillStock.h"

MaterialStock &BillStock::material(qlonglong mid) {
    MaterialStock &m = materials_[mid];
    m.mid = mid;
    return m;
}

const PriceLot *BillStock::lot(LotKey key, qlonglong value) const {
    for (const PriceLot &l : lots_)
        if (l.key(key) == value) return &l;
    return nullptr;
}

bool BillStock::lotofmaterial(LotKey key, qlonglong value, qlonglong mid) const {
    for (const PriceLot &l : lots_)
        if (l.key(key) == value && l.mid == mid) return true;
    return false;
}

void BillStock::addlot(const PriceLot &lot) { lots_.push_back(lot); }

void BillStock::mergelot(const PriceLot &lot) {
    for (PriceLot &l : lots_)
        if (l.fid == 0 && l.mid == lot.mid && l.iid == lot.iid && l.eid == lot.eid) {
            l = lot;
            return;
        }
    lots_.push_back(lot);
}

void BillStock::setlots(LotKey key, qlonglong value, Decimal qty, Decimal rdprice, Decimal dprice) {
    for (PriceLot &l : lots_)
        if (l.key(key) == value) l.qty = qty, l.rdprice = rdprice, l.dprice = dprice;
}

void BillStock::movelots(LotKey key, qlonglong value, Decimal qty, Decimal rdprice, Decimal dprice) {
    for (PriceLot &l : lots_)
        if (l.key(key) == value) l.qty = l.qty + qty, l.rdprice = l.rdprice + rdprice, l.dprice = l.dprice + dprice;
}

void BillStock::move(MaterialStock &m, Decimal qty, Decimal cost) {
    if (!m.stocked) return;
    m.qty = m.qty + qty;
    m.cost = m.cost + cost;
}

void BillStock::place(MaterialStock &m, Decimal qty, Decimal cost) {
    m.stocked = true;
    m.qty = qty;
    m.cost = cost;
}
