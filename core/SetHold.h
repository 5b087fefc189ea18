#pragma once
#include <QString>

class Connection;

// A program instance's hold on an account set (Dialect::holdShared), from its
// making to its end, whatever the connection makes current meanwhile: while
// it lasts no other instance restores over the set or deletes it.
class SetHold {
public:
    // SetInUse while a restore or a deletion holds the set.
    SetHold(Connection &con, const QString &dbname);
    // Gives the set up; a failure (the session lost, and its holds with it) goes to the log.
    ~SetHold();
    SetHold(const SetHold &) = delete;
    SetHold &operator=(const SetHold &) = delete;

    const QString &dbname() const { return dbname_; }
    bool holds(const QString &dbname) const { return dbname.compare(dbname_, Qt::CaseInsensitive) == 0; }

private:
    Connection &con_;
    QString dbname_;
};
