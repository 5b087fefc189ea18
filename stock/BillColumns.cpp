/*
 * Builds the column lists of bill-line grids for receipt and issue bills from a style number.
 * Every list starts with name, specification, unit and quantity, with the name column carrying the
 * total label and quantity summed. Receipt styles 2 and 3 and issue style 2 add price columns
 * whose titles share a prefix before "|"; any other style gets the plain price, amount and remark
 * columns.
 */
#include "BillColumns.h"

namespace {
using F = BillColumn::Footer;

// Name, type and unit lead every column set; the quantity follows.
QVector<BillColumn> lead(int name, int type, int unit, int qty, const QString &unittitle) {
    return {{"mname", QStringLiteral("材料名称"), name, false, F::Total},
            {"mtype", QStringLiteral("规格型号"), type, false, F::None},
            {"munit", unittitle, unit, true, F::None},
            {"qty", QStringLiteral("数量"), qty, false, F::Sum}};
}

QVector<BillColumn> plain(const QString &unittitle) {
    // The plain set has seven columns totalling 770 pixels: 130+100+80+80+80+100+200.
    QVector<BillColumn> c = lead(130, 100, 80, 80, unittitle);
    c << BillColumn{"sprice", QStringLiteral("单价"), 80, false, F::None}
      << BillColumn{"dprice", QStringLiteral("复价"), 100, false, F::Sum}
      << BillColumn{"remark", QStringLiteral("备注"), 200, false, F::None};
    return c;
}
}

QVector<BillColumn> receiptcolumns(int style) {
    // Any style other than 2 or 3, including 0 or a negative number, gets the plain set.
    if (style != 2 && style != 3) return plain(QStringLiteral("单位"));
    // Style 2 groups actual against planned prices; style 3 groups purchase-currency prices
    // against settlement-currency prices.
    const QString actual = style == 2 ? QStringLiteral("实际价格|") : QStringLiteral("采购币种实际价格|");
    const QString priced = style == 2 ? QStringLiteral("计划价格|") : QStringLiteral("折合结算币种价格|");
    // Narrower lead columns make room for the extra prices; style 2 or 3 totals 780 pixels over
    // ten columns.
    QVector<BillColumn> c = lead(110, 80, 60, 60, QStringLiteral("单位"));
    c << BillColumn{"rprice", actual + (style == 2 ? QStringLiteral("实价") : QStringLiteral("单价")), 60, false, F::None}
      << BillColumn{"expense", actual + QStringLiteral("运什费"), 60, false, F::Sum}
      << BillColumn{"amount", actual + QStringLiteral("合计"), 70, false, F::Sum}
      << BillColumn{"sprice", priced + QStringLiteral("单价"), 60, false, F::None}
      << BillColumn{"dprice", priced + QStringLiteral("复价"), 70, false, F::Sum}
      << BillColumn{"remark", QStringLiteral("备注"), 150, false, F::None};
    return c;
}

QVector<BillColumn> issuecolumns(int style) {
    QVector<BillColumn> c;
    if (style != 2) {
        c = plain(QStringLiteral("计量单位"));
    } else {
        c = lead(110, 80, 60, 60, QStringLiteral("计量单位"));
        c << BillColumn{"currency", QStringLiteral("采购币种实际价格|币种"), 60, false, F::None}
          << BillColumn{"rsprice", QStringLiteral("采购币种实际价格|单价"), 60, false, F::None}
          << BillColumn{"rdprice", QStringLiteral("采购币种实际价格|复价"), 70, false, F::Sum}
          << BillColumn{"sprice", QStringLiteral("折合结算币种价格|单价"), 60, false, F::None}
          << BillColumn{"dprice", QStringLiteral("折合结算币种价格|复价"), 70, false, F::Sum}
          << BillColumn{"remark", QStringLiteral("备注"), 150, false, F::None};
    }
    // The amounts follow the quantity and the snapshot the line was made from.
    for (BillColumn &column : c) column.computed = column.field == "dprice" || column.field == "rdprice";
    return c;
}
