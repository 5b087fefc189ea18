#pragma once
#include <QColor>
#include <QString>
#include <Qt>

class ClientDataSet;

// One column of a data grid: the dataset field it shows and how.
struct GridColumn {
    enum class Footer { None, Text, Sum };

    QString field;   // dataset field, matched without regard to case
    QString title;   // "group|caption" puts the column under a caption shared with its neighbours
    int width = 64;  // pixels, or a proportion when the grid fits its columns to its width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment titleAlignment = Qt::AlignCenter;
    bool visible = true;
    bool readOnly = false;
    int maxLength = 0;  // longest text the cell editor takes; 0 is no limit
    int places = -1;    // decimals shown for numbers; -1 shows them as stored
    // What the cell editor of a text takes (a regular expression, "" takes
    // all) and the reason shown when a key is refused ("只能由字母组成").
    QString inputPattern;
    QString inputRule;

    // Footer: a fixed text or the sum of the column.
    Footer footer = Footer::None;
    QString footerText;
    QColor footerColour;  // invalid: the grid's text colour
    Qt::Alignment footerAlignment = Qt::AlignRight | Qt::AlignVCenter;

    // Lookup: the cell holds a key of lookupList and shows its lookupName,
    // and its editor is a drop-down list of those names.
    ClientDataSet *lookupList = nullptr;
    QString lookupKey;
    QString lookupName;

    QString group() const { return title.contains('|') ? title.section('|', 0, 0) : QString(); }
    QString caption() const { return title.contains('|') ? title.section('|', 1) : title; }
};
