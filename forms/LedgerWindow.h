#pragma once
#include <QtGlobal>

class ClientDataSet;

// What the material sub-ledger offers the query windows that open it: the
// result rows whose current row its stepping follows (each with a field
// "mid"), the material and period it starts on, and the ledger shown.
class LedgerWindow {
public:
    virtual ~LedgerWindow() = default;
    virtual void setcdsdetail(ClientDataSet *rows) = 0;  // not owned
    virtual void setMID(qlonglong mid) = 0;
    virtual void setPid(int pid) = 0;
    virtual void showMtrimexsrg(qlonglong mid, int pid) = 0;
};
