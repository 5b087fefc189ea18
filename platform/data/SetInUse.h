#pragma once
#include "DbError.h"

// A database that another connection's hold keeps from being held here: the
// same words on both engines.
class SetInUse : public DbError {
public:
    // Held by others while this would replace or remove it.
    static SetInUse byOthers() { return SetInUse(QStringLiteral("帐套正被其他用户使用，请在他们退出后再试！")); }
    // Held alone by a restore or a deletion while this would open it.
    static SetInUse beingReplaced() { return SetInUse(QStringLiteral("帐套正在被还原或删除，请稍后再试！")); }

private:
    using DbError::DbError;
};

// The set a login held was restored or deleted elsewhere while the
// connection's session was lost: the login's work ends there.
class SetReplaced : public DbError {
public:
    explicit SetReplaced(const QString &dbname)
        : DbError(QStringLiteral("帐套 %1 已在别处被还原或删除，本次登录已经结束，请重新登录！").arg(dbname)) {}
};
