#pragma once
#include "Decimal.h"
#include "PriceModal.h"

#include <QtGlobal>
#include <array>
#include <deque>
#include <unordered_map>
#include <vector>

// What posting reads of a bill's materials once, under the bill's locks, and
// keeps as its lines write: the valuation mode and kind of each material's
// category, its stock row, whether it has a planned price; and the price lots
// the lines name.
struct MaterialStock {
    qlonglong mid = 0;
    bool found = false;  // its material row was read
    int pricemodal = 0, breedtype = 0;
    bool stocked = false;  // a stock row; qty and cost are what it holds
    Decimal qty, cost;
    bool planned = false;  // a planned price
    // Priced by lot: first in first out or at planned cost.
    bool bylot() const { return pricemodal == PriceModal::Fifo || pricemodal == PriceModal::Planned; }
};

// The column a lot is found by: the receipt line, the issue line or its own id.
enum class LotKey { iid, eid, fid };

struct PriceLot {
    qlonglong fid = 0;  // 0 for a lot this bill wrote
    qlonglong mid = 0, iid = 0, eid = 0;
    Decimal qty, rdprice, dprice;  // NULL reads as 0
    qlonglong key(LotKey k) const { return k == LotKey::iid ? iid : k == LotKey::eid ? eid : fid; }
};

class BillStock {
public:
    MaterialStock &material(qlonglong mid);
    // A material the lines name (not 0) whose row was not found.
    bool missesmaterial() const;
    // The lot of lowest id with the key, or a lot this bill wrote; null when none.
    const PriceLot *lot(LotKey key, qlonglong value) const;
    bool lotofmaterial(LotKey key, qlonglong value, qlonglong mid) const;
    // Lots in id order, then the ones this bill writes in their order.
    void addlot(const PriceLot &lot);
    // A lot read later by its id takes the place of the same lot this bill wrote.
    void mergelot(const PriceLot &lot);
    // Every lot with the key gets the values, as an update by that key does.
    void setlots(LotKey key, qlonglong value, Decimal qty, Decimal rdprice, Decimal dprice);
    void movelots(LotKey key, qlonglong value, Decimal qty, Decimal rdprice, Decimal dprice);
    // The stock row takes a movement (when there is one) or is written anew.
    static void move(MaterialStock &m, Decimal qty, Decimal cost);
    static void place(MaterialStock &m, Decimal qty, Decimal cost);

private:
    // Positions in lots_ of the lots with a key value, in lots_ order.
    using Positions = std::vector<std::size_t>;
    const Positions *positions(LotKey key, qlonglong value) const;
    void index(std::size_t pos);

    std::unordered_map<qlonglong, MaterialStock> materials_;
    std::deque<PriceLot> lots_;
    std::array<std::unordered_map<qlonglong, Positions>, 3> bykey_;
};
