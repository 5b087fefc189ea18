#pragma once
#include <QtGlobal>

// What a bill window offers the windows that open it: a new bill, or a
// stored bill by its header id. The main window and the query windows reach
// a bill window through this, whatever its class.
class BillWindow {
public:
    virtual ~BillWindow() = default;
    virtual void newbill() = 0;
    virtual void showbill(qint64 id) = 0;
};
