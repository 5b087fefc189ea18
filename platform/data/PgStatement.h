#pragma once
#include "NativeStatement.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct pg_conn;
struct pg_result;

// A statement prepared once on the server's session under a name of its own
// (kept), or sent with its run alone, run with its values sent as exact text
// (decimals from their units, date-times as stored), its rows read into values
// by each column's type.
class PgStatement : public NativeStatement {
public:
    PgStatement(pg_conn *conn, const QString &sql, bool kept);  // throws DbError
    ~PgStatement() override;
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    void run(const QVariantList &params) override;
    int changes() const override { return changes_; }
    QVector<FieldDef> fields(QVector<bool> &known) const override;
    bool readRows(QVector<PacketRow> &rows, qsizetype maxRows) override;
    void scanRows(const std::function<void(const ResultRow &)> &take) override;
    void finish() override;

    // The text with its '?' marks as $1, $2, … outside what the server reads
    // as quoted or commented: texts with doubled quotes, E'' texts with
    // backslash escapes, dollar quotes with their tags, quoted names, line
    // comments and nested block comments.
    static QByteArray numbered(const QString &sql, int *marks);
    // The server's refusal of a statement as the Qt driver words it: the
    // server's message, then its error code.
    static QString refusal(pg_conn *conn, const pg_result *result);

private:
    [[noreturn]] void fail(pg_result *result) const;

    pg_conn *conn_;
    QString sql_;
    QByteArray name_;  // empty for a statement sent with its run
    QByteArray text_;  // the text the server reads
    int marks_ = 0;
    pg_result *result_ = nullptr;
    std::vector<unsigned> types_;  // the result's column types, once it ran
    int row_ = 0;                  // the next row of the result to read
    int changes_ = 0;
};
