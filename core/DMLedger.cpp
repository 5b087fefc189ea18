// Reads of the material sub-ledger.
#include "DM.h"

#include "QueryConditions.h"
#include "frmconst.h"

DataPacket TrmtDM::getledgerrows(qlonglong mid, qlonglong pid) {
    OpenindicatinnDB(accdbname);
    // Every period through the ledger's index, which leads with the period.
    if (pid == 0)
        return ADOCon.select("select * from imexsrglist where " + ADOCon.dialect().inSelect("pid", everyperiod())
                                 + " and mid=? order by fid",
                             {mid});
    return ADOCon.select("select * from imexsrglist where mid=? and pid=? order by fid", {mid, pid});
}

// A left join: a material that holds no stock row still has its name shown.
DataPacket TrmtDM::getledgerhead(qlonglong mid) {
    OpenindicatinnDB(accdbname);
    return ADOCon.select("select a.fid,a.mname,a.mtype,a.munit,b.qty,b.cost from mtrlist a"
                         " left join msrglist b on b.mid=a.fid where a.fid=?",
                         {mid});
}
