#include "MasterList.h"

#include "AccountSetSchema.h"
#include "Connection.h"
#include "SchemaDdl.h"

void ensureMasterList(Connection &con) {
    // Table statements change no rows; a failure throws.
    for (const QString &sql : con.dialect().ddlPrerequisites()) (void)con.exec(sql);
    (void)con.exec(createTableSql(con.dialect(), masterListTable(), "master", true));
}
