/*
 * Reads one select's rows in parts. The connection opens the run into this stream. take hands out
 * rows that readRest read ahead before fresh ones from the run, and end detaches from the
 * connection and finishes the run.
 */
#include "RowStream.h"

#include "Connection.h"
#include "DbError.h"

RowStream::RowStream(Connection &con, const QString &sql, const QVariantList &params) : con_(con), sql_(sql) {
    try {
        con.openStream(*this, params);
    } catch (...) {
        // A failed open detaches from the connection before the error leaves.
        end();
        throw;
    }
}

RowStream::~RowStream() { end(); }

DataPacket RowStream::take(int count) {
    // A failure while reading ahead is raised on the next take.
    if (!error_.isEmpty()) throw DbError(error_, sql_);
    DataPacket p;
    p.fields = fields_;
    p.rows.reserve(std::min<qsizetype>(count, 4096));
    while (taken_ < rest_.size() && p.rows.size() < count) p.rows << std::move(rest_[taken_++]);
    if (run_.active() && p.rows.size() < count) {
        try {
            // The limit counts rows already moved from rest_, so readRows adds only what is still
            // missing.
            if (run_.readRows(p.rows, count)) end();
        } catch (...) {
            end();
            throw;
        }
    }
    return p;
}

void RowStream::settle(DataPacket &whole) const {
    for (int i = 0; i < whole.fields.size() && i < known_.size(); ++i)
        if (!known_[i]) Connection::typeColumn(whole, i, false);
}

void RowStream::readRest() {
    try {
        run_.readRows(rest_, -1);
    } catch (const DbError &e) {
        error_ = e.message();
    }
    end();
}

void RowStream::cut(const QString &why) {
    error_ = why;
    end();
}

void RowStream::end() {
    if (con_.stream_ == this) con_.stream_ = nullptr;
    run_.finish();
}
