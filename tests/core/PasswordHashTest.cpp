#include "PasswordHash.h"

#include <gtest/gtest.h>

namespace {
// A hash of the given parameters, the salt and digest of an own one.
QString withParameters(const QString &own, const QString &head) { return head + '$' + own.section('$', 4); }
}

// Only hashes of the program's own algorithm and parameters are verified: any
// other, however costly its parameters, answers at once as a wrong password,
// and a login verifies the first own hash of the rows found, or the dummy.
TEST(PasswordHashTest, OnlyTheProgramsOwnHashesAreVerifiedAndALoginVerifiesOneRow) {
    const QString dummy = DummyUserPasswordHash();
    const QString user = HashUserPassword("pw");
    const QString second = HashUserPassword("pw2");
    EXPECT_EQ(dummy.section('$', 0, 3), user.section('$', 0, 3)) << "the same algorithm and parameters";
    EXPECT_NE(dummy.section('$', 4), user.section('$', 4));

    const QString foreign[] = {
        withParameters(user, "$argon2id$v=19$m=65536,t=4000000000,p=1"),
        withParameters(user, "$argon2id$v=19$m=4194304,t=2,p=1"),
        withParameters(user, "$argon2i$v=19$m=65536,t=2,p=1"),
        "$argon2id$no hash",
        "$2y$10$abcdefghijklmnopqrstuv",
    };
    for (const QString &hash : foreign) {
        EXPECT_FALSE(isOwnPasswordHash(hash)) << hash.toStdString();
        EXPECT_TRUE(isForeignPasswordHash(hash)) << hash.toStdString();
        EXPECT_FALSE(VerifyUserPassword(hash, "pw")) << hash.toStdString();
    }
    for (const QString &value : {QString("!"), QString(), QString("plain")}) {
        EXPECT_FALSE(isForeignPasswordHash(value));
        EXPECT_FALSE(VerifyUserPassword(value, value));
    }
    EXPECT_TRUE(isOwnPasswordHash(" " + user));
    EXPECT_TRUE(VerifyUserPassword(user, "pw"));
    EXPECT_FALSE(VerifyUserPassword(dummy, ""));

    const struct {
        QStringList stored;
        QString password;
        qsizetype verified, row;
    } logins[] = {
        {{}, "pw", -1, -1},
        {{"!"}, "!", -1, -1},
        {{"!", user}, "pw", 1, 1},
        {{user}, "PW", 0, -1},
        {{foreign[0], user}, "pw", 1, 1},
        // Several rows of one name: only the first own hash is tried.
        {{user, second}, "pw2", 0, -1},
        {{user, second}, "pw", 0, 0},
    };
    for (const auto &c : logins) {
        EXPECT_EQ(loginRow(c.stored), c.verified) << c.stored.join('|').toStdString();
        EXPECT_EQ(VerifyLoginPassword(c.stored, c.password), c.row) << c.password.toStdString();
    }
}
