#pragma once
#include <QDateTime>
#include <QString>

// Why a period that started on start cannot be closed on end with the next
// one starting on next, naming the dates; "" when it can. A start never set
// (invalid) holds no closing back.
QString closingdaterefusal(const QDateTime &start, const QDateTime &end, const QDateTime &next);
