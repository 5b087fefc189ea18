/*
 * Gives the current time, or a fixed moment while one is set, held in a function-local static.
 */
#include "Clock.h"

namespace {
QDateTime &fixedNow() {
    static QDateTime now;
    return now;
}
}

QDateTime clockNow() { return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime(); }

void setClockNow(const QDateTime &fixed) { fixedNow() = fixed; }
