/*
 * Makes commits fail on purpose. A deferred foreign key from guardchild to an always empty
 * guardparent lets any insert of ref 1 run, but fails at commit. Triggers on the given table
 * insert that row when a remark becomes "boom" or when a row is deleted. SQLite needs foreign keys
 * turned on; PostgreSQL needs a trigger function.
 */
#include "CommitRefusal.h"

#include "Connection.h"

#include <QStringList>

void refusecommits(Connection &con, const QString &table) {
    QStringList sql{"create table guardparent (id integer primary key)",
                    "create table guardchild (ref integer references guardparent(id) deferrable initially deferred)"};
    // SQLite runs the trigger body inline, while PostgreSQL calls a plpgsql function.
    if (con.engine() == Engine::SQLite)
        sql << "PRAGMA foreign_keys=ON"
            << "create trigger boomupd after update on " + table
                   + " when new.remark='boom' begin insert into guardchild values (1); end"
            << "create trigger boomdel after delete on " + table + " begin insert into guardchild values (1); end";
    else
        sql << "create function guardboom() returns trigger language plpgsql as "
               "$$ begin insert into guardchild values (1); return null; end $$"
            << "create trigger boomupd after update on " + table
                   + " for each row when (new.remark = 'boom') execute function guardboom()"
            << "create trigger boomdel after delete on " + table + " for each row execute function guardboom()";
    for (const QString &s : sql) (void)con.exec(s);  // a failure throws; no count is needed
}

// A row is counted here only if such a transaction committed anyway.
int refusedrows(Connection &con) { return con.select("select count(*) as n from guardchild").value(0, "n").toInt(); }
