#pragma once
#include <QString>
#include <QVariantList>

// Pieces of the query windows' conditions, each with its values bound.

// The ids of the node of a coded tree with the code, and of every node below
// it through the parent links, as a select bound to one value (the code).
QString subtreeselect(const QString &table);

// Appends " and column like ?" for a text the column must hold somewhere
// (its wildcards match themselves); nothing for an empty text.
void contains(QString &condition, QVariantList &params, const QString &column, const QString &text);
