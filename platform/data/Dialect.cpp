#include "Dialect.h"

#include <QRegularExpression>
#include <stdexcept>

QString Dialect::quoteIdent(const QString &name) const {
    if (!isSafeIdentifier(name)) throw std::invalid_argument(("not an identifier: " + name).toStdString());
    return '"' + name.toLower() + '"';
}

QString Dialect::limit(int rows) const { return " LIMIT " + QString::number(rows); }

QString Dialect::forUpdate() const { return engine_ == Engine::PostgreSQL ? " FOR UPDATE" : QString(); }

bool Dialect::isSafeIdentifier(const QString &name) {
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]{0,62}$");
    return re.match(name).hasMatch();
}

bool Dialect::isValidDatabaseName(const QString &name) {
    static const QRegularExpression re("^[A-Za-z][A-Za-z0-9_]{0,49}$");
    return re.match(name).hasMatch() && name.compare("master", Qt::CaseInsensitive) != 0;
}
