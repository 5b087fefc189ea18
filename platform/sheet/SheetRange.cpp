/*
 * Parses A1-style range texts into ordered cell rectangles and forwards block-wide settings to the
 * owning worksheet. Sizes are set one row or column at a time, and each formatting call adds one
 * style layer.
 */
#include "SheetRange.h"

#include "CellValue.h"
#include "Worksheet.h"

#include <QRegularExpression>

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Once the value passes the last column it returns -1, so XFD gives 16384 and XFE gives -1.
int columnNumber(const QString &letters) {
    qint64 n = 0;
    for (const QChar ch : letters) {
        n = n * 26 + (ch.toUpper().unicode() - 'A' + 1);
        if (n > kMaxColumns) return -1;
    }
    return int(n);
}

}  // namespace

CellRect parseRangeText(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([A-Za-z]{1,3})([0-9]{1,7})(?::([A-Za-z]{1,3})([0-9]{1,7}))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) throw SheetError(QStringLiteral("单元格区域无效：%1").arg(text));
    const int c1 = columnNumber(m.captured(1));
    const int r1 = m.captured(2).toInt();
    const int c2 = m.captured(3).isEmpty() ? c1 : columnNumber(m.captured(3));
    const int r2 = m.captured(4).isEmpty() ? r1 : m.captured(4).toInt();
    // A column of -1 and a row of 0 both fail here. The corners are then ordered, so J20:A1 gives
    // rows 1–20 and columns 1–10.
    if (c1 < 1 || c2 < 1 || r1 < 1 || r2 < 1 || r1 > kMaxRows || r2 > kMaxRows)
        throw SheetError(QStringLiteral("单元格区域无效：%1").arg(text));
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

void SheetRange::Merge() { sheet_->addMerge(rect_); }

void SheetRange::setRowHeight(double points) {
    // Each row is checked on its own, so a refused row leaves the rows before it already changed.
    for (int r = rect_.firstRow; r <= rect_.lastRow; ++r) sheet_->setRowHeight(r, points);
}

void SheetRange::setColumnWidth(double width) {
    for (int c = rect_.firstCol; c <= rect_.lastCol; ++c) sheet_->setColumnWidth(c, width);
}

void SheetRange::setHorizontalAlignment(HAlign align) {
    // Only one member is set, so when layers are folded with CellStyle::apply this layer changes
    // just that attribute.
    CellStyle s;
    s.align = align;
    sheet_->addStyle(rect_, s);
}

void SheetRange::setFontSize(double points) {
    CellStyle s;
    s.fontSize = points;
    sheet_->addStyle(rect_, s);
}

void SheetRange::setBold(bool bold) {
    CellStyle s;
    s.bold = bold;
    sheet_->addStyle(rect_, s);
}

void SheetRange::setBorders() {
    CellStyle s;
    s.borders = true;
    sheet_->addStyle(rect_, s);
}
