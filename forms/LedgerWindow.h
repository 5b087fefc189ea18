#pragma once
#include <QtGlobal>

class ClientDataSet;

// What the material sub-ledger window offers the query windows that open it
// by its class name: the query result whose rows it steps through (not owned,
// may be null), the material and period, and the loading of that period.
class LedgerWindow {
public:
    virtual ~LedgerWindow() = default;
    virtual void setcdsdetail(ClientDataSet *result) = 0;
    virtual void setMID(qint64 mid) = 0;
    virtual void setPid(qint64 pid) = 0;
    virtual void showMtrimexsrg(qint64 mid, qint64 pid) = 0;
};
