#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// One worksheet of a workbook file as an independent reader (openpyxl) sees it.
class ReadSheet {
public:
    explicit ReadSheet(const QJsonObject &o) : o_(o) {}
    QString name() const { return o_["name"].toString(); }
    bool landscape() const { return o_["landscape"].toBool(); }
    QStringList merges() const;
    int maxRow() const { return o_["max_row"].toInt(); }
    // Width as stored (character units plus the cell padding); 0 when not set.
    double width(const QString &column) const { return o_["widths"].toObject()[column].toDouble(); }
    double height(int row) const { return o_["heights"].toObject()[QString::number(row)].toDouble(); }

    bool has(const QString &cell) const { return o_["cells"].toObject().contains(cell); }
    // "s" text, "n" number, "d" date, "e" empty.
    QString type(const QString &cell) const { return info(cell)["t"].toString("e"); }
    QString text(const QString &cell) const;  // texts as they stand, numbers as general-format texts
    double number(const QString &cell) const { return info(cell)["v"].toDouble(); }
    bool bold(const QString &cell) const { return info(cell)["bold"].toBool(); }
    double size(const QString &cell) const { return info(cell)["size"].toDouble(); }
    QString align(const QString &cell) const { return info(cell)["align"].toString("general"); }
    QString numberFormat(const QString &cell) const { return info(cell)["format"].toString("General"); }
    QString border(const QString &cell) const { return info(cell)["border"].toString("none"); }
    // The texts of a row from column A on, up to the last column given.
    QStringList row(int row, int columns) const;

private:
    QJsonObject info(const QString &cell) const { return o_["cells"].toObject()[cell].toObject(); }
    QJsonObject o_;
};

// Reads a workbook file; throws std::runtime_error when the reader fails.
class SheetReadBack {
public:
    explicit SheetReadBack(const QString &path);
    int count() const;
    ReadSheet sheet(int index) const;  // from 0

private:
    QJsonObject root_;
};

// The width a column of the given character width is stored with.
double storedWidth(double width);
