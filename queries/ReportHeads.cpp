/*
 * Builds the block lists of the statistics grid heads from three helpers. columns adds single
 * columns over all head rows. group adds a two-column caption with one sub-caption per column in
 * the last row. items adds an over-caption spanning every item pair, with each item's group below
 * it. The public builders combine these at fixed column positions.
 */
#include "ReportHeads.h"

namespace {
// Single columns over every head row.
void columns(HeadBlocks &blocks, const QStringList &captions, int rows, int from = 0) {
    for (int i = 0; i < captions.size(); ++i) blocks.push_back({from + i, 0, 1, rows, captions[i]});
}

// A group over two columns of the rows above the last, 数量 and 金额 in the last.
void group(HeadBlocks &blocks, int col, int rows, const QString &caption, int topRow = 0,
           const QStringList &subs = {"数量", "金额"}) {
    // The caption fills the rows from topRow down to the one above the last: with 3 rows and
    // topRow 1 it covers row 1 only, and the sub-captions take row 2.
    blocks.push_back({col, topRow, 2, rows - 1 - topRow, caption});
    blocks.push_back({col, rows - 1, 1, 1, subs[0]});
    blocks.push_back({col + 1, rows - 1, 1, 1, subs[1]});
}

HeadBlocks items(HeadBlocks blocks, int f, const CaptionItems &list, const QString &over) {
    // An empty list adds no over-caption, which would otherwise span zero columns.
    if (list.isEmpty()) return blocks;
    blocks.push_back({f, 0, 2 * int(list.size()), 1, over});
    for (int i = 0; i < list.size(); ++i) group(blocks, f + 2 * i, 3, list[i].caption, 1);
    return blocks;
}

const QStringList kMaterialColumns = {"序号", "材料名称", "规格型号", "单位"};

// The material columns over two rows, then the groups.
HeadBlocks materialgroups(const QStringList &groups) {
    HeadBlocks blocks;
    columns(blocks, kMaterialColumns, 2);
    for (int i = 0; i < groups.size(); ++i) group(blocks, 4 + 2 * i, 2, groups[i]);
    return blocks;
}
}

HeadBlocks DrawHeadCategorySum() {
    HeadBlocks blocks;
    columns(blocks, {"序号", "分类项", "数量", "金额", "备注"}, 1);
    return blocks;
}

HeadBlocks DrawHeadMaterialSum() {
    HeadBlocks blocks;
    columns(blocks, kMaterialColumns + QStringList{"数量", "金额", "备注"}, 1);
    return blocks;
}

HeadBlocks DrawHeadMaterialStock() { return DrawHeadMaterialSum(); }

HeadBlocks DrawHeadInOutSum() {
    HeadBlocks blocks;
    columns(blocks, {"序号", "分类名称"}, 2);
    const QStringList groups = {"上期结存", "本期收入", "本期支出", "本期结存"};
    for (int i = 0; i < groups.size(); ++i) group(blocks, 2 + 2 * i, 2, groups[i]);
    return blocks;
}

HeadBlocks DrawHeadInOutDetail() { return materialgroups({"期初", "收入", "支出", "结存"}); }

HeadBlocks DrawHeadTurnoverStock() { return materialgroups({"总计", "在库", "在用"}); }

HeadBlocks DrawHeadTurnoverIssue() {
    HeadBlocks blocks;
    columns(blocks, {"序号", "领用单位", "材料名称", "规格型号", "单位"}, 2);
    // The 期初 and 期末 groups put 日期 and 数量 under columns 5–6 and 7–8 instead of 数量 and 金额.
    group(blocks, 5, 2, "期初", 0, {"日期", "数量"});
    group(blocks, 7, 2, "期末", 0, {"日期", "数量"});
    blocks.push_back({9, 0, 1, 2, "备注"});
    return blocks;
}

HeadBlocks DrawHeadBalance(int f, const CaptionItems &list, const QString &groupCaption) {
    HeadBlocks blocks;
    // Three rows: the two columns span them all, the group caption covers rows 0 and 1, and the
    // item groups start at column f as given.
    columns(blocks, {"序号", "分类名称"}, 3);
    group(blocks, 2, 3, groupCaption);
    return items(blocks, f, list, "其           中");
}

HeadBlocks DrawHeadAllocation(int f, const CaptionItems &list) {
    HeadBlocks blocks;
    columns(blocks, {"序号", "名称", "规格", "单位"}, 3);
    group(blocks, 4, 3, "在用");
    return items(blocks, f, list, "其中");
}
