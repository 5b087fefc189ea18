#pragma once
#include <QString>
#include <QVariantList>

// Pieces of the query windows' conditions, each with its values bound.

// The ids of the node of a coded tree with the code, and of every node below
// it through the parent links, as a select bound to one value (the code).
QString subtreeselect(const QString &table);

// The ids of every period, the closed ones and the current one, as a select:
// rows of all periods found through an index that leads with the period.
QString everyperiod();

// Appends " and column like ?" for a text the column must hold somewhere
// (its wildcards match themselves); nothing for an empty text.
void contains(QString &condition, QVariantList &params, const QString &column, const QString &text);
