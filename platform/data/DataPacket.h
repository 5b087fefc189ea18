#pragma once
#include "Decimal.h"

#include <QBitArray>
#include <QString>
#include <QVariant>
#include <QVector>

// The types the data layer gives field values.
//   Integer: qlonglong   Decimal: Decimal   Flag: bool   DateTime: QDateTime
//   Text: QString        Blob: QByteArray   a null value is an invalid QVariant
// A date-time is the clock reading stored, with no zone: held in UTC so that
// no local-time rule (a daylight-saving change) moves or refuses it.
enum class FieldType { Integer, Decimal, Flag, DateTime, Text, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
};

// Status of a row of a packet; the change log of a dataset lists inserted and
// deleted rows once and a modified row twice: its old version, then its new
// version holding only the changed fields (the others null) and their mask.
enum class RowStatus : quint8 { Unmodified, Inserted, Deleted, ModifiedOld, ModifiedNew };

struct PacketRow {
    QVector<QVariant> values;
    RowStatus status = RowStatus::Unmodified;
    QBitArray changed;  // ModifiedNew only: which fields the change set
};
// Its members move as bytes, so a growing list of rows moves them as a block.
Q_DECLARE_TYPEINFO(PacketRow, Q_RELOCATABLE_TYPE);

bool isNullValue(const QVariant &v);
// A stored date-time text ("yyyy-MM-dd", with " hh:mm", ":ss" and a fraction
// when given; 'T' for the blank too); invalid for anything else.
QDateTime parseStoredDateTime(QStringView text);
// A value converted to the representation of a field type; throws
// std::invalid_argument for a text that is no value of the type.
QVariant toFieldType(const QVariant &v, FieldType type);
// A value as a decimal, null as 0; throws std::invalid_argument for a text
// that is no number.
Decimal decimalof(const QVariant &v);
// Null equals null; otherwise the values compare as values.
bool sameValue(const QVariant &a, const QVariant &b);
// A value as text: "" for null, numbers with a point, flags "True"/"False",
// dates "yyyy-MM-dd" (with " hh:mm:ss" when the time is not midnight).
QString valueText(const QVariant &v, FieldType type);

// The whole content of a dataset as one value: its fields and rows. A packet
// without fields is the null packet.
class DataPacket {
public:
    QVector<FieldDef> fields;
    QVector<PacketRow> rows;

    bool isNull() const { return fields.isEmpty(); }
    int fieldIndex(const QString &name) const;  // without regard to case; -1 when absent
    int rowCount() const { return int(rows.size()); }
    const QVariant &value(int row, const QString &field) const;  // throws when the field is absent
};
