#pragma once
#include "SchemaModel.h"

#include <QStringList>

class Connection;

// The references of an account set (accountSetSchema().references) as the
// engine keeps them: checks made after the rows are in, so that rows an
// earlier version left naming nothing are kept, listed in the program log,
// and every new write is held to the references.

// The refusals of a reference: a row names a row that is not there; a named
// row deleted.
QString referenceMissingText(const ReferenceDef &r);
QString referenceInUseText(const ReferenceDef &r);

// The rows of one reference that name a row that is not there.
struct DanglingRows {
    ReferenceDef reference;
    qlonglong rows;
    QList<qlonglong> values;  // the first few values named
};
QVector<DanglingRows> danglingReferences(Connection &con);

// Inside the caller's transaction, in the current database: lists the rows
// that name nothing in the program log (dbname says where), then makes the
// engine keep every reference.
void createReferenceChecks(Connection &con, const QString &dbname);
// Removes the checks from a copy of a database (a backup file), in the caller's transaction.
void dropReferenceChecks(Connection &con);
// The names of the objects of the checks, as the catalogue lists them; and
// of those that kept the references in earlier versions.
QStringList referenceCheckObjects(Connection &con);
QStringList formerReferenceCheckObjects(Connection &con);

// An account set an earlier version made: gives it the columns (and with
// them the views), the indexes and the checks it lacks, in a transaction of
// its own; false when it had them all.
bool upgradeReferences(Connection &con, const QString &dbname);
