#pragma once
#include <QDateTime>

// The one clock of the program; tests set it to a fixed moment.
QDateTime clockNow();
void setClockNow(const QDateTime &fixed);  // an invalid value restores the real clock
