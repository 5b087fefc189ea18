#pragma once
#include <QString>

// What the stock query's condition dialog asks for.
struct StockFilter {
    enum class Kind {
        Current,  // the stock of each material now
        Closed,   // the stock of each material at the close of period pid
        Lots,     // the stock lots still in store, with their sources
    };
    Kind kind = Kind::Current;
    qlonglong pid = 0;     // Closed: the period; Lots: received in it or before, when byperiod
    bool byperiod = false;
    QString mname;         // contained in the material name; empty for every name
    QString mtype;         // contained in the type; empty for every type
    QString cfcode;        // Lots: a source and every source below it; empty for every source
    QString bcode;         // a category and every category below it; empty for every category
    int imbilltype = 2;    // Lots: the receipt bill style, which chooses the price columns
};
