#pragma once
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

// A receipt return line that takes back all the store holds of what it
// returns takes the store's amount for it, so that nothing is left behind.
void takestoreamount(TrmtDM &dm, ClientDataSet &lines);

// The warning box of a capped quantity.
void warncapped(const QString &text);
