#include "MasterList.h"

#include "AccountSetSchema.h"
#include "Connection.h"
#include "SchemaDdl.h"

void ensureMasterList(Connection &con) {
    for (const QString &sql : con.dialect().ddlPrerequisites()) con.exec(sql);
    con.exec(createTableSql(con.dialect(), masterListTable(), "master", true));
}
