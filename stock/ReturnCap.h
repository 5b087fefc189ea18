#pragma once

class ClientDataSet;
class TrmtDM;

// Keeps the current line of a bill, when it returns an earlier receipt (true)
// or issue line, within what is left of that line: a quantity that would take
// back more is warned about and set to take back what is left. True when the
// quantity was set.
bool capreturnline(TrmtDM &dm, ClientDataSet &lines, bool receipt);
