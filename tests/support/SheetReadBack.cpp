/*
 * Runs the configured Python reader over a workbook and keeps the JSON it prints. ReadSheet
 * answers each query by looking up keys in one sheet's object, and missing keys fall back to the
 * defaults in the header.
 */
#include "SheetReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <cmath>
#include <stdexcept>

QStringList ReadSheet::merges() const {
    QStringList list;
    for (const QJsonValue &v : o_["merges"].toArray()) list << v.toString();
    return list;
}

QString ReadSheet::text(const QString &cell) const {
    const QJsonValue v = info(cell)["v"];
    // Numbers are written in general format with 15 significant digits, so 12.0 reads "12" and 0.1
    // reads "0.1".
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QStringList ReadSheet::row(int row, int columns) const {
    QStringList texts;
    // Each column letter is 'A' plus its index, one letter per column.
    for (int c = 0; c < columns; ++c) texts << text(QString(QChar('A' + c)) + QString::number(row));
    return texts;
}

SheetReadBack::SheetReadBack(const QString &path) {
    QProcess p;
    p.start(QStringLiteral(VELLUMARK_SHEET_PYTHON), {QStringLiteral(VELLUMARK_SHEET_DUMP), path});
    // A reader that runs past 60 seconds or exits non-zero throws, with its standard error in the
    // message.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("sheet reader failed: " + p.readAllStandardError().toStdString());
    QJsonParseError err;
    root_ = QJsonDocument::fromJson(p.readAllStandardOutput(), &err).object();
    if (err.error != QJsonParseError::NoError) throw std::runtime_error("sheet reader gave no JSON");
}

int SheetReadBack::count() const { return int(root_["sheets"].toArray().size()); }

ReadSheet SheetReadBack::sheet(int index) const { return ReadSheet(root_["sheets"].toArray()[index].toObject()); }

double storedWidth(double width) {
    // Character units become whole pixels of a 7-pixel digit, plus 5 pixels of padding, in 1/256ths.
    const int pixels = int(width * 7 + 0.5) + 5;
    // For a width of 10: int(70.5) is 70 pixels, plus 5 makes 75; 75/7*256 is 2742.857, which
    // floors to 2742; 2742/256 gives 10.7109375.
    return std::floor(pixels / 7.0 * 256) / 256;
}
