#pragma once
#include "NativeStatement.h"

#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// A statement prepared once on the engine's own handle, run again and again
// with values bound in their native form, its rows read straight into values
// of each column's declared type.
class SqliteStatement : public NativeStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql);  // throws DbError
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Binds the values and takes the first step; throws DbError.
    void run(const QVariantList &params) override;
    int changes() const override { return changes_; }
    // The result's columns; known is false for one without a declared type,
    // whose values stay as the engine holds them.
    QVector<FieldDef> fields(QVector<bool> &known) const override;
    // Reads rows until rows holds maxRows (all when < 0); true when the result ended.
    bool readRows(QVector<PacketRow> &rows, qsizetype maxRows) override;
    void scanRows(const std::function<void(const ResultRow &)> &take) override;
    // Gives the statement back to its prepared state.
    void finish() override;
    // The field type of a declared column type; known is false without one.
    static FieldType declared(const char *decl, bool *known);

private:
    [[noreturn]] void fail() const;
    void bind(int index, const QVariant &value);
    void step();

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    QString sql_;
    QVector<FieldType> types_;
    QVector<bool> known_;
    bool row_ = false;  // a step gave a row not yet read
    int changes_ = 0;
};
