#pragma once

class Connection;

// Copies the account set that is current on from into the current, empty
// database of to, on either engine: its tables with every row and the
// numbering of their identity columns, the bill-number pool when there is one,
// then the indexes and views.
void copyAccountSet(Connection &from, Connection &to);
