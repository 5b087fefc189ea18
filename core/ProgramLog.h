#pragma once
#include <QString>

// The program's log: log/vellumark.log in the program folder, a plain text
// file that is only ever appended to, one entry a time-stamped paragraph,
// readable and writable by its owner alone. What a clerk is not shown (the
// engine's own words, the statement) is kept here for whoever looks after
// the program.
QString programLogFile();
// Appends an entry; gives why the log could not be written (a link, a special
// file or a file with another name in its place, a full disk), empty when it was.
[[nodiscard]] QString writeToLog(const QString &text);
