#pragma once
#include "DM.h"

#include <QStringList>
#include <vector>

// The thirteen statistics reads of a period over every category and
// material, as a report makes them: in one scope of kept rows, where the
// first figure of each table reads it. Each read's time is added to seconds
// when asked for.
void thirteenReads(TrmtDM &dm, const QStringList &codes, qlonglong p, std::vector<double> *seconds = nullptr);
