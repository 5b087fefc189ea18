/*
 * Maps a bill placeholder text to the dataset column it names, using four fixed tables chosen by
 * bill type and part and matched on the exact text.
 */
#include "BillFieldName.h"

#include <array>
#include <utility>
#include <vector>

namespace {
using Table = std::vector<std::pair<const char16_t *, const char *>>;

// The handler of a bill (#交验员, #领用经办) is the employee its ckid or rcid
// names; the bill views give that employee's name as emyname.

const Table kReceiptHead = {
    {u"#材料来源", "prtname"},  {u"#币种", "cryname"},  {u"#备注", "remark"},
    {u"#票据字号", "billnum"},  {u"#入库日期", "bdate"}, {u"#计划编号", "ivoicenum"},
    {u"#制表人", "lister"},     {u"#审核人", "assessor"}, {u"#交验员", "emyname"},
};
// The same placeholder can name different columns on the two bill types: #采购单价 is rprice here but
// rsprice on an issue body.
const Table kReceiptBody = {
    {u"#材料名称", "mname"}, {u"#规格型号", "mtype"}, {u"#单位", "munit"}, {u"#数量", "Qty"},
    {u"#采购单价", "rprice"}, {u"#运什费", "expense"}, {u"#合计", "amount"}, {u"#单价", "Sprice"},
    {u"#复价", "Dprice"},    {u"#备注", "remark"},
};
const Table kIssueHead = {
    {u"#领用单位", "dptname"}, {u"#使用项目", "pjtname"}, {u"#出库日期", "bdate"}, {u"#票据编号", "billnum"},
    {u"#制表人", "lister"},    {u"#审核人", "assessor"},  {u"#领用经办", "emyname"}, {u"#备注", "remark"},
};
const Table kIssueBody = {
    {u"#材料名称", "mname"},   {u"#规格型号", "mtype"},   {u"#单位", "munit"},  {u"#数量", "qty"},
    {u"#采购币种", "currency"}, {u"#采购单价", "rsprice"}, {u"#采购复价", "rdprice"}, {u"#单价", "sprice"},
    {u"#复价", "dprice"},      {u"#备注", "remark"},
};
}

QString GetBillFieldName(const QString &text, int billtype, int part) {
    // Indexed [billtype][part]; for example, billtype 1 with part 0 picks kIssueHead.
    static const std::array<std::array<const Table *, 2>, 2> tables = {{{&kReceiptHead, &kReceiptBody},
                                                                         {&kIssueHead, &kIssueBody}}};
    // Out-of-range arguments return empty before the array is indexed.
    if (billtype < 0 || billtype > 1 || part < 0 || part > 1) return QString();
    // A linear scan in which the first exact, case-sensitive match wins; #备注 appears in every
    // table and maps to remark in each.
    for (const auto &[placeholder, column] : *tables[size_t(billtype)][size_t(part)])
        if (text == QStringView(placeholder)) return QString::fromLatin1(column);
    return QString();
}
