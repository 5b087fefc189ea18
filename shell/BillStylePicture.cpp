/*
 * Turns the issue flag and style into a title, a list of header fields and a list of column
 * titles, then paints them as a small bill. The title is centred at the top, with the fields below
 * it three to a row, each with an underline. Next comes a table of five empty lines, whose header
 * has two levels when any column title holds a '|'. A total line and a signature line close the
 * bill.
 */
#include "BillStylePicture.h"

#include <QPainter>

BillStylePicture::BillStylePicture(bool issue, int style, QWidget *parent) : QWidget(parent) {
    setMinimumSize(sizeHint());
    if (!issue) {
        // value(style - 1) gives an empty title for a style outside 1 to 3 instead of failing.
        title_ = QStringList{"材料入库单（成品型）", "材料入库单（运杂类）", "材料入库单（多币种）"}.value(style - 1);
        fields_ = {"材料来源", "票据编号", "入库日期", "交验员"};
        if (style == 3) fields_ << "采购币种";
        // Style 2 and style 3 put their price columns under different group headings. Style 3 also
        // adds a currency field and renames column 4.
        const QString real = style == 2 ? "实际价格|" : "采购币种实际价格|";
        const QString book = style == 2 ? "计划价格|" : "折合结算币种价格|";
        columns_ = style == 1 ? QStringList{"材料名称", "规格型号", "单位", "数量", "单价", "复价", "备注"}
                              : QStringList{"材料名称", "规格型号", "单位", "数量", real + "实价", real + "运什费",
                                            real + "合计", book + "单价", book + "复价", "备注"};
        // Index 4 is the first grouped column, so in style 3 it becomes the unit price of the same
        // real-price group.
        if (style == 3) columns_[4] = real + "单价";
    } else {
        // Any issue style other than 1 gets the second title and the ten-column layout.
        title_ = style == 1 ? "材料出库单（普通型）" : "材料出库单（多币种）";
        fields_ = {"领用单位", "使用项目", "票据编号", "领用日期", "领用经办"};
        const QString real = "采购币种实际价格|", book = "折合结算币种价格|";
        columns_ = style == 1 ? QStringList{"材料名称", "规格型号", "计量单位", "数量", "单价", "复价", "备注"}
                              : QStringList{"材料名称", "规格型号", "计量单位", "数量", real + "币种", real + "单价",
                                            real + "复价", book + "单价", book + "复价", "备注"};
    }
}

void BillStylePicture::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const int margin = 12, w = width() - 2 * margin;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(margin, 6, w, 24), Qt::AlignCenter, title_);

    font.setPixelSize(10);
    font.setBold(false);
    p.setFont(font);
    // Fields flow left to right, three to a row, each row 16 pixels below the last. The underline
    // starts 52 pixels into the cell, after the caption.
    const int perRow = 3, fieldWidth = w / perRow;
    for (int i = 0; i < fields_.size(); ++i) {
        const QRect r(margin + (i % perRow) * fieldWidth, 34 + (i / perRow) * 16, fieldWidth - 6, 14);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fields_[i] + "：");
        p.drawLine(r.left() + 52, r.bottom(), r.right(), r.bottom());
    }

    const bool twoLevels = columns_.join(QString()).contains('|');
    // The table starts 8 pixels below the last field row. For example, 5 fields make (5 + 2) / 3 =
    // 2 rows, so top = 34 + 32 + 8 = 74.
    const int top = 34 + int((fields_.size() + perRow - 1) / perRow) * 16 + 8;
    // A two-level header is 30 pixels, split into two halves of 15; a one-level header is 18.
    const int head = twoLevels ? 30 : 18, rows = 5, rowHeight = 16;
    const int bottom = top + head + rows * rowHeight;
    // Integer division can leave the table short of w. For example, at the minimum width w = 456,
    // and 10 columns get 45 pixels each, a 450-pixel table.
    const int colWidth = w / int(columns_.size());
    p.drawRect(margin, top, colWidth * int(columns_.size()), bottom - top);
    for (int r = 0; r <= rows; ++r) p.drawLine(margin, top + head + r * rowHeight, margin + colWidth * int(columns_.size()), top + head + r * rowHeight);
    QString group;
    for (int c = 0; c < columns_.size(); ++c) {
        const int x = margin + c * colWidth;
        const QStringList parts = columns_[c].split('|');
        // A divider inside a group starts at the header's middle, so the group title above spans
        // its columns unbroken. Every other divider runs the full height.
        if (c > 0) p.drawLine(x, parts.size() == 2 && parts[0] == group ? top + head / 2 : top, x, bottom);
        if (parts.size() == 2) {
            // The first column of a group counts the following titles that share its prefix, and
            // draws the group title and its underline across all of them.
            if (parts[0] != group) {
                int span = 0;
                while (c + span < columns_.size() && columns_[c + span].startsWith(parts[0] + "|")) ++span;
                p.drawText(QRect(x, top, colWidth * span, head / 2), Qt::AlignCenter, parts[0]);
                p.drawLine(x, top + head / 2, x + colWidth * span, top + head / 2);
            }
            p.drawText(QRect(x, top + head / 2, colWidth, head / 2), Qt::AlignCenter, parts[1]);
            // group keeps the current group name so the next column can tell whether it continues
            // that group. A one-level column clears it.
            group = parts[0];
        } else {
            p.drawText(QRect(x, top, colWidth, head), Qt::AlignCenter, parts[0]);
            group.clear();
        }
    }
    p.drawText(QRect(margin + 4, bottom + 4, w, 14), Qt::AlignLeft | Qt::AlignVCenter, "合计");
    p.drawText(QRect(margin, bottom + 20, w, 14), Qt::AlignLeft | Qt::AlignVCenter, "制表人：          审核人：");
}
