#pragma once
#include <QString>
#include <vector>

// The fixed function tree of the main window: its groups, and for every leaf
// its function code, its caption, the window it opens and who may open it.
struct FunctionLeaf {
    int code;
    QString caption;
    QString window;          // registered name of the window
    QString managerMessage;  // refusal shown to users without the manager flag; empty: anybody
    bool newBill;            // the window opens on a new bill
};

struct FunctionGroup {
    QString caption;
    std::vector<FunctionLeaf> leaves;
};

QString functionTreeCaption();
const std::vector<FunctionGroup> &functionGroups();
// The leaf of a function code, or null for a code the tree does not hold.
const FunctionLeaf *functionLeaf(int code);
