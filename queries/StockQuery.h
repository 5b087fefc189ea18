#pragma once
#include "ClientDataSet.h"
#include "StockFilter.h"

#include <QString>

class IniFile;
class TrmtDM;
class Workbook;

// The conditions of the stock query's dialog as they are remembered in the
// section "srg" of QueryCon.ini. Values read back are checked: a code must be
// digits, anything else gives the default.
struct SrgConditions {
    bool bcheckcycle = false;    // the period box
    QString mname;
    QString mtype;
    bool bcheckbreed = false;    // the by-source box
    QString mcf;                 // name and code of the picked source
    QString cfid;
    bool bcheckbalance = false;  // the by-category box
    QString mbreed;              // name and code of the picked category
    QString bid;

    void read(const IniFile &ini);
    void write(IniFile &ini) const;
    // The filter these conditions ask for; pid is the period picked in the
    // dialog's list (0 when none), imbilltype the receipt bill style.
    StockFilter filter(qlonglong pid, int imbilltype) const;
};

// What the stock query window shows and exports, without its widgets: the
// result rows and the kind of result they are, set only when a query runs.
class StockQuery {
public:
    enum class Result { None, Stock, Lots };

    explicit StockQuery(TrmtDM &dm);

    ClientDataSet cdsdetail;
    Result result() const { return result_; }
    // The receipt bill style the lots on screen were read under.
    int lotstyle() const { return lotstyle_; }

    // The current stock of a category's materials (the quick query).
    void quickquery(const QString &code, const QString &mname, bool nonzerocost, bool costwithoutqty);
    // The dialog's query.
    void query(const StockFilter &filter);
    // Empties the result (a cancelled dialog).
    void clear();
    // The export of the result on screen, on sheet 1: lots under the stock
    // detail head, from row 3 without a number column; any other result as a
    // numbered material list from row 3.
    void fillsheet(Workbook &book);

private:
    TrmtDM &dm_;
    Result result_ = Result::None;
    int lotstyle_ = 0;
};
