/*
 * Creates short-lived queries and client datasets, each named by a fresh UUID-based component
 * name, and frees them by closing them before deletion; both free functions return at once on
 * null.
 */
#include "Base_C.h"

#include "DM.h"
#include "Query.h"
#include "frmconst.h"

#include <QUuid>

QString replaceall(const QString &text, const QString &from, const QString &to) {
    if (from.isEmpty()) return text;
    QString result;
    qsizetype pos = 0;
    // Scanning resumes past each match, so replaced text is never scanned again: "a-b-c" with "-"
    // to "_" gives "a_b_c".
    for (qsizetype at; (at = text.indexOf(from, pos)) >= 0; pos = at + from.size()) result += text.mid(pos, at - pos) + to;
    return result + text.mid(pos);
}

QString getuniquecomponentname() {
    QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    guid = replaceall(guid, "-", "_");
    // With the braces cut off, the name is C followed by the upper-case UUID with underscores.
    return "C" + guid.mid(1, guid.size() - 2);
}

Query *createadoquery() { return createadoquery(rmtDM->ADOCon); }

Query *createadoquery(Connection &connection) {
    auto *q = new Query(&connection);
    q->setObjectName(getuniquecomponentname());
    return q;
}

void freeadoquery(Query *query) {
    if (!query) return;
    query->Close();
    query->setSql(QString());
    delete query;
}

ClientDataSet *createclientdataset() {
    auto *d = new ClientDataSet;
    d->setObjectName(getuniquecomponentname());
    return d;
}

void freeclientdataset(ClientDataSet *dataset) {
    if (!dataset) return;
    if (dataset->Active()) dataset->Close();
    delete dataset;
}
