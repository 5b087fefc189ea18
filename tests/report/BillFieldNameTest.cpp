/*
 * Checks which dataset column GetBillFieldName gives a bill placeholder for a bill type and a part
 * (0 head, 1 body); an empty result means the placeholder names no column there.
 */
#include "BillFieldName.h"

#include <gtest/gtest.h>

TEST(GetBillFieldName, PicksTheTableOfTheBillTypeAndPart) {
    const struct {
        const char16_t *text;
        int billtype, part;
        const char *column;
    } cases[] = {
        {u"#材料来源", 0, 0, "prtname"}, {u"#交验员", 0, 0, "emyname"},  {u"#数量", 0, 1, "Qty"},
        {u"#运什费", 0, 1, "expense"},  {u"#复价", 0, 1, "Dprice"},     {u"#领用单位", 1, 0, "dptname"},
        {u"#领用经办", 1, 0, "emyname"}, {u"#数量", 1, 1, "qty"},        {u"#采购单价", 1, 1, "rsprice"},
        {u"#采购单价", 0, 1, "rprice"},  {u"#备注", 1, 1, "remark"},
        // Placeholders of another table, bill type or part name nothing; the text must match whole.
        {u"#运什费", 1, 1, ""},         {u"#材料来源", 0, 1, ""},        {u"#材料名称", 2, 1, ""},
        {u"#材料名称", 0, 2, ""},       {u"#材料名称", -1, 1, ""},       {u"#材料名称 ", 0, 1, ""},
        {u"材料名称", 0, 1, ""},        {u"", 0, 0, ""},
    };
    // The failure message shows the text and both numbers, since several cases share a text.
    for (const auto &c : cases)
        EXPECT_EQ(GetBillFieldName(QString::fromUtf16(c.text), c.billtype, c.part), QString::fromLatin1(c.column))
            << QString::fromUtf16(c.text).toStdString() << " " << c.billtype << " " << c.part;
}
