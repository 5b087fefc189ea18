// The reads of the login: the account sets to choose from and the users of one.
#include "DM.h"

#include "DataProcess.h"
#include "frmconst.h"

DataPacket TrmtDM::getaccountsets() { return gettabledata("master.materialdblist", "fid", "fid>0", 10); }

DataPacket TrmtDM::getloginusers(const QString &uname) {
    return getsqldata("select * from userpw", "fid", "fid", "uname=" + VarToSqlText(uname), 20);
}
