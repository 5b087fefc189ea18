#pragma once
#include <QString>
#include <functional>

class Connection;

// Makes a new database of that name and fills it with fill() in one
// transaction, the new database being current meanwhile; the database that was
// current is current again afterwards. A name in use is refused before anything
// is written; on failure the new database is dropped and the error passes on.
void makeAccountSetDatabase(Connection &con, const QString &dbname, const std::function<void()> &fill);

// A new account-set database made from the schema: its tables, indexes and
// views, with the seed rows.
void createAccountSet(Connection &con, const QString &dbname);
