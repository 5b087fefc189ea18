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
