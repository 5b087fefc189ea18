/*
 * Keeps a return line within the limits of the line it returns, and carries over that line's
 * freight and store amount. The returned line is read from idid for a receipt or edid for an
 * issue. Return quantities are negative on the bill, so each function negates qty before
 * comparing. The cap sets qty itself and hands back the warning text, which the caller shows with
 * warncapped.
 */
#include "ReturnCap.h"

#include "ClientDataSet.h"
#include "DataProcess.h"
#include "DM.h"
#include "Messages.h"

namespace {
// A value of zero or below means the line returns no earlier line, and each caller then does
// nothing.
qlonglong returnedline(ClientDataSet &lines, bool receipt) {
    return lines.FieldByName(receipt ? "idid" : "edid").AsInteger();
}
}

QString capreturnline(TrmtDM &dm, ClientDataSet &lines, bool receipt) {
    const qlonglong returned = returnedline(lines, receipt);
    if (returned <= 0) return QString();
    const Decimal taken = -lines.FieldByName("qty").AsDecimal(), left = dm.returnleft(receipt, returned);
    // An issue return has no store check: held equals left, so only what is left of the issued
    // line limits it.
    const Decimal held = receipt ? dm.receiptinstore(returned).qty : left;
    if (taken <= left && taken <= held) return QString();
    // The message names the tighter limit; with held equal to left it names the bill's remainder.
    // For example, taken 10, left 8 and held 5 sets qty to -5 and names the store's 5.
    const QString text = held < left
        ? QStringLiteral("退货量(") + taken.toString() + QStringLiteral(")>库存中该项的现存量(") + held.toString()
            + QStringLiteral(")！")
        : QStringLiteral("退回数量(") + taken.toString() + QStringLiteral(")>原票据该项余下的数量(") + left.toString()
            + QStringLiteral(")！");
    // The max with zero keeps a negative limit from turning into a positive quantity: a limit of
    // -2 sets qty to zero.
    lines.FieldByName("qty").setValue(QVariant::fromValue(-std::max(Decimal(), std::min(left, held))));
    return text;
}

void takefreightshare(TrmtDM &dm, ClientDataSet &lines, int dots) {
    const qlonglong returned = returnedline(lines, true);
    if (returned <= 0) return;
    const TrmtDM::ReceiptLeft left = dm.receiptleft(returned);
    const Decimal taken = -lines.FieldByName("qty").AsDecimal();
    // Only a part of what is left has a share; anything else keeps the freight it has.
    if (taken < Decimal() || taken > left.qty) return;
    lines.FieldByName("expense").setValue(QVariant::fromValue(-proportion(left.expense, taken, left.qty, dots)));
}

void takestoreamount(TrmtDM &dm, ClientDataSet &lines) {
    const qlonglong returned = returnedline(lines, true);
    const Decimal qty = lines.FieldByName("qty").AsDecimal();
    if (returned <= 0 || qty.isZero()) return;
    const TrmtDM::StoreHolding held = dm.receiptinstore(returned);
    // Only an exact match takes the store cost; a partial return keeps the dprice its pricing
    // rules gave it.
    if (-qty == held.qty) lines.FieldByName("dprice").setValue(QVariant::fromValue(-held.cost));
}

void warncapped(const QString &text) { showMessage(MsgKind::Warning, QString(), text, MbYes, MbYes); }
