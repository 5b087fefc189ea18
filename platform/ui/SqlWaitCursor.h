#pragma once

// The SQL-wait cursor, shown over every window of the program for as long as
// the object lives (held around one database operation).
class SqlWaitCursor {
public:
    SqlWaitCursor();
    ~SqlWaitCursor();
    SqlWaitCursor(const SqlWaitCursor &) = delete;
    SqlWaitCursor &operator=(const SqlWaitCursor &) = delete;
};
