#pragma once
#include "Messages.h"

#include <QString>
#include <functional>

// The SQL-wait cursor, shown over every window of the program for as long as
// the object lives (held around one database operation).
class SqlWaitCursor {
public:
    SqlWaitCursor();
    ~SqlWaitCursor();
    SqlWaitCursor(const SqlWaitCursor &) = delete;
    SqlWaitCursor &operator=(const SqlWaitCursor &) = delete;
};

// Runs work under the SQL-wait cursor. When it throws, the cursor returns to
// the default first, then a box of the kind shows failure followed by a line
// feed, a carriage return and the reason; a silent abort shows nothing.
// True when the work ran through.
bool runWithWaitCursor(MsgKind kind, const QString &failure, const std::function<void()> &work);
