#pragma once
#include "CaptionList.h"

#include <QString>
#include <QVector>

// One merged block of a grid's head rows, with its centred caption.
struct HeadBlock {
    int col = 0;
    int row = 0;
    int colSpan = 1;
    int rowSpan = 1;
    QString text;
    bool operator==(const HeadBlock &) const = default;
};
using HeadBlocks = QVector<HeadBlock>;

// The head layouts of the statistics grids: the blocks each head painter
// draws. A group spans two columns, with 数量 and 金额 below it.
HeadBlocks DrawHeadCategorySum();
HeadBlocks DrawHeadMaterialSum();
HeadBlocks DrawHeadMaterialStock();
HeadBlocks DrawHeadInOutSum();
HeadBlocks DrawHeadInOutDetail();
HeadBlocks DrawHeadTurnoverStock();
HeadBlocks DrawHeadTurnoverIssue();
// Three head rows: the group over columns 2 and 3, then a column pair per
// item from the first item column f.
HeadBlocks DrawHeadBalance(int f, const CaptionItems &list, const QString &group);
HeadBlocks DrawHeadAllocation(int f, const CaptionItems &list);
