/*
 * Holds numbered worksheets made on demand and writes them as one file after checking the sheet
 * names.
 */
#include "Workbook.h"

#include "XlsxOutput.h"

#include <QSet>

Workbook::Workbook() = default;

Workbook::~Workbook() = default;

Worksheet &Workbook::Worksheets(int n) {
    if (n < 1 || n > 255) throw SheetError(QStringLiteral("工作表序号无效：%1").arg(n));
    while (Count() < n) sheets_.push_back(std::make_unique<Worksheet>(QStringLiteral("Sheet%1").arg(Count() + 1)));
    return *sheets_[size_t(n - 1)];
}

void Workbook::save(const QString &path) const {
    QSet<QString> names;
    for (const auto &s : sheets_) {
        const QString key = s->Name().toLower();
        // Names are compared lower-cased, so Sheet1 and SHEET1 clash.
        if (names.contains(key)) throw SheetError(QStringLiteral("工作表名称重复：%1").arg(s->Name()));
        names.insert(key);
    }
    writeXlsx(*this, path);
}
