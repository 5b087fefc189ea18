/*
 * Builds the grid columns of the receipt and issue return choosers from the bill style being
 * entered. Styles without price groups get one narrow set that already holds unit price, amount
 * and remark. The other styles get a wide head, then price columns in two groups whose titles
 * share the text before the bar, then a remark.
 */
#include "ReturnColumns.h"

#include "Basicdetail.h"

namespace {
// Numeric columns are right aligned and vertically centred.
GridColumn number(const char *field, const QString &title, int width) {
    GridColumn c = choosercolumn(field, title, width);
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

// Date, number, material and quantity; narrow in the first style.
QVector<GridColumn> head(bool narrow, const QString &billnum) {
    // The narrow set is complete on its own, and only here is the caller's title for the bill
    // number used.
    if (narrow)
        return {choosercolumn("bdate", QStringLiteral("日期"), 50), choosercolumn("billnum", billnum, 60),
                choosercolumn("mname", QStringLiteral("材料名称"), 60), choosercolumn("mtype", QStringLiteral("规格型号"), 60),
                choosercolumn("munit", QStringLiteral("单位"), 40, true), number("qty", QStringLiteral("数量"), 40),
                number("sprice", QStringLiteral("单价"), 50), number("dprice", QStringLiteral("复价"), 50),
                choosercolumn("remark", QStringLiteral("备注"), 60)};
    // The wide head stops at the quantity, so the caller must append the prices and the remark;
    // the billnum argument is ignored here.
    return {choosercolumn("bdate", QStringLiteral("日期"), 80), choosercolumn("billnum", QStringLiteral("编号"), 100),
            choosercolumn("mname", QStringLiteral("名称"), 100), choosercolumn("mtype", QStringLiteral("规格"), 90),
            choosercolumn("munit", QStringLiteral("单位"), 60, true), number("qty", QStringLiteral("数量"), 60)};
}
}

QVector<GridColumn> receiptreturncolumns(int style) {
    // Style 1 and any style other than 2 or 3 fall back to the narrow set.
    if (style != 2 && style != 3) return head(true, QStringLiteral("票据编号"));
    // Style 2 groups the real purchase price against the planned price; style 3 groups the
    // purchase-currency price against the price converted to the balance currency.
    const QString bought = style == 2 ? QStringLiteral("实际采购价格|") : QStringLiteral("采购币种价格|");
    const QString priced = style == 2 ? QStringLiteral("计划价格|") : QStringLiteral("折结算币种价|");
    // Only the amount's title differs between the two wide styles.
    return head(false, {}) << number("rprice", bought + QStringLiteral("原价"), 60)
                           << number("expense", bought + QStringLiteral("杂费"), 60)
                           << number("amount", bought + (style == 2 ? QStringLiteral("总价") : QStringLiteral("合计")), 70)
                           << number("sprice", priced + QStringLiteral("单价"), 60)
                           << number("dprice", priced + QStringLiteral("复价"), 70)
                           << choosercolumn("remark", QStringLiteral("备注"), 80);
}

QVector<GridColumn> issuereturncolumns(int style) {
    // Only style 2 issue bills show the currency and purchase-currency prices, the same fields
    // IssueReturnChooser copies into a line.
    if (style != 2) return head(true, QStringLiteral("编号"));
    return head(false, {}) << choosercolumn("currency", QStringLiteral("采购币种价格|币种"), 60)
                           << number("rsprice", QStringLiteral("采购币种价格|单价"), 60)
                           << number("rdprice", QStringLiteral("采购币种价格|复价"), 70)
                           << number("sprice", QStringLiteral("折结算币种价|单价"), 60)
                           << number("dprice", QStringLiteral("折结算币种价|复价"), 70)
                           << choosercolumn("remark", QStringLiteral("备注"), 80);
}
