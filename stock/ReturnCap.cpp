#include "ReturnCap.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "Messages.h"

bool capreturnline(TrmtDM &dm, ClientDataSet &lines, bool receipt) {
    const qlonglong returned = lines.FieldByName(receipt ? "idid" : "edid").AsInteger();
    if (returned <= 0) return false;
    const Decimal taken = -lines.FieldByName("qty").AsDecimal(), left = dm.returnleft(receipt, returned);
    if (taken <= left) return false;
    showMessage(MsgKind::Warning, QString(),
                QStringLiteral("退回数量(") + taken.toString() + QStringLiteral(")>原票据该项余下的数量(") + left.toString()
                    + QStringLiteral(")！"),
                MbYes, MbYes);
    lines.FieldByName("qty").setValue(QVariant::fromValue(-left));
    return true;
}
