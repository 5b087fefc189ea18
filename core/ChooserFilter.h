#pragma once
#include <QString>

// The category rows a chooser reads and the name fragment they must contain.
struct ChooserFilter {
    enum class Scope {
        Own,       // only the chooser's own condition
        Filed,     // materials filed directly under the category (bid)
        Category,  // rows of the category's code itself
        Subtree,   // rows of the category and of every category below it
    };
    Scope scope = Scope::Own;
    qlonglong bid = 0;
    QString code;
    QString name;  // contained in the material name; empty for every name
};
