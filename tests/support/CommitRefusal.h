#pragma once
#include <QString>

class Connection;

// Makes the engine refuse the commit of every transaction that set the remark
// of a row of table to "boom" or deleted one of its rows: a deferred check
// that fails only at the commit, after every statement ran.
void refusecommits(Connection &con, const QString &table);
// The rows that such a transaction left behind (0 when none was stored).
int refusedrows(Connection &con);
