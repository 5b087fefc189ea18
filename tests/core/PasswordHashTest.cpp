#include "PasswordHash.h"

#include <gtest/gtest.h>

// A login that finds no user's hash (an unknown name, or a built-in user's
// "!") verifies the dummy hash instead, made with the users' parameters, so it
// answers as slowly; and the dummy lets nobody in.
TEST(PasswordHashTest, ALoginWithoutAUsersHashVerifiesTheDummyHash) {
    const QString dummy = DummyUserPasswordHash();
    const QString user = HashUserPassword("pw");
    EXPECT_EQ(dummy.section('$', 0, 3), user.section('$', 0, 3)) << "the same algorithm and parameters";
    EXPECT_NE(dummy.section('$', 4), user.section('$', 4));

    const struct {
        QStringList stored;
        QStringList verified;
    } found[] = {{{}, {dummy}}, {{"!", "", "$argon2id$no hash"}, {dummy}}, {{"!", user}, {user}}, {{" " + user}, {" " + user}}};
    for (const auto &c : found) EXPECT_EQ(loginHashes(c.stored), c.verified) << c.stored.join('|').toStdString();

    const struct {
        QStringList stored;
        QString password;
        qsizetype row;
    } checks[] = {{{}, "pw", -1}, {{"!"}, "!", -1}, {{"!", user}, "pw", 1}, {{user}, "PW", -1}};
    for (const auto &c : checks)
        EXPECT_EQ(VerifyLoginPassword(c.stored, c.password), c.row) << c.password.toStdString();
}
