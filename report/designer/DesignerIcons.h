#pragma once
#include <QIcon>

// The pictures of the designer's second tool bar, drawn here.
enum class DesignerIcon {
    CellProperty,
    BodyLine,
    DeleteLine,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignTop,
    AlignMiddle,
    AlignBottom,
    NoBorder,
    BottomBorder,
    AllBorders,
    Font,
    Merge
};

QIcon designerIcon(DesignerIcon which);
