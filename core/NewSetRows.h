#pragma once

class Connection;

// True when the current database holds exactly the rows a creation of an
// account set leaves: the template's rows value by value (system values,
// counters and the rest), each identity numbering no further than those rows,
// and the first user made the manager, either as a template user of its name
// given a password or as one row added. A database without any object yet
// counts too: a creation cut short before its first table.
bool holdsOnlyNewSetRows(Connection &con);
