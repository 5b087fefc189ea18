#pragma once
#include "DM.h"
#include "LotValue.h"

#include <QString>

class ClientDataSet;
class TrmtDM;

// Keeps the current line of a bill, when it returns an earlier receipt (true)
// or issue line, within what is left of that line and, for a receipt, within
// what the store still holds of it. A quantity beyond is set to the limit,
// which runs the line's rules again, and the warning to show is returned;
// empty when the quantity stands.
QString capreturnline(TrmtDM &dm, ClientDataSet &lines, bool receipt);

// A receipt return line takes the freight of the line it returns in
// proportion to its quantity: of what posted returns left of the freight, the
// part its quantity is of what they left of the quantity, rounded to the
// amount decimals, so that a return of the rest takes the rest. Setting the
// freight prices the line again.
void takefreightshare(TrmtDM &dm, ClientDataSet &lines, int dots);

// A receipt return line gives back what the store holds of the line it
// returns (its lot, or the moving-average stock) at the store's prices: the
// value the holding gives for the quantity, all of it for all of the quantity,
// so that nothing is left behind without quantity. In the multi-currency
// style a lot's purchase-currency amount goes with it.
void takereturnvalue(TrmtDM &dm, ClientDataSet &lines, bool currency);
// What a return of a quantity (taken, positive) of a receipt line gives back
// of what the store holds of it, in both currencies, by the store's rule.
HoldingValue returnvalue(const TrmtDM::StoreHolding &held, Decimal taken);

// The warning box of a capped quantity.
void warncapped(const QString &text);
