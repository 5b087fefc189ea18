#include "OpeningStockText.h"

#include "DataProcess.h"

QVector<QStringList> readtabbedtext(const QString &text) {
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool cellstart = true;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < n && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"' && cellstart) {
            quoted = true;
            cellstart = false;
        } else if (c == '\t') {
            row << cell;
            cell.clear();
            cellstart = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            cellstart = true;
        } else {
            cell += c;
            cellstart = false;
        }
    }
    if (!cellstart || !cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

namespace {

QString cellof(const QStringList &row, int column) { return column <= row.size() ? row[column - 1].trimmed() : QString(); }

// A plain decimal number as the import takes it: digits with at most one point.
std::optional<Decimal> plainnumber(const QString &text) {
    if (!IsNumericStr(text)) return std::nullopt;
    return Decimal::parse(text);
}

}  // namespace

OpeningStockReading readopeningstock(const QString &text, bool listonly) {
    OpeningStockReading reading;
    const QVector<QStringList> cells = readtabbedtext(text);
    for (int i = 0;; ++i) {
        const QStringList row = i < cells.size() ? cells[i] : QStringList();
        const QString at = QStringLiteral("第%1行：").arg(i + 1);
        OpeningStockRow r{cellof(row, 1), cellof(row, 2), cellof(row, 3), {}, {}, {}};
        const QString qty = cellof(row, 4);
        if (r.mname.isEmpty() || r.munit.isEmpty() || (!listonly && qty.isEmpty())) {
            reading.message = QStringLiteral("倒入完成");
            reading.complete = true;
            return reading;
        }
        if (!listonly) {
            const std::optional<Decimal> q = plainnumber(qty);
            if (!q) {
                reading.message = at + QStringLiteral("**数量**倒入非数据值，倒入无效！");
                return reading;
            }
            const QString amount = cellof(row, 5);
            const std::optional<Decimal> a = amount.isEmpty() ? std::optional<Decimal>(Decimal()) : plainnumber(amount);
            if (!a) {
                reading.message = at + QStringLiteral("**金额**值倒入非数据值，倒入无效！");
                return reading;
            }
            r.qty = *q;
            r.dprice = *a;
            r.remark = cellof(row, 6);
        }
        const QString refused = checkopeningstockrow(r, i + 1, listonly);
        if (!refused.isEmpty()) {
            reading.message = refused;
            return reading;
        }
        reading.rows << r;
    }
}
