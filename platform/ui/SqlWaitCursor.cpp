#include "SqlWaitCursor.h"

#include <QApplication>
#include <QCursor>

SqlWaitCursor::SqlWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

SqlWaitCursor::~SqlWaitCursor() { QApplication::restoreOverrideCursor(); }
