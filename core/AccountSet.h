#pragma once
#include <QString>
#include <functional>

class Connection;

// Makes a new database of that name and fills it with fill() in one
// transaction, the new database being current meanwhile; the database that was
// current is current again afterwards. first(), when given, runs before with
// the new database current and commits what it writes on its own. A name in
// use is refused before anything is written; on failure the new database is
// dropped and the error passes on.
void makeAccountSetDatabase(Connection &con, const QString &dbname, const std::function<void()> &fill,
                            const std::function<void()> &first = {});

// A new account-set database made from the schema: its tables, indexes and
// views, with the seed rows.
void createAccountSet(Connection &con, const QString &dbname);
