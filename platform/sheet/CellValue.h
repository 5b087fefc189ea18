#pragma once
#include <QDateTime>
#include <QString>
#include <stdexcept>

// A failure of the workbook layer: a bad range text or sheet name, a refused
// merge, a write to rows already streamed out, or a file that cannot be saved.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The value of one cell: nothing, a text, a number, a date or a date with a time of day.
class CellValue {
public:
    enum class Kind : quint8 { Empty, Text, Number, Date, DateTime };

    CellValue() = default;
    static CellValue text(const QString &text);
    static CellValue number(double value);
    // A number shown with exactly places decimals (0 to 4) by its cell's number format.
    static CellValue number(double value, int places);
    // A date cell; a time of day other than midnight makes it a date-time cell,
    // an invalid value an empty cell.
    static CellValue date(const QDateTime &value);

    Kind kind() const { return kind_; }
    const QString &textValue() const { return text_; }
    double numberValue() const { return number_; }
    // The decimals a number shows; -1 for the general format.
    int places() const { return places_; }
    const QDateTime &dateValue() const { return date_; }
    // The characters a number or a date takes as its cell shows it; 0 for a
    // text or an empty cell (a text runs on over its neighbours, a figure
    // that does not fit shows as "####").
    int figureLength() const;

    bool operator==(const CellValue &o) const;

private:
    Kind kind_ = Kind::Empty;
    qint8 places_ = -1;
    double number_ = 0;
    QString text_;
    QDateTime date_;
};

// Letters of a column counted from 1 (1 A, 27 AA, 703 AAA); "" below 1.
QString columnLetters(int column);
