#include "QueryConditions.h"

#include "LikePattern.h"

// UNION keeps each id once, so a damaged tree whose links make a cycle still ends.
QString subtreeselect(const QString &table) {
    return "with recursive sub(fid) as (select fid from " + table + " where code=? union select t.fid from " + table
        + " t, sub where t.pfid=sub.fid) select fid from sub";
}

QString everyperiod() { return "select pid from periodlist union all select periodid from currentpid"; }

void contains(QString &condition, QVariantList &params, const QString &column, const QString &text) {
    if (text.isEmpty()) return;
    condition += " and " + column + kLikeEscape;
    params << LikeContains(text);
}
